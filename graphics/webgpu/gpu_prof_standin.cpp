// Stand-in for GPU pass timing until it is built: nothing is measured.
#include "graphics/webgpu/gpu_prof.h"

namespace prism::webgpu::gpu_prof {
void initialize() {}
void shutdown() {}
} // namespace prism::webgpu::gpu_prof
