// Extension writers, the copy calls as this system answers them, and the EFB copy the
// command processor runs when it decodes a texture-copy execute.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/copy_destinations.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_object_hash.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
using namespace prism::gx;

const prism::LogModule Log("prism::gx");

void write_text(u16 sub_command, const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > 65535) {
        Log.warn("Debug marker size over u16 max, truncating");
        length = 65535;
    }
    write_ext(sub_command);
    put_u16(static_cast<u16>(length));
    if (length)
        fifo::append(text, static_cast<u32>(length));
}

// Where the game copied the EFB to, so that freeing that memory can forget the copies
// (the back end learns of a copy only when the FIFO is decoded). Few: the game copies
// into a handful of buffers.
// Each with the bytes the copy fills in the game's terms (its destination size and
// format, as the game sizes the buffer), unknown before a destination is set.
struct CopyDestination {
    u64 address;
    u32 bytes;
};
constexpr u32 kUnknownBytes = UINT32_MAX;
std::vector<CopyDestination> g_copy_destinations;
constexpr size_t kCopyDestinationsMax = 1024;
u32 g_copy_bytes = kUnknownBytes; // of the destination set last

void remember_copy_destination(u64 address) {
    const auto it = std::find_if(g_copy_destinations.begin(), g_copy_destinations.end(),
                                 [&](const CopyDestination& d) { return d.address == address; });
    if (it != g_copy_destinations.end()) {
        it->bytes = g_copy_bytes;
        return;
    }
    if (g_copy_destinations.size() >= kCopyDestinationsMax)
        g_copy_destinations.erase(g_copy_destinations.begin());
    g_copy_destinations.push_back({address, g_copy_bytes});
}

// Each forgotten copy is invalidated through the FIFO, in order with the copies and draws
// around the free.
template <class Freed> void forget_copies(Freed freed) {
    for (auto it = g_copy_destinations.begin(); it != g_copy_destinations.end();) {
        if (freed(it->address)) {
            GXInvalidateTexData(reinterpret_cast<const void*>(static_cast<uintptr_t>(it->address)));
            it = g_copy_destinations.erase(it);
        } else {
            ++it;
        }
    }
}
} // namespace

namespace prism::gx {
void forget_copy_outgrown(u64 address, u32 bytes) {
    forget_copies([&](u64 a) {
        if (a != address)
            return false;
        const auto it =
            std::find_if(g_copy_destinations.begin(), g_copy_destinations.end(),
                         [&](const CopyDestination& d) { return d.address == address; });
        return it->bytes != kUnknownBytes && bytes > it->bytes;
    });
}
} // namespace prism::gx

extern "C" void gx_forget_copies_in(const void* base, uint64_t size) {
    const u64 lo = reinterpret_cast<uintptr_t>(base);
    forget_copies([&](u64 a) { return a >= lo && a - lo < size; });
}

extern "C" void gx_forget_copies_if(bool (*freed)(const void* address, void* user), void* user) {
    forget_copies(
        [&](u64 a) { return freed(reinterpret_cast<const void*>(static_cast<uintptr_t>(a)), user); });
}

extern "C" void GXPushDebugGroup(const char* text) {
    write_text(0x0020, text);
}
extern "C" void GXPopDebugGroup(void) {
    write_ext(0x0021);
}
extern "C" void GXInsertDebugMarker(const char* text) {
    write_text(0x0022, text);
}

extern "C" void GXSetViewportRender(float left, float top, float width, float height, float near_z,
                                    float far_z) {
    write_ext(0x0001);
    for (float v : {left, top, width, height, near_z, far_z})
        put_f32(v);
}

extern "C" void GXSetScissorRender(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    write_ext(0x0002);
    for (uint32_t v : {x, y, width, height})
        put_u32(v);
}

extern "C" void GXSetProjectionOverride(const uint32_t words[16]) {
    write_ext(0x0003);
    for (int i = 0; i < 16; ++i)
        put_u32(words[i]);
}

extern "C" void GXSetPrismState1000(float constant, float slope, float front_constant,
                                    float front_slope, uint32_t clamp) {
    write_ext(0x1000);
    // All five words are floats to the decoder, the clamp too.
    for (float v : {constant, slope, front_constant, front_slope, static_cast<float>(clamp)})
        put_f32(v);
}

extern "C" void GXBeginOffscreenCopy(uint32_t width, uint32_t height) {
    write_ext(0x0039);
    put_u32(width);
    put_u32(height);
}
extern "C" void GXEndOffscreenCopy(void) {
    write_ext(0x003A);
}
extern "C" void GXSetOffscreenCopyActive(uint8_t active) {
    write_ext(0x003B);
    put_u8(active != 0);
}
extern "C" void GXInvalidateEfbCopies(void) {
    write_ext(0x003C);
}

extern "C" void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
    write_ext(0x0035);
    for (uint32_t v : {u32{left}, u32{top}, u32{width}, u32{height}})
        put_u32(v);
}

extern "C" void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap) {
    g_copy_bytes = texture_data_size(width, height, format);
    write_ext(0x0036);
    put_u32(width);
    put_u32(height);
    put_u32(format);
    put_u8(mipmap);
}

extern "C" void GXCopyTex(void* dest, uint8_t clear) {
    remember_copy_destination(reinterpret_cast<uintptr_t>(dest));
    write_ext(0x0037);
    put_u64(reinterpret_cast<uintptr_t>(dest));
    u32& control = shadow_state.copy_control;
    control &= ~(1u << 11 | 1u << 14);
    if (clear)
        control |= 1u << 11;
    write_bp(0x52, control);
    shadow_state.bp_sent = 1;
}

extern "C" void GXSetCopyClear(GXColor color, uint32_t depth) {
    write_bp(0x4F, (u32{color.a} << 8) + color.r);
    write_bp(0x50, (u32{color.g} << 8) + color.b);
    write_bp(0x51, depth & 0xFFFFFF);
    shadow_state.bp_sent = 1;
}

// Display copies are not emulated: the window presents the frame instead.
extern "C" void GXSetDispCopySrc(uint16_t, uint16_t, uint16_t, uint16_t) {}
extern "C" void GXSetDispCopyDst(uint16_t, uint16_t) {}
extern "C" uint32_t GXSetDispCopyYScale(float) {
    return 0;
}
extern "C" void GXSetCopyFilter(uint8_t, const uint8_t[12][2], uint8_t, const uint8_t[7]) {}
extern "C" void GXCopyDisp(void*, uint8_t) {}
extern "C" void GXSetDispCopyGamma(uint32_t) {}

extern "C" void GXAdjustForOverscan(const GXRenderModeObj* in, GXRenderModeObj* out, uint16_t,
                                    uint16_t) {
    if (!in || !out)
        return;
    std::memmove(out, in, sizeof *out);
    const prism_window_size size = prism::window::get_window_size();
    out->fb_width = static_cast<uint16_t>(size.fb_width);
    out->efb_height = static_cast<uint16_t>(size.fb_height);
    out->xfb_height = static_cast<uint16_t>(size.fb_height);
}

extern "C" void prism_set_free_aspect(int32_t mode) {
    draw_state.aspect_mode = static_cast<u32>(mode);
    prism::window::set_letterbox(mode == 0);
}

extern "C" void prism_get_window_size(uint32_t* width, uint32_t* height) {
    const prism_window_size size = prism::window::get_window_size();
    if (width)
        *width = static_cast<uint32_t>(size.fb_width);
    if (height)
        *height = static_cast<uint32_t>(size.fb_height);
}

namespace prism::gx {

void request_efb_copy(u64 address, bool clear) {
    DrawState& s = draw_state;
    if (!s.copy_dst_set) {
        Log.warn("request_efb_copy: no copy destination set -- copy skipped");
        return;
    }
    const ScissorI source = scale_efb_rect(
        ScissorI{static_cast<s32>(s.copy_src.left), static_cast<s32>(s.copy_src.top),
                 static_cast<s32>(s.copy_src.width), static_cast<s32>(s.copy_src.height)});
    u32 w = s.copy_dst_width, h = s.copy_dst_height;
    if (s.aspect_mode != 2) {
        const u64 logical = get_logical_size(), render = gfx::get_render_target_size();
        const u32 lw = static_cast<u32>(logical), lh = static_cast<u32>(logical >> 32);
        const u32 rw = static_cast<u32>(render), rh = static_cast<u32>(render >> 32);
        if (lw && lh && rw && rh) {
            w = static_cast<u32>(
                std::lroundf(static_cast<f32>(w) * static_cast<f32>(rw) / static_cast<f32>(lw)));
            h = static_cast<u32>(
                std::lroundf(static_cast<f32>(h) * static_cast<f32>(rh) / static_cast<f32>(lh)));
            w = w ? w : 1;
            h = h ? h : 1;
        }
    }
    if (!w || !h) {
        Log.warn("request_efb_copy: {}x{} copy -- skipped", w, h);
        return;
    }
    const u32 format = s.copy_dst_format;
    const u32 larger = w > h ? w : h;
    const u32 mips = s.offscreen_copy_active ? 32 - static_cast<u32>(__builtin_clz(larger)) : 1;
    const CopyTextureKey key{address, w, h, format, mips};
    auto it = s.copy_textures.find(key);
    if (it == s.copy_textures.end()) {
        bool earlier = false;
        for (const auto& entry : s.copy_textures)
            earlier = earlier || entry.first.address == address;
        if (earlier)
            invalidate_texture_data(address);
        gfx::TextureHandle texture;
        if (gfx::tex_copy_conv::has_pipeline(format)) {
            texture = gfx::new_render_texture(w, h, format, "Copy Conv Texture", mips);
        } else {
            const u32 g = s.pixel_format != 0 && s.pixel_format != 2 && format != 4 ? 6 : 4;
            texture = gfx::new_dynamic_texture_2d(w, h, g, "Resolved Texture", mips);
        }
        if (texture && mips >= 2)
            texture->hasGeneratedMips = true;
        it = s.copy_textures.emplace(key, CopyTexture{texture, 0}).first;
    }
    if (s.alpha_update && s.dst_alpha != 0xFFFFFFFF) {
        gfx::clear::PipelineConfig config;
        config.sample_count = gfx::get_pass_sample_count();
        config.alpha_write = 1;
        gfx::ClearDraw draw;
        draw.pipeline = gfx::find_clear_pipeline(config);
        draw.a = static_cast<double>(s.dst_alpha) / 255.0;
        gfx::push_efb_copy_draw(draw);
    }
    gfx::queue_efb_copy(it->second.texture, gfx::CopyRect{source.x, source.y, source.w, source.h},
                        clear && s.color_update, clear && s.alpha_update, clear && s.depth_update,
                        s.clear_color, 1.0f - static_cast<f32>(s.clear_depth) / 16777215.0f,
                        format);
    ++it->second.generation;
    s.copies_by_address[address] = CopyTexture{it->second.texture, it->second.generation};
    for (TextureBind& bind : s.texture_binds)
        if (bind.snapshot.data == address)
            bind.snapshot.param_hash = 0;
}

} // namespace prism::gx
