// The lookups the draw code makes: every kind asks with priority Immediate, so the
// pipeline exists when the draw is recorded.
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/rmlui.h"

namespace prism::gfx {

uint64_t find_clear_pipeline(const clear::PipelineConfig& config) {
    return find_pipeline_impl(ShaderType::Clear, config, clear::create_pipeline,
                              PipelinePriority::Immediate);
}

// UI configurations count as needed from the first frame on.
uint64_t find_rmlui_pipeline(const rmlui::PipelineConfig& config) {
    return find_pipeline_impl(ShaderType::RmlUi, config, rmlui::create_pipeline,
                              PipelinePriority::Immediate, 0u);
}

} // namespace prism::gfx

namespace prism::gx {

u64 find_pipeline(const PipelineConfig& config, ShaderInfo& info) {
    return gfx::find_pipeline_impl(gfx::ShaderType::GX, config, create_pipeline,
                                   gfx::PipelinePriority::Immediate, std::nullopt, &info);
}

bool find_pipeline_again(u64 id, ShaderInfo& info) {
    return gfx::pipeline_cache_detail::find_remembered_pipeline(id, info);
}

} // namespace prism::gx
