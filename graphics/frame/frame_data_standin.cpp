// Stand-in for the per-frame data of the frame pipeline until it is built: the bytes
// land in the recording packet's own buffers.
#include "graphics/frame/frame_services.h"
#include "graphics/log.h"

namespace prism::gfx {
namespace {
const LogModule Log("prism::gfx");

Range push_into(ByteBuffer FramePacket::*buffer, const char* name, const void* data, uint64_t size,
                uint64_t alignment) {
    FramePacket* packet = recording().packet;
    if (!packet) {
        Log.warn("{}: called outside an active frame", name);
        return {};
    }
    Range out;
    if (!(packet->*buffer).append(data, size, alignment, out))
        return {};
    return out;
}
} // namespace

Range push_verts(const void* data, uint64_t size, uint64_t alignment) {
    return push_into(&FramePacket::vertices, "push_verts", data, size, alignment);
}

Range push_indices(const void* data, uint64_t size, uint64_t alignment) {
    return push_into(&FramePacket::indices, "push_indices", data, size, alignment);
}

Range push_storage(const void* data, uint64_t size) {
    return push_into(&FramePacket::storage, "push_storage", data, size, 256);
}

UniformWriter begin_uniform(uint32_t size) {
    FramePacket* packet = recording().packet;
    if (!packet) {
        Log.warn("{}: called outside an active frame", "begin_uniform");
        return {};
    }
    uint64_t offset = 0;
    if (!packet->uniforms.reserve(size, 256, offset))
        return {};
    UniformWriter w;
    w.staging = &packet->uniforms;
    w.data = packet->uniforms.data() + offset;
    w.offset = static_cast<uint32_t>(offset);
    w.reserved = size;
    return w;
}

} // namespace prism::gfx
