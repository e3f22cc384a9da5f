#include "graphics/frame/frame_pushes.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/log.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

// What a frame may put in each region: the GPU buffers have exactly the region sizes,
// and the uniform region keeps the window `finish` adds.
uint64_t region_limit(StagingRegionIndex region) {
    const uint64_t size = kStagingRegions[region].size;
    return region == REGION_UNIFORM ? size - kUniformWindow : size;
}

[[noreturn]] void overflow(const char* call, StagingRegionIndex region) {
    Log.fatal("{}: frame data exceeds the {} MiB {} staging region", call,
              kStagingRegions[region].size >> 20, kStagingRegions[region].name);
}

// Makes room for `end` bytes in a region bound to staging memory that holds fewer: the
// bytes so far move to a larger mapped buffer of the frame's own, which the rest of the
// frame writes and the worker copies from, and the ring's buffers take that size from
// the next frame on. Nothing waits: the buffer is mapped from its creation.
void make_room(FramePacket& packet, ByteBuffer& buffer, StagingRegionIndex region, uint64_t end) {
    if (end <= buffer.capacity() || buffer.owns_memory() || !buffer.data() ||
        !packet.sources[region].buffer)
        return;
    const uint64_t size = staging_growth(region, buffer.capacity(), end);
    staging::note_need(region, size);
    DeviceContextScope context;
    wgpu::Buffer grown = staging::make_growth_buffer(size);
    auto* memory = static_cast<uint8_t*>(wgpuBufferGetMappedRange(grown.Get(), 0, size));
    if (!memory)
        Log.fatal("{} staging region: a {} byte buffer could not be mapped",
                  kStagingRegions[region].name, size);
    buffer.move_to(memory, size);
    packet.sources[region] = {grown.Get(), 0};
    packet.grown.push_back(std::move(grown));
}

// Room for `size` bytes after padding to `alignment`, in the region's buffer; null
// outside a frame.
uint8_t* take(const char* call, ByteBuffer FramePacket::*member, StagingRegionIndex region,
              uint64_t size, uint64_t alignment, Range& range) {
    FramePacket* packet = recording().packet;
    if (!packet) {
        Log.warn("{}: called outside an active frame", call);
        return nullptr;
    }
    ByteBuffer& buffer = packet->*member;
    uint64_t start = buffer.size();
    const uint64_t rem = alignment == 0                         ? 0
                         : (alignment & (alignment - 1)) == 0 ? start & (alignment - 1)
                                                               : start % alignment;
    if (rem != 0)
        start += alignment - rem;
    if (start > region_limit(region) || size > region_limit(region) - start)
        overflow(call, region);
    make_room(*packet, buffer, region, start + size);
    uint64_t offset = 0;
    if (!buffer.reserve(size, alignment, offset))
        overflow(call, region);
    range = Range(static_cast<uint32_t>(offset), static_cast<uint32_t>(size));
    return buffer.data() + offset;
}

Range push(const char* call, ByteBuffer FramePacket::*member, StagingRegionIndex region,
           const void* data, uint64_t size, uint64_t alignment) {
    Range range;
    uint8_t* at = take(call, member, region, size, alignment, range);
    if (at && size != 0)
        std::memcpy(at, data, size);
    return range;
}

// A draw's vertices, a few kilobytes at an odd offset of the command stream: for these
// the C library's copy takes the string instruction, which plain vector moves beat.
void copy_vertices(uint8_t* to, const uint8_t* from, uint64_t size) {
#if defined(__SSE2__)
    for (; size >= 64; to += 64, from += 64, size -= 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 48), d);
    }
#endif
    std::memcpy(to, from, size);
}

} // namespace

bool region_has_room(StagingRegionIndex region, uint64_t size, uint64_t alignment) {
    static constexpr ByteBuffer FramePacket::*kMembers[] = {
        &FramePacket::vertices, &FramePacket::uniforms, &FramePacket::indices,
        &FramePacket::storage};
    FramePacket* packet = recording().packet;
    if (!packet || region >= REGION_TEXTURE_UPLOAD)
        return false;
    if (region == REGION_UNIFORM)
        alignment = frame_device().uniform_alignment;
    else if (region == REGION_STORAGE)
        alignment = frame_device().storage_alignment;
    uint64_t start = (packet->*kMembers[region]).size();
    if (alignment != 0 && start % alignment != 0)
        start += alignment - start % alignment;
    return start <= region_limit(region) && size <= region_limit(region) - start;
}

Range push_verts(const void* data, uint64_t size, uint64_t alignment) {
    Range range;
    if (uint8_t* at =
            take("push_verts", &FramePacket::vertices, REGION_VERTEX, size, alignment, range))
        copy_vertices(at, static_cast<const uint8_t*>(data), size);
    return range;
}

Range push_indices(const void* data, uint64_t size, uint64_t alignment) {
    return push("push_indices", &FramePacket::indices, REGION_INDEX, data, size, alignment);
}

uint16_t* reserve_indices(uint64_t count, uint64_t alignment, Range& range) {
    range = {};
    return reinterpret_cast<uint16_t*>(take("push_indices", &FramePacket::indices, REGION_INDEX,
                                            count * 2, alignment, range));
}

Range push_uniform(const void* data, uint64_t size) {
    return push("push_uniform", &FramePacket::uniforms, REGION_UNIFORM, data, size,
                frame_device().uniform_alignment);
}

Range push_storage(const void* data, uint64_t size) {
    return push("push_storage", &FramePacket::storage, REGION_STORAGE, data, size,
                frame_device().storage_alignment);
}

UniformWriter begin_uniform(uint32_t size) {
    FramePacket* packet = recording().packet;
    if (!packet) {
        Log.warn("{}: called outside an active frame", "begin_uniform");
        return {};
    }
    const uint64_t alignment = frame_device().uniform_alignment;
    // Not std::has_single_bit: without a population-count instruction that is a call.
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        Log.fatal("begin_uniform: uniform alignment {} is not a power of two", alignment);
    ByteBuffer& buffer = packet->uniforms;
    const uint64_t start = (buffer.size() + alignment - 1) & ~(alignment - 1);
    if (start > UINT32_MAX || size > UINT32_MAX - start || start > region_limit(REGION_UNIFORM) ||
        size > region_limit(REGION_UNIFORM) - start)
        overflow("begin_uniform", REGION_UNIFORM);
    make_room(*packet, buffer, REGION_UNIFORM, start + size);
    uint64_t offset = 0;
    if (!buffer.reserve(size, alignment, offset))
        overflow("begin_uniform", REGION_UNIFORM);
    UniformWriter writer;
    writer.staging = &buffer;
    writer.data = buffer.data() + offset;
    writer.offset = static_cast<uint32_t>(offset);
    writer.reserved = size;
    return writer;
}

uint32_t align_uniform(uint32_t size) {
    const uint32_t a = frame_device().uniform_alignment;
    return (size + a - 1) & -a;
}

void reserve_uniform_window() {
    FramePacket* packet = recording().packet;
    if (!packet)
        return;
    make_room(*packet, packet->uniforms, REGION_UNIFORM, packet->uniforms.size() + kUniformWindow);
    uint64_t offset = 0;
    if (!packet->uniforms.reserve(kUniformWindow, 0, offset))
        overflow("finish", REGION_UNIFORM);
}

void queue_texture_upload(const void* data, uint32_t bytes_per_row, uint32_t rows,
                          TexelCopyTexture&& destination, const Extent3D& extent) {
    RecordingState& r = recording();
    FramePacket* packet = r.packet;
    if (!packet) {
        Log.warn("{}: called outside an active frame", "queue_texture_upload");
        return;
    }
    const uint64_t pitch = (uint64_t{bytes_per_row} + 255) & ~uint64_t{255};
    const uint64_t total = pitch * rows;
    const auto* source = static_cast<const uint8_t*>(data);
    TextureUpload upload;
    upload.bytes_per_row = bytes_per_row;
    upload.rows = rows;
    upload.destination = std::move(destination);
    upload.extent = extent;
    ByteBuffer& staged = packet->texture_uploads;
    // What the region cannot hold now gets its own buffer; later frames stage that much,
    // up to what a frame that is not loading uploads (the ring holds five such regions).
    const bool bound = !staged.owns_memory() && staged.data();
    if (bound && staged.size() + total > staged.capacity())
        staging::note_need(REGION_TEXTURE_UPLOAD,
                           std::min(staged.size() + total, kTextureUploadGrowthLimit));
    if (staged.size() + total > (bound ? staged.capacity() : kTextureUploadLimit)) {
        DeviceContextScope context;
        WGPUBufferDescriptor desc = WGPU_BUFFER_DESCRIPTOR_INIT;
        static constexpr char kLabel[] = "Overflow Texture Upload Buffer";
        desc.label = {kLabel, sizeof kLabel - 1};
        desc.usage = WGPUBufferUsage_MapWrite | WGPUBufferUsage_CopySrc;
        desc.size = total;
        desc.mappedAtCreation = true;
        upload.overflow =
            wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(frame_device().device.Get(), &desc));
        if (auto* mapped =
                static_cast<uint8_t*>(wgpuBufferGetMappedRange(upload.overflow.Get(), 0, total))) {
            for (uint32_t row = 0; row < rows; ++row)
                std::memcpy(mapped + row * pitch, source + uint64_t{row} * bytes_per_row,
                            bytes_per_row);
        }
        wgpuBufferUnmap(upload.overflow.Get());
        upload.staging_offset = 0;
    } else {
        uint64_t offset = 0;
        if (!staged.reserve(total, 0, offset))
            overflow("queue_texture_upload", REGION_TEXTURE_UPLOAD);
        for (uint32_t row = 0; row < rows; ++row)
            std::memcpy(staged.data() + offset + row * pitch,
                        source + uint64_t{row} * bytes_per_row, bytes_per_row);
        upload.staging_offset = offset;
    }
    if (r.pass_index != kNoPass && r.pass_index < packet->passes.size() &&
        packet->passes[r.pass_index].sealed)
        Log.fatal("Attempted to append texture upload to sealed render pass {}", r.pass_index);
    packet->uploads.push_back(std::move(upload));
}

} // namespace prism::gfx
