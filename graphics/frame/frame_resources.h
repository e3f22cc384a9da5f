// The frame pipeline's persistent GPU objects: the shared buffers draws address, the
// bind groups over them, and the frame slots.
#pragma once

#include "graphics/frame/slot_pool.h"
#include "graphics/webgpu/wgpu.h"

namespace prism::gfx {

struct FrameResources {
    wgpu::Buffer vertex, uniform, index, storage;
    wgpu::BindGroupLayout static_layout, uniform_layout;
    wgpu::BindGroup static_group, uniform_group;
    SlotPool frame_slots{2};
};

FrameResources& frame_resources();

} // namespace prism::gfx
