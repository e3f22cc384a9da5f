// What the frame pipeline calls of the asynchronous pipeline cache.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

namespace pipeline_cache {
void initialize();
void shutdown();
void begin_frame();
void end_frame();
struct Counters {
    uint32_t queued;
    uint32_t built;
};
Counters get_counters();
} // namespace pipeline_cache

struct BuiltPipeline {
    bool built = false;
    wgpu::RenderPipeline pipeline;
};
BuiltPipeline get_built_pipeline(uint64_t id);

} // namespace prism::gfx
