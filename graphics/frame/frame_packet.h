// One frame's GPU work as the game thread records it: render passes with their
// commands, texture copies, encoder tasks and texture uploads, and the frame operations
// handed to the render worker one by one.
#pragma once

#include "graphics/frame/commands.h"
#include "graphics/frame/frame_buffers.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace prism::gfx {

// A GPU texture of the GX back end, shared by everything that still uses it.
struct TextureRef;
using TextureHandle = std::shared_ptr<TextureRef>;

// A palette conversion the worker runs before the pass that asked for it.
struct PaletteConversion {
    uint8_t variant = 0;
    TextureHandle source;
    TextureHandle destination;
    TextureHandle palette;
};

struct TextureCopy {
    TexelCopyTexture source;
    TexelCopyTexture destination;
    Extent3D extent;
};

struct EncoderTask {
    wgpu::TextureView depth_view;
    uint32_t width = 0, height = 1, layers = 1, sample_count = 1;
    uint64_t type_handle = 0;
    uint8_t payload[kCustomDrawPayloadSize] = {};
    uint32_t payload_size = 0;
};

inline constexpr uint32_t kDefaultCopyFormat = 6; // GX RGBA8

struct PendingEfbCopy {
    TextureHandle destination;
    uint32_t format = kDefaultCopyFormat;
    uint32_t x = 0, y = 0, width = 0, height = 0;
    Range uv_range;
};

struct RenderPass {
    std::string label;
    wgpu::TextureView color_view;
    wgpu::TextureView resolve_view; // multisampled targets only
    wgpu::TextureView depth_view;
    wgpu::Texture copy_source_texture;
    wgpu::TextureView copy_source_view;
    wgpu::TextureView depth_source_view;
    uint32_t width = 0, height = 1, layers = 1, sample_count = 1;
    PendingEfbCopy pending_copy;
    wgpu::Texture color_snapshot;
    wgpu::TextureView depth_snapshot_view;
    uint8_t offscreen_with_snapshot = 0;
    uint8_t snapshot_handed_out = 0;
    wgpu::TextureView reusable_depth_snapshot_view;
    uint8_t no_resolve = 0;
    float clear_color[4] = {};
    float clear_depth = 0;
    // A load op of 0 follows the clear flag: Clear when it is set, else Load.
    uint32_t color_load_op = WGPULoadOp_Undefined;
    uint32_t color_store_op = WGPUStoreOp_Store;
    uint32_t depth_load_op = WGPULoadOp_Undefined;
    uint32_t depth_store_op = WGPUStoreOp_Store;
    uint32_t stencil_load_op = WGPULoadOp_Undefined;
    uint32_t stencil_store_op = WGPUStoreOp_Store;
    uint32_t stencil_clear = 0;
    std::vector<Command> commands;
    uint8_t clear_color_flag = 0;
    uint8_t clear_depth_flag = 0;
    uint8_t targets_efb = 0;
    uint8_t has_stencil = 0;
    uint8_t depth_read_only = 0;
    uint8_t has_draws = 0;
    uint8_t skip = 0;
    uint8_t final_efb_pass = 0;
    uint8_t last_pass = 0;
    uint8_t to_surface = 0; // the frame's last pass may draw into the surface texture
    uint8_t sealed = 0;
    uint8_t copy_continuation = 0;
    uint8_t copy_only = 0;
    // Drawn into targets of its own rather than the EFB (GX draws may still go to it).
    uint8_t offscreen = 0;
    std::vector<PaletteConversion> palette_conversions;
};

inline bool is_offscreen_pass(const RenderPass& pass) {
    return pass.offscreen || !pass.targets_efb;
}

// What the worker copies to the GPU so far; written by the worker only.
struct WorkerProgress {
    uint32_t vertex = 0, uniform = 0, index = 0, storage = 0;
    uint32_t texture_upload = 0;
    uint64_t uploads = 0;
};

// Where the worker copies a region's bytes from: the frame's staging buffer, or the
// buffer the region grew into during the frame (holding every byte of it so far).
struct StagingSource {
    WGPUBuffer buffer = nullptr;
    uint64_t offset = 0;
};

struct FrameStatistics {
    uint32_t draws = 0, merged_draws = 0;
    uint32_t vertex_bytes = 0, uniform_bytes = 0, index_bytes = 0, storage_bytes = 0;
    uint32_t texture_upload_bytes = 0;
    uint32_t passes = 0, offscreen_passes = 0, clears = 0, texture_uploads = 0;
    // EFB copies: their source rectangles' render pixels and their destinations' texels.
    uint32_t efb_copies = 0, efb_copy_pixels = 0, efb_copy_texels = 0;
};

inline constexpr uint32_t kMaxSpareCommandVectors = 32;
inline constexpr uint64_t kMaxSpareCommandBytes = 0x200000;
inline constexpr uint64_t kMaxKeptBufferBytes = 0x1000000;

struct FramePacket {
    std::deque<RenderPass> passes;
    std::deque<TextureCopy> copies;
    std::deque<EncoderTask> tasks;
    int32_t op_count = 0;
    uint64_t attached_uploads = 0;
    std::vector<std::vector<Command>> spare_commands;
    std::deque<TextureUpload> uploads;
    ByteBuffer vertices, uniforms, indices, storage, texture_uploads;
    wgpu::CommandEncoder encoder;
    uint64_t frame = 0;
    uint32_t generation = 0;
    uint64_t staging_index = 0;
    // By region (vertex, uniform, index, storage, texture upload).
    StagingSource sources[5];
    // The mapped buffers regions grew into this frame, unmapped before it is submitted.
    std::vector<wgpu::Buffer> grown;
    WorkerProgress progress;
    FrameStatistics statistics;

    // Empties the packet for its next frame, keeping up to 32 emptied command vectors
    // (2 MiB of their capacity at most) and the byte buffers' own memory (up to
    // kMaxKeptBufferBytes each) for reuse. Only the end-of-frame task calls it.
    void reset();
};

enum class FrameOpKind : uint8_t {
    RenderPass = 0,
    TextureCopy = 1,
    EncoderTask = 2,
};

// One unit of a frame for the worker: a pass, a copy or an encoder task, with the
// buffer fill levels and the uploads to perform before it.
struct FrameOp {
    FrameOpKind kind = FrameOpKind::RenderPass;
    uint32_t index = 0;
    RenderPass* pass = nullptr;
    TextureCopy* copy = nullptr;
    EncoderTask* task = nullptr;
    uint32_t vertex_fill = 0, uniform_fill = 0, index_fill = 0, storage_fill = 0;
    uint32_t texture_upload_fill = 0;
    uint64_t upload_count = 0;
    std::vector<TextureUpload*> uploads;
    StagingSource sources[5];
};

// Builds the op for entry `index` of the packet's queue of that kind and attaches the
// uploads queued since the previous op.
FrameOp make_frame_op(FramePacket& packet, FrameOpKind kind, uint32_t index);

} // namespace prism::gfx
