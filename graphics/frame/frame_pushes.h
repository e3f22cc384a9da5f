// Writing a frame's bytes: vertices, indices, uniforms and storage go into the packet's
// buffers (windows into the frame's staging buffer) and draws address them by the
// offsets returned here; texture uploads are staged at WebGPU's 256-byte row pitch.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/frame/staging_ring.h"

#include <cstdint>

namespace prism::gfx {

// Bytes `finish` keeps behind the last uniform block (the uniform bind group's window).
inline constexpr uint32_t kUniformWindow = 3840;
inline constexpr uint64_t kTextureUploadLimit = 0x1800000;
// The most the staging ring's upload regions grow to; larger frames' uploads take
// buffers of their own.
inline constexpr uint64_t kTextureUploadGrowthLimit = 0x400000;

// Each returns the range as one u64: offset in bits 0-31, size in bits 32-63.
Range push_verts(const void* data, uint64_t size, uint64_t alignment);
Range push_indices(const void* data, uint64_t size, uint64_t alignment);
Range push_uniform(const void* data, uint64_t size);
// Room for `count` indices, written by the caller before the frame ends, as
// push_indices would place them; null (and an empty range) outside a frame.
uint16_t* reserve_indices(uint64_t count, uint64_t alignment, Range& range);
Range push_storage(const void* data, uint64_t size);

// Whether `size` more bytes fit the region this frame, padded as its pushes pad them
// (uniforms and storage to the device's alignment, vertices and indices to `alignment`):
// callers that can do without a draw skip it instead of overflowing. False outside a
// frame.
bool region_has_room(StagingRegionIndex region, uint64_t size, uint64_t alignment = 4);

struct UniformWriter {
    ByteBuffer* staging = nullptr;
    uint8_t* data = nullptr; // null outside a frame
    uint32_t offset = 0;     // the block's offset in the uniform buffer
    uint32_t cursor = 0;
    uint32_t reserved = 0;
};

// Reserves `size` bytes at the next uniform alignment; an empty writer outside a frame.
UniformWriter begin_uniform(uint32_t size);
uint32_t align_uniform(uint32_t size);

// Stages `rows` rows of `bytes_per_row` bytes for a buffer-to-texture copy before the
// next frame operation. The source may be freed once this returns.
void queue_texture_upload(const void* data, uint32_t bytes_per_row, uint32_t rows,
                          TexelCopyTexture&& destination, const Extent3D& extent);

// Grows the uniform buffer's length by the uniform window without writing it.
void reserve_uniform_window();

} // namespace prism::gfx
