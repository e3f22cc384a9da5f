// Clearing channels of the EFB inside a render pass by drawing: one pipeline per set of
// channel switches and sample count, the clear colour coming from the blend constant.
#pragma once

#include "graphics/frame/commands.h"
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

// The clear recorded into a pass: pipeline id, colour (the blend constant), depth.
using DrawData = ClearDraw;

// The pipeline cache's builder for clear configurations: EFB colour and depth formats,
// the write mask from the switches (0, 7, 8 or 15). Sample counts other than 1 and 4
// are refused with a warning.
wgpu::RenderPipeline create_pipeline(const PipelineConfig& config);
// Encodes a clear of the whole W x H target; nothing at all when the id has no pipeline.
void render(const DrawData& draw, WGPURenderPassEncoder pass, uint32_t width, uint32_t height);
// The module's WGSL text.
const char* shader_source();
} // namespace clear

// The clear pipeline's id for `config`, built now when it is missing.
uint64_t find_clear_pipeline(const clear::PipelineConfig& config);

} // namespace prism::gfx
