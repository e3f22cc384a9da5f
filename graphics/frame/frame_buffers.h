// The per-frame byte buffers a frame packet fills and the texture uploads it queues.
#pragma once

#include "graphics/webgpu/wgpu.h"

#include <cstdint>
#include <cstring>

namespace prism::gfx {

// Offset in the low half, size in the high half; 0 when nothing was pushed.
struct Range {
    uint64_t packed = 0;

    constexpr Range() = default;
    constexpr Range(uint32_t offset, uint32_t size)
        : packed(uint64_t{offset} | (uint64_t{size} << 32)) {}
    constexpr uint32_t offset() const { return static_cast<uint32_t>(packed); }
    constexpr uint32_t size() const { return static_cast<uint32_t>(packed >> 32); }
    constexpr bool operator==(const Range&) const = default;
};

// Bytes of one kind written during a frame: either memory of its own, which grows, or a
// window into mapped staging memory, which cannot.
class ByteBuffer {
  public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept { take(other); }
    ByteBuffer& operator=(ByteBuffer&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~ByteBuffer() { release(); }

    uint8_t* data() const { return m_data; }
    uint64_t size() const { return m_length; }
    uint64_t capacity() const { return m_capacity; }
    bool owns_memory() const { return m_owns; }

    // Points the buffer at memory it does not own, empty, with that memory's size as
    // its capacity.
    void bind(uint8_t* memory, uint64_t capacity);

    // Moves the bytes written so far to other memory it does not own, of `capacity` bytes
    // (at least the length), and goes on there.
    void move_to(uint8_t* memory, uint64_t capacity);

    // Appends the bytes after padding the length to a multiple of `alignment` (0: no
    // padding). Owned memory grows; false when bound memory has no room, in which case
    // nothing changes.
    bool append(const void* bytes, uint64_t size, uint64_t alignment, Range& out);
    // Reserves `size` zeroed bytes the caller fills later (same rules as append).
    bool reserve(uint64_t size, uint64_t alignment, uint64_t& offset);
    // Empties the buffer for the next frame: owned memory up to `keep` bytes of capacity
    // stays (zeroed again where it was used), so a frame without staging memory does not
    // grow it from nothing; bound memory, or more than that, is let go.
    void clear(uint64_t keep);

  private:
    bool make_room(uint64_t end);
    void release();
    void take(ByteBuffer& other);

    uint8_t* m_data = nullptr;
    uint64_t m_length = 0;
    uint64_t m_capacity = 0;
    bool m_owns = false;
};

// Inline: every push of a draw reserves.
inline bool ByteBuffer::reserve(uint64_t size, uint64_t alignment, uint64_t& offset) {
    uint64_t start = m_length;
    if (alignment != 0) {
        // The alignments in use are powers of two: no division for them.
        const uint64_t rem =
            (alignment & (alignment - 1)) == 0 ? start & (alignment - 1) : start % alignment;
        if (rem != 0 && __builtin_add_overflow(start, alignment - rem, &start))
            return false;
    }
    uint64_t end = 0;
    if (__builtin_add_overflow(start, size, &end) || (end > m_capacity && !make_room(end)))
        return false;
    if (start > m_length)
        std::memset(m_data + m_length, 0, start - m_length);
    offset = start;
    m_length = end;
    return true;
}

struct Origin3D {
    uint32_t x = 0, y = 0, z = 0;
};

struct Extent3D {
    uint32_t width = 0, height = 1, depth_or_layers = 1;
};

// One side of a texture copy: a texture level at an origin.
struct TexelCopyTexture {
    wgpu::Texture texture;
    uint32_t mip_level = 0;
    Origin3D origin;
    uint32_t aspect = WGPUTextureAspect_All;
};

struct TextureUpload {
    uint64_t staging_offset = 0; // into the upload region; 0 with an overflow buffer
    uint32_t bytes_per_row = 0;  // unpadded
    uint32_t rows = 0;
    TexelCopyTexture destination;
    Extent3D extent;
    wgpu::Buffer overflow; // the upload's own buffer when the region had no room
};

} // namespace prism::gfx
