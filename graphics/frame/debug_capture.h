// Pictures read back from the GPU for the developer tools: the finished game picture
// for frame dumps, and a resolved EFB copy as a grey PNG for shadow dumps.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <vector>

extern "C" {
int32_t prism_gx_debug_dump_copy_png(uint64_t destination_address, const char* path);
uint32_t prism_gx_debug_capture_present_frame(uint8_t* destination, uint32_t capacity, uint32_t x,
                                              uint32_t y, uint32_t width, uint32_t height,
                                              uint32_t* frame_width, uint32_t* frame_height,
                                              uint32_t* captured_width, uint32_t* captured_height,
                                              int32_t* format);
}

namespace prism::gfx {

// Capture format codes by texture format: RGBA8Unorm 1, RGBA8UnormSrgb 2, BGRA8Unorm 3,
// BGRA8UnormSrgb 4; 0 for formats that are not captured.
int32_t capture_format_code(WGPUTextureFormat format);

// Reads a region of level 0 back through a buffer of 256-byte aligned rows (runs on the
// calling thread: the worker). Empty when the readback failed.
struct Readback {
    std::vector<uint8_t> bytes; // rows of `pitch` bytes
    uint32_t pitch = 0;
};
Readback read_texture(WGPUTexture texture, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                      const char* label);

// The first byte of every 4-byte texel, rows top to bottom.
std::vector<uint8_t> red_bytes(const Readback& readback, uint32_t width, uint32_t height);

} // namespace prism::gfx
