// GPU pass timing, started and stopped with the device.
#pragma once

namespace prism::webgpu::gpu_prof {
void initialize();
void shutdown();
} // namespace prism::webgpu::gpu_prof
