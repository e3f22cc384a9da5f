// The asynchronous pipeline cache: a pipeline configuration becomes a 64-bit id whose
// pipeline the render worker binds at draw time. Builds run on a build thread (on every
// backend but WebGPU) ordered by urgency; configurations remembered from earlier runs
// are pre-built in the background in the order they were first needed.
#pragma once

#include "graphics/pipeline_cache/shader_type.h"
#include "graphics/webgpu/wgpu.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace prism::gx {
struct ShaderInfo;
} // namespace prism::gx
namespace prism::rmlui {
struct PipelineConfig;
} // namespace prism::rmlui

namespace prism::gfx {

enum class PipelinePriority : uint32_t { Low = 0, High = 1, Immediate = 2 };

// XXH3-64 of the configuration's bytes with the shader type as seed.
uint64_t pipeline_id(ShaderType type, const void* config, size_t size);

namespace pipeline_cache_detail {
using AnyBuilder = void (*)();
using BuildThunk = wgpu::RenderPipeline (*)(AnyBuilder builder, const void* config);
struct Lookup {
    ShaderType type;
    const void* config;
    size_t size;
    AnyBuilder builder;
    BuildThunk thunk;
    PipelinePriority priority;
    std::optional<uint32_t> first_frame;
    prism::gx::ShaderInfo* shader_info; // GX only
};
uint64_t find_pipeline(const Lookup& lookup);
// The last GX lookup of this thread that found its pipeline, again, when it found `id`
// and its answer still holds at the current frame: the shader information is filled.
// False when the lookup must be made.
bool find_remembered_pipeline(uint64_t id, prism::gx::ShaderInfo& info);
} // namespace pipeline_cache_detail

// The id of `config`'s pipeline, making sure it gets built: an Immediate caller gets an
// id whose pipeline exists on return (unless the cache is stopping). `first_frame`
// defaults to the current frame. `shader_info` is filled for GX configurations.
template <typename Config>
uint64_t find_pipeline_impl(ShaderType type, const Config& config,
                            wgpu::RenderPipeline (*builder)(const Config&),
                            PipelinePriority priority,
                            std::optional<uint32_t> first_frame = std::nullopt,
                            prism::gx::ShaderInfo* shader_info = nullptr) {
    static_assert(std::is_trivially_copyable_v<Config>, "configurations are compared as bytes");
    using namespace pipeline_cache_detail;
    const BuildThunk thunk = [](AnyBuilder b, const void* c) {
        return reinterpret_cast<wgpu::RenderPipeline (*)(const Config&)>(b)(
            *static_cast<const Config*>(c));
    };
    return find_pipeline({type, &config, sizeof(Config), reinterpret_cast<AnyBuilder>(builder),
                          thunk, priority, first_frame, shader_info});
}

// The UI's lookup; the clear and GX lookups sit with their configurations.
uint64_t find_rmlui_pipeline(const rmlui::PipelineConfig& config);

// Copies the built pipeline of `id` into `pipeline`; false when the id has no entry.
bool get_pipeline(uint64_t id, wgpu::RenderPipeline& pipeline);
// Requests queued and not yet built, and pipelines created since initialisation.
void pipeline_stats(uint32_t& queued, uint32_t& created);

void initialize_pipeline_cache();
void shutdown_pipeline_cache();
void pipeline_cache_begin_frame();
void pipeline_cache_end_frame();

// The ids waiting in each queue, front first (diagnostics and tests).
struct PipelineQueues {
    std::vector<uint64_t> high, low;
};
PipelineQueues pipeline_queues();

} // namespace prism::gfx
