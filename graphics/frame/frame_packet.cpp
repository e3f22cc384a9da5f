#include "graphics/frame/frame_packet.h"

#include <algorithm>
#include <iterator>

namespace prism::gfx {

void FramePacket::reset() {
    std::vector<std::vector<Command>> spare = std::move(spare_commands);
    uint64_t kept_bytes = 0;
    for (const auto& vector : spare)
        kept_bytes += vector.capacity() * sizeof(Command);
    for (RenderPass& pass : passes) {
        const uint64_t bytes = pass.commands.capacity() * sizeof(Command);
        if (bytes == 0 || kept_bytes + bytes > kMaxSpareCommandBytes ||
            spare.size() >= kMaxSpareCommandVectors)
            continue;
        pass.commands.clear();
        spare.push_back(std::move(pass.commands));
        kept_bytes += bytes;
    }
    ByteBuffer* const buffers[] = {&vertices, &uniforms, &indices, &storage, &texture_uploads};
    ByteBuffer kept[std::size(buffers)];
    for (size_t i = 0; i < std::size(buffers); ++i) {
        buffers[i]->clear(kMaxKeptBufferBytes);
        kept[i] = std::move(*buffers[i]);
    }
    *this = FramePacket();
    spare_commands = std::move(spare);
    for (size_t i = 0; i < std::size(buffers); ++i)
        *buffers[i] = std::move(kept[i]);
}

FrameOp make_frame_op(FramePacket& packet, FrameOpKind kind, uint32_t index) {
    FrameOp op;
    op.kind = kind;
    op.index = index;
    switch (kind) {
    case FrameOpKind::RenderPass:
        op.pass = index < packet.passes.size() ? &packet.passes[index] : nullptr;
        break;
    case FrameOpKind::TextureCopy:
        op.copy = index < packet.copies.size() ? &packet.copies[index] : nullptr;
        break;
    case FrameOpKind::EncoderTask:
        op.task = index < packet.tasks.size() ? &packet.tasks[index] : nullptr;
        break;
    }
    op.vertex_fill = static_cast<uint32_t>(packet.vertices.size());
    op.uniform_fill = static_cast<uint32_t>(packet.uniforms.size());
    op.index_fill = static_cast<uint32_t>(packet.indices.size());
    op.storage_fill = static_cast<uint32_t>(packet.storage.size());
    op.texture_upload_fill = static_cast<uint32_t>(packet.texture_uploads.size());
    op.upload_count = packet.uploads.size();
    std::copy(std::begin(packet.sources), std::end(packet.sources), op.sources);
    for (uint64_t i = packet.attached_uploads; i < op.upload_count; ++i)
        op.uploads.push_back(&packet.uploads[i]);
    packet.attached_uploads = op.upload_count;
    return op;
}

} // namespace prism::gfx
