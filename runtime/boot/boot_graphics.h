// Boot's share of the graphics configuration: the environment overrides.
#pragma once

#include "graphics/prism.h"

#include <cstdint>

extern "C" {
// JBX_WINDOW_SIZE ("WxH", each 1..16384) into window_width and window_height.
void boot_window_size_override(prism_init_config* config);
// The anti-aliasing choice: JBX_MSAA > JBX_SSAA > JBX_FXAA when any is set, else the
// effective enhancement. Fills msaa_samples and ssaa_factor; returns the FXAA choice.
uint32_t boot_aa_choice(prism_init_config* config);
// The host's graphics levers: JBX_ALLOW_CPU_ADAPTER (set, non-empty and not starting
// with '0') accepts software adapters; JBX_GPU_BACKEND names the backend to request
// ("auto", "d3d12", "d3d11", "metal", "vulkan", "opengl", "opengles", "webgpu", "null").
void boot_gpu_levers(prism_init_config* config);
// Says when the backend the lever asked for was not the one the graphics layer started.
void boot_gpu_backend_report(uint32_t requested, uint32_t used);
}
