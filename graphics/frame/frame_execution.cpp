#include "graphics/frame/frame_execution.h"

#include "graphics/gx_back/gx_bind_groups.h"

#include "graphics/frame/custom_draws.h"
#include "graphics/frame/efb_clear.h"
#include "graphics/frame/efb_fill.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_pushes.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/frame/gx_draw_execution.h"
#include "graphics/frame/present.h"
#include "graphics/frame/shared_buffers.h"
#include "graphics/frame/staging_ring.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "graphics/log.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "graphics/rmlui/rmlui.h"
#include "graphics/webgpu/gpu_prof.h"

#include <algorithm>
#include <atomic>

namespace prism::gfx {
namespace {

constexpr LogModule Log("prism::gfx");

std::atomic<bool> g_skip_offscreen_work{false};

} // namespace

void set_skip_offscreen_work(bool skip) {
    g_skip_offscreen_work.store(skip, std::memory_order_relaxed);
}

bool is_depth_copy_format(uint32_t format) {
    return is_depth_format(format);
}

namespace {

struct PassState {
    uint64_t pipeline = UINT64_MAX;
    DrawBinding binding;
    bool viewport_applied = false, scissor_applied = false;
    Viewport viewport;
    ScissorRect scissor;
};

thread_local PassState t_pass;

uint32_t round_down4(uint32_t v) {
    return v & ~3u;
}

void copy_staged(WGPUCommandEncoder encoder, const StagingSource& source, WGPUBuffer target,
                 uint32_t fill, uint32_t& copied) {
    if (fill <= copied)
        return;
    const uint32_t from = round_down4(copied);
    const uint32_t to = round_down4(fill + 3);
    wgpuCommandEncoderCopyBufferToBuffer(encoder, source.buffer, source.offset + from, target, from,
                                         to - from);
    copied = fill;
}

void staging_copies(FramePacket& packet, WGPUCommandEncoder encoder, const FrameOp& op) {
    webgpu::gpu_prof::Scope scope(encoder, "Staging copies");
    WorkerProgress& p = packet.progress;
    if (op.vertex_fill <= p.vertex && op.uniform_fill <= p.uniform && op.index_fill <= p.index &&
        op.storage_fill <= p.storage && op.upload_count <= p.uploads)
        return;
    // Past what the shared buffers hold, they grow first, keeping what was copied.
    grow_shared_buffer(encoder, REGION_VERTEX, round_down4(op.vertex_fill + 3), p.vertex);
    // A draw binds the uniform window at its block, up to a window past the last block.
    grow_shared_buffer(encoder, REGION_UNIFORM, round_down4(op.uniform_fill + 3) + kUniformWindow,
                       p.uniform);
    grow_shared_buffer(encoder, REGION_INDEX, round_down4(op.index_fill + 3), p.index);
    grow_shared_buffer(encoder, REGION_STORAGE, round_down4(op.storage_fill + 3), p.storage);
    const FrameResources& res = frame_resources();
    copy_staged(encoder, op.sources[REGION_VERTEX], res.vertex.Get(), op.vertex_fill, p.vertex);
    copy_staged(encoder, op.sources[REGION_UNIFORM], res.uniform.Get(), op.uniform_fill, p.uniform);
    copy_staged(encoder, op.sources[REGION_INDEX], res.index.Get(), op.index_fill, p.index);
    copy_staged(encoder, op.sources[REGION_STORAGE], res.storage.Get(), op.storage_fill, p.storage);
    const StagingSource& staged = op.sources[REGION_TEXTURE_UPLOAD];
    for (const TextureUpload* upload : op.uploads) {
        WGPUTexelCopyBufferInfo source = WGPU_TEXEL_COPY_BUFFER_INFO_INIT;
        source.buffer = upload->overflow ? upload->overflow.Get() : staged.buffer;
        source.layout.offset =
            upload->overflow ? upload->staging_offset : upload->staging_offset + staged.offset;
        source.layout.bytesPerRow = (upload->bytes_per_row + 255) & ~255u;
        source.layout.rowsPerImage = upload->rows;
        WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        const TexelCopyTexture& d = upload->destination;
        destination.texture = d.texture.Get();
        destination.mipLevel = d.mip_level;
        destination.origin = {d.origin.x, d.origin.y, d.origin.z};
        destination.aspect = static_cast<WGPUTextureAspect>(d.aspect);
        const WGPUExtent3D extent{upload->extent.width, upload->extent.height,
                                  upload->extent.depth_or_layers};
        wgpuCommandEncoderCopyBufferToTexture(encoder, &source, &destination, &extent);
        efb_fill::forget_if(destination.texture);
    }
    p.texture_upload = op.texture_upload_fill;
    p.uploads = op.upload_count;
}

WGPUTexelCopyTextureInfo copy_info(const TexelCopyTexture& t) {
    WGPUTexelCopyTextureInfo info = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
    info.texture = t.texture.Get();
    info.mipLevel = t.mip_level;
    info.origin = {t.origin.x, t.origin.y, t.origin.z};
    info.aspect = static_cast<WGPUTextureAspect>(t.aspect);
    return info;
}

void texture_copy(WGPUCommandEncoder encoder, const TextureCopy& copy) {
    webgpu::gpu_prof::Scope scope(encoder, "Texture copy");
    const WGPUTexelCopyTextureInfo source = copy_info(copy.source);
    const WGPUTexelCopyTextureInfo destination = copy_info(copy.destination);
    const WGPUExtent3D extent{copy.extent.width, copy.extent.height, copy.extent.depth_or_layers};
    wgpuCommandEncoderCopyTextureToTexture(encoder, &source, &destination, &extent);
}

uint32_t load_op(uint32_t op, bool clear) {
    if (op != WGPULoadOp_Undefined)
        return op;
    return clear ? WGPULoadOp_Clear : WGPULoadOp_Load;
}

void record_pass(WGPUCommandEncoder encoder, const RenderPass& pass, uint32_t index,
                 bool depth_peek_due, WGPUTextureView color_view = nullptr) {
    const std::string label = pass_label(pass, index);
    WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    color.view = color_view ? color_view : pass.color_view.Get();
    color.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
    color.resolveTarget = pass.no_resolve ? nullptr : pass.resolve_view.Get();
    color.loadOp = static_cast<WGPULoadOp>(load_op(pass.color_load_op, pass.clear_color_flag));
    color.storeOp = static_cast<WGPUStoreOp>(pass.color_store_op);
    color.clearValue = {pass.clear_color[0], pass.clear_color[1], pass.clear_color[2],
                        pass.clear_color[3]};

    WGPURenderPassDepthStencilAttachment depth = WGPU_RENDER_PASS_DEPTH_STENCIL_ATTACHMENT_INIT;
    if (pass.depth_view) {
        depth.view = pass.depth_view.Get();
        if (pass.depth_read_only || !pass.targets_efb) {
            depth.depthLoadOp = WGPULoadOp_Undefined;
            depth.depthStoreOp = WGPUStoreOp_Undefined;
        } else {
            depth.depthLoadOp =
                static_cast<WGPULoadOp>(load_op(pass.depth_load_op, pass.clear_depth_flag));
            depth.depthStoreOp = static_cast<WGPUStoreOp>(depth_store_op(pass, depth_peek_due));
        }
        depth.depthClearValue = pass.clear_depth;
        depth.depthReadOnly = pass.depth_read_only;
        const bool stencil = pass.has_stencil && !pass.depth_read_only;
        depth.stencilLoadOp =
            stencil ? static_cast<WGPULoadOp>(pass.stencil_load_op) : WGPULoadOp_Undefined;
        depth.stencilStoreOp =
            stencil ? static_cast<WGPUStoreOp>(pass.stencil_store_op) : WGPUStoreOp_Undefined;
        depth.stencilClearValue = pass.stencil_clear;
        depth.stencilReadOnly = pass.depth_read_only;
    }

    WGPURenderPassDescriptor desc = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    desc.label = {label.data(), label.size()};
    desc.colorAttachmentCount = 1;
    desc.colorAttachments = &color;
    desc.depthStencilAttachment =
        pass.depth_view && records_depth(pass, depth.depthStoreOp) ? &depth : nullptr;
    desc.timestampWrites =
        webgpu::gpu_prof::push_zone(pass.label.empty() ? std::string_view("Scene") : pass.label);
    auto encoder_pass =
        wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder, &desc));
    execute_pass_commands(encoder_pass.Get(), pass);
    wgpuRenderPassEncoderEnd(encoder_pass.Get());
}

void bind_pass_groups(WGPURenderPassEncoder p) {
    if (WGPUBindGroup group = frame_resources().static_group.Get())
        wgpuRenderPassEncoderSetBindGroup(p, 0, group, 0, nullptr);
    // Group 2 is valid before the pass's first GX draw sets its own.
    if (WGPUBindGroup group = prism::gx::empty_bind_group())
        wgpuRenderPassEncoderSetBindGroup(p, 2, group, 0, nullptr);
}

void apply_viewport(WGPURenderPassEncoder p, const Viewport& v) {
    wgpuRenderPassEncoderSetViewport(p, v.x, v.y, v.width, v.height, 1.0f - v.zfar, 1.0f - v.znear);
}

void apply_scissor(WGPURenderPassEncoder p, const RenderPass& pass, const ScissorRect& s) {
    const ScissorRect c = clamp_scissor(s, pass.width, pass.height);
    wgpuRenderPassEncoderSetScissorRect(p, c.x, c.y, c.width, c.height);
}

wgpu::TextureView copy_source_view(const RenderPass& pass, uint32_t format) {
    return is_depth_copy_format(format) ? pass.depth_source_view : pass.copy_source_view;
}

void pending_copy(WGPUCommandEncoder encoder, const RenderPass& pass) {
    const EfbCopyPath path = efb_copy_path(pass);
    if (path == EfbCopyPath::Skipped)
        return;
    const PendingEfbCopy& copy = pass.pending_copy;
    TextureRef& destination = *copy.destination;
    tex_copy_conv::CopyConversion request;
    request.format = copy.format;
    request.source = copy_source_view(pass, copy.format);
    request.uniform = copy.uv_range;
    request.destination = copy.destination;
    request.linear = destination.width != copy.width || destination.height != copy.height;
    request.source_texture = pass.copy_source_texture;
    request.x = copy.x;
    request.y = copy.y;
    switch (path) {
    case EfbCopyPath::Convert:
        tex_copy_conv::convert(encoder, request);
        break;
    case EfbCopyPath::Blit:
        tex_copy_conv::blit(encoder, request);
        break;
    default: {
        if (!pass.copy_source_texture || !destination.texture)
            return;
        WGPUTexelCopyTextureInfo source = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        source.texture = pass.copy_source_texture.Get();
        source.origin = {copy.x, copy.y, 0};
        WGPUTexelCopyTextureInfo target = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        target.texture = destination.texture.Get();
        const WGPUExtent3D extent{copy.width, copy.height, 1};
        wgpuCommandEncoderCopyTextureToTexture(encoder, &source, &target, &extent);
        break;
    }
    }
    if (destination.mipCount >= 2)
        tex_copy_conv::generate_mips(encoder, destination);
}

// The surface texture's view when the frame's last pass draws its picture straight into
// it: the pass clears and draws the whole picture, and nothing in the frame reads it after.
WGPUTextureView surface_view_for(const RenderPass& pass) {
    if (!pass.to_surface || !pass.final_efb_pass || pass.sample_count != 1 || pass.layers > 1 ||
        load_op(pass.color_load_op, pass.clear_color_flag) != WGPULoadOp_Clear ||
        pass.pending_copy.destination || pass.color_snapshot)
        return nullptr;
    return present::surface_view_for_last_pass(pass.width, pass.height,
                                               pass.copy_source_texture.Get());
}

} // namespace

EfbCopyPath efb_copy_path(const RenderPass& pass) {
    const PendingEfbCopy& copy = pass.pending_copy;
    if (!copy.destination)
        return EfbCopyPath::Skipped;
    if (is_depth_copy_format(copy.format) && pass.sample_count > 1) {
        static std::atomic<bool> warned{false};
        if (!warned.exchange(true))
            Log.warn("Depth tex copies from multisampled EFB targets are not supported; copy "
                     "skipped");
        return EfbCopyPath::Skipped;
    }
    if (tex_copy_conv::has_pipeline(copy.format))
        return EfbCopyPath::Convert;
    // A depth view can take neither the colour blit nor a copy into a colour texture:
    // nothing is recorded and the destination keeps its contents.
    if (tex_copy_conv::skips_depth_copy(copy.format))
        return EfbCopyPath::Skipped;
    if (copy.destination->width != copy.width || copy.destination->height != copy.height)
        return EfbCopyPath::Blit;
    return EfbCopyPath::Copy;
}

uint32_t depth_store_op(const RenderPass& pass, bool depth_peek_due) {
    const bool depth_copy =
        pass.pending_copy.destination && is_depth_copy_format(pass.pending_copy.format);
    if (pass.last_pass && !depth_peek_due && !pass.depth_snapshot_view && !depth_copy)
        return WGPUStoreOp_Discard;
    return pass.depth_store_op;
}

// A pass that draws nothing and throws its depth away needs none: a CPU adapter would
// clear it for nothing (most of an empty frame's EFB pass).
bool records_depth(const RenderPass& pass, uint32_t store_op) {
    return pass.has_draws || pass.has_stencil || store_op != WGPUStoreOp_Discard;
}

std::string pass_label(const RenderPass& pass, uint32_t index) {
    if (pass.label.empty())
        return fmt::format("Render pass {}", index);
    return fmt::format("{} {}", pass.label, index);
}

ScissorRect clamp_scissor(const ScissorRect& s, uint32_t w, uint32_t h) {
    ScissorRect c;
    c.x = std::min(s.x, w);
    c.y = std::min(s.y, h);
    c.width = std::min(w - c.x, s.width);
    c.height = std::min(h - c.y, s.height);
    return c;
}

bool bind_pipeline(uint64_t id, WGPURenderPassEncoder p) {
    if (id == t_pass.pipeline)
        return true;
    // The worker's own reference, kept between draws so that a lookup of the same
    // pipeline adds none.
    thread_local wgpu::RenderPipeline t_pipeline;
    if (!get_pipeline(id, t_pipeline) || !t_pipeline)
        return false;
    wgpuRenderPassEncoderSetPipeline(p, t_pipeline.Get());
    t_pass.pipeline = id;
    return true;
}

void execute_pass_commands(WGPURenderPassEncoder p, const RenderPass& pass) {
    t_pass = PassState();
    bind_pass_groups(p);
    for (const Command& command : pass.commands) {
        switch (command.type) {
        case CommandType::SetViewport:
            apply_viewport(p, command.payload.viewport);
            t_pass.viewport = command.payload.viewport;
            t_pass.viewport_applied = true;
            break;
        case CommandType::SetScissor:
            apply_scissor(p, pass, command.payload.scissor);
            t_pass.scissor = command.payload.scissor;
            t_pass.scissor_applied = true;
            break;
        case CommandType::Draw: {
            const DrawCommand& draw = command.payload.draw;
            switch (draw.type) {
            case ShaderType::Clear:
                t_pass.binding = DrawBinding();
                clear::render(draw.clear, p, pass.width, pass.height);
                break;
            case ShaderType::GX:
                prism::gx::execute_draw(draw.gx, p, t_pass.binding);
                break;
            case ShaderType::RmlUi:
                t_pass.binding = DrawBinding();
                rmlui::execute_draw(draw.rmlui, p);
                break;
            }
            break;
        }
        case CommandType::CustomDraw:
            run_custom_draw(command.payload.custom, p, pass);
            // The callback may have bound anything: the pass's state is restored.
            t_pass.pipeline = UINT64_MAX;
            t_pass.binding = DrawBinding();
            bind_pass_groups(p);
            if (t_pass.viewport_applied)
                apply_viewport(p, t_pass.viewport);
            if (t_pass.scissor_applied)
                apply_scissor(p, pass, t_pass.scissor);
            break;
        case CommandType::DebugMarker:
            break;
        }
    }
}

void execute_frame_op(uint64_t slot, const FrameOp& op) {
    if (!op.pass && !op.copy && !op.task)
        return;
    FramePacket& packet = recording().packets[slot & 1];
    WGPUCommandEncoder encoder = packet.encoder.Get();
    if (op.kind != FrameOpKind::RenderPass || !encoder)
        efb_fill::forget();
    if (!encoder)
        return;
    staging_copies(packet, encoder, op);
    switch (op.kind) {
    case FrameOpKind::EncoderTask:
        if (op.task)
            run_encoder_task(*op.task, encoder);
        break;
    case FrameOpKind::TextureCopy:
        if (op.copy)
            texture_copy(encoder, *op.copy);
        break;
    case FrameOpKind::RenderPass:
        if (op.pass)
            execute_render_pass(encoder, *op.pass, op.index);
        break;
    }
}

void execute_render_pass(WGPUCommandEncoder encoder, const RenderPass& pass, uint32_t index) {
    if (!pass.sealed) {
        efb_fill::forget();
        return;
    }
    const bool depth_peek_due = pass.final_efb_pass && depth_peek::due();
    WGPUColor fill{};
    if (efb_fill::clear_only(pass, depth_peek_due, fill)) {
        // A pass that would clear the EFB to the colour it holds is left out, unless
        // the frame is timed: its zone is then kept.
        if (!efb_fill::holds(pass, fill) || webgpu::gpu_prof::measuring())
            record_pass(encoder, pass, index, false);
        efb_fill::note(pass, fill);
        return;
    }
    efb_fill::forget();
    for (const PaletteConversion& conversion : pass.palette_conversions)
        tex_palette_conv::convert(encoder, conversion);
    const bool skip_offscreen_work = g_skip_offscreen_work.load(std::memory_order_relaxed);
    if (pass.skip || (skip_offscreen_work && is_offscreen_pass(pass)))
        return;
    if (!pass.copy_only)
        record_pass(encoder, pass, index, depth_peek_due, surface_view_for(pass));
    if (depth_peek_due)
        depth_peek::run(encoder, pass.depth_source_view.Get(), pass.width, pass.height,
                        pass.sample_count);
    if (skip_offscreen_work)
        return;
    pending_copy(encoder, pass);
    if (pass.color_snapshot && pass.copy_source_texture) {
        WGPUTexelCopyTextureInfo source = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        source.texture = pass.copy_source_texture.Get();
        WGPUTexelCopyTextureInfo destination = WGPU_TEXEL_COPY_TEXTURE_INFO_INIT;
        destination.texture = pass.color_snapshot.Get();
        const WGPUExtent3D extent{pass.width, pass.height, 1};
        wgpuCommandEncoderCopyTextureToTexture(encoder, &source, &destination, &extent);
    }
    if (pass.depth_snapshot_view)
        tex_copy_conv::snapshot_depth(encoder, pass.depth_source_view.Get(), pass.sample_count,
                                      pass.depth_snapshot_view.Get());
}

} // namespace prism::gfx
