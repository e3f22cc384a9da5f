// Clearing channels of the EFB inside a render pass by drawing: one pipeline per set of
// channel switches and sample count, the clear colour coming from the blend constant.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>

namespace prism::gfx {

namespace clear {
// Hashed and stored as its 12 bytes: every byte is set, the last always 0.
struct PipelineConfig {
    uint32_t version = 2;
    uint32_t sample_count = 1;
    uint8_t color_write = 0;
    uint8_t alpha_write = 0;
    uint8_t depth_write = 0;
    uint8_t reserved = 0;
};
static_assert(sizeof(PipelineConfig) == 12);

// The pipeline cache's builder for clear configurations.
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config);
} // namespace clear

// The clear pipeline's id for `config`, built now when it is missing.
uint64_t find_clear_pipeline(const clear::PipelineConfig& config);

} // namespace prism::gfx
