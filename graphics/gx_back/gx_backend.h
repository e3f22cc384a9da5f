// The GX back end's calls the command processor and draw submission make.
#pragma once

#include "graphics/frame/frame_services.h"
#include "graphics/gx_back/pipeline_config.h"
#include "graphics/gx_back/shader_info.h"
#include "graphics/webgpu/wgpu.h"

namespace prism::gx {

// The pipeline id of a configuration, with its shader information.
u64 find_pipeline(const PipelineConfig& config, ShaderInfo& info);
// The answer `find_pipeline` gave for `id` on this thread, again, for a caller whose
// configuration is unchanged since: false when it must look up again.
bool find_pipeline_again(u64 id, ShaderInfo& info);
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config);
// False when a key (one read back from the pipeline cache database) holds a code the
// shader generator or the pipeline builder cannot translate.
bool validate_pipeline_config(const PipelineConfig& config);
wgpu::RenderPipeline build_pipeline(const PipelineConfig& config, wgpu::ShaderModule module,
                                    const char* label);

void bind_textures(const ShaderInfo& info);
u64 build_texture_bind_group(const ShaderInfo& info);
void invalidate_texture(u32 param_hash);
void invalidate_tlut(u32 param_hash);
void invalidate_texture_data(u64 address);
// Empties the EFB copy maps and the palette conversions made from copies.
void clear_copy_textures();
// The replacement registrations changed: the next binding resolves every map again.
void mark_replacements_changed();

// 5.106: logical EFB size and the scaling of viewports and scissors.
u64 get_logical_size();
ViewportF scale_to_render(const ViewportF& viewport);
ScissorI scale_efb_rect(const ScissorI& rect);
void set_viewport(const ViewportF& viewport);
void set_viewport_render(const ViewportF& viewport);
void set_scissor(const ScissorI& rect);
void set_scissor_render(const ScissorI& rect);
void rescale_viewport(u64 old_size, u64 new_size);

// 4.105: the EFB copy the command processor runs for BP 0x52.
void request_efb_copy(u64 address, bool clear);

// 4.107
u64 get_depth_draw_count();
// Counts of what the back-end stand-ins saw, for tests.
// Told of every GX pipeline built (on the thread that builds it), for the tools and tests
// that watch the builds; unset, a build pays one test of a pointer. Null removes it.
using PipelineBuildObserver = void (*)(const PipelineConfig& config);
void set_pipeline_build_observer(PipelineBuildObserver observer);

} // namespace prism::gx

namespace prism::gfx::gx {
prism::gx::ShaderInfo build_shader_info(const prism::gx::ShaderConfig& config);
wgpu::ShaderModule build_shader(const prism::gx::ShaderConfig& config);
Range build_uniform(const prism::gx::ShaderInfo& info, uint32_t vtx_start, const Range arrays[12]);
// Whether the shader samples maps and each one bound now has LOD bias 0 (the bias
// the uniform block would give it), so that it may sample without one.
bool samples_unbiased(const prism::gx::ShaderInfo& info);
} // namespace prism::gfx::gx
