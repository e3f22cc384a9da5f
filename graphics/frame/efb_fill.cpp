#include "graphics/frame/efb_fill.h"

#include "graphics/frame/frame_execution.h"

namespace prism::gfx::efb_fill {
namespace {

struct Fill {
    // Held so that no new texture can come at the same address while the record lasts.
    wgpu::Texture texture;
    WGPUColor color{};
};

Fill& fill() {
    static Fill* f = new Fill;
    return *f;
}

bool same(const WGPUColor& a, const WGPUColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool state_only(const RenderPass& pass) {
    for (const Command& command : pass.commands)
        if (command.type != CommandType::SetViewport && command.type != CommandType::SetScissor &&
            command.type != CommandType::DebugMarker)
            return false;
    return true;
}

} // namespace

bool clear_only(const RenderPass& pass, bool depth_peek_due, WGPUColor& color) {
    const bool clears = pass.color_load_op == WGPULoadOp_Clear ||
                        (pass.color_load_op == WGPULoadOp_Undefined && pass.clear_color_flag);
    if (!pass.targets_efb || !clears || pass.color_store_op != WGPUStoreOp_Store ||
        pass.sample_count > 1 || pass.resolve_view || pass.layers != 1 || pass.has_draws ||
        pass.has_stencil || pass.copy_only || pass.skip || depth_peek_due ||
        pass.pending_copy.destination || pass.color_snapshot || pass.depth_snapshot_view ||
        !pass.palette_conversions.empty() || !pass.copy_source_texture || !pass.color_view ||
        records_depth(pass, depth_store_op(pass, depth_peek_due)) || !state_only(pass))
        return false;
    // The pass's view must cover the texture whole.
    if (wgpuTextureGetWidth(pass.copy_source_texture.Get()) != pass.width ||
        wgpuTextureGetHeight(pass.copy_source_texture.Get()) != pass.height)
        return false;
    color = {pass.clear_color[0], pass.clear_color[1], pass.clear_color[2], pass.clear_color[3]};
    return true;
}

bool holds(const RenderPass& pass, const WGPUColor& color) {
    const Fill& f = fill();
    return f.texture && f.texture.Get() == pass.copy_source_texture.Get() && same(f.color, color);
}

void note(const RenderPass& pass, const WGPUColor& color) {
    Fill& f = fill();
    f.texture = pass.copy_source_texture;
    f.color = color;
}

void forget() {
    fill().texture = nullptr;
}

void forget_if(WGPUTexture texture) {
    if (fill().texture.Get() == texture)
        forget();
}

bool known(WGPUTexture texture, WGPUColor& color) {
    const Fill& f = fill();
    if (!texture || f.texture.Get() != texture)
        return false;
    color = f.color;
    return true;
}

} // namespace prism::gfx::efb_fill
