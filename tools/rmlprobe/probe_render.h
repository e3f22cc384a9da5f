// The probe's picture: the document drawn by the UI renderer on a headless CPU adapter,
// written as the target's texels as stored.
#pragma once

#include "tools/rmlprobe/ui_frames.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rmlprobe {

struct RenderOptions {
    std::string out; // OUT.ppm and OUT.alpha.pgm
    jbx_test::CpuAdapter adapter = jbx_test::CpuAdapter::Vulkan;
    WGPUTextureFormat format = WGPUTextureFormat_RGBA8Unorm;
    std::optional<std::array<uint8_t, 3>> backdrop;
};

// "sv"/"gl"; "rgba8"/"bgra8"/"rgba8srgb"; "R,G,B" of 0-255. False for anything else.
bool parse_adapter(const std::string& text, jbx_test::CpuAdapter& out);
bool parse_format(const std::string& text, WGPUTextureFormat& out);
bool parse_backdrop(const std::string& text, std::array<uint8_t, 3>& out);

// R, G, B (in that order for every format) to OUT.ppm, alpha to OUT.alpha.pgm.
bool write_picture(const RenderOptions& options, const std::vector<uint8_t>& texels,
                   uint32_t width, uint32_t height);

} // namespace rmlprobe
