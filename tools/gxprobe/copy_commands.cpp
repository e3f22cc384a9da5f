// The GPU copy commands: EFB copies through the frame executor, the copy formats a
// device converts, palette conversions and depth peeks.
//
//   copy --adapter A FMT SRC SW SH X Y W H DW DH OUT [--mips N] [--depth D]
//   copy-formats --adapter A
//   palette --adapter A VARIANT SRC W H PALETTE ENTRIES OUT
//   depthpeek --adapter A --depth D --logical WxH --attachment WxH [--aspect M]
//             [--samples S] X,Y...
#include "graphics/frame/frame_execution.h"
#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_back/tex_copy_conv.h"
#include "graphics/gx_back/tex_palette_conv.h"
#include "graphics/gx_front/gx.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/probe_session.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>

namespace gxprobe {
namespace {
using namespace prism::gfx;

constexpr WGPUTextureUsage kSourceUsage =
    WGPUTextureUsage_TextureBinding | WGPUTextureUsage_CopySrc | WGPUTextureUsage_RenderAttachment;

bool parse_float(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

// "640x480"
bool parse_size(const std::string& text, uint32_t& w, uint32_t& h) {
    const size_t x = text.find('x');
    return x != std::string::npos && parse_u32(text.substr(0, x), w, 16384) &&
           parse_u32(text.substr(x + 1), h, 16384);
}

// "10,20"
bool parse_point(const std::string& text, uint32_t& x, uint32_t& y) {
    const size_t c = text.find(',');
    return c != std::string::npos && parse_u32(text.substr(0, c), x, 0xFFFF) &&
           parse_u32(text.substr(c + 1), y, 0xFFFF);
}

const char* path_name(EfbCopyPath path) {
    switch (path) {
    case EfbCopyPath::Convert:
        return "convert";
    case EfbCopyPath::Blit:
        return "blit";
    case EfbCopyPath::Copy:
        return "copy";
    default:
        return "skipped";
    }
}

// The copy texture as the copy request makes it.
TextureHandle copy_texture(uint32_t format, uint32_t w, uint32_t h, uint32_t mips) {
    if (tex_copy_conv::has_pipeline(format))
        return new_render_texture(w, h, format, "Copy Conv Texture", mips);
    return new_dynamic_texture_2d(w, h, GX_TF_RGBA8, "Resolved Texture", mips);
}

uint8_t variant_of(const std::string& name, bool& ok) {
    ok = true;
    if (name == "Direct" || name == "0")
        return tex_palette_conv::Direct;
    if (name == "FromFloat8" || name == "1")
        return tex_palette_conv::FromFloat8;
    if (name == "FromFloat4" || name == "2")
        return tex_palette_conv::FromFloat4;
    ok = false;
    return 0;
}
} // namespace

int copy(const Args& args) {
    jbx_test::CpuAdapter adapter;
    uint32_t format, sw, sh, x, y, w, h, dw, dh, mips = 1;
    float depth = 0;
    bool with_depth = false;
    if (args.size() < 13 || args[0] != "--adapter" || !parse_adapter(args[1], adapter) ||
        !parse_u32(args[2], format) || !parse_u32(args[4], sw, 16384) ||
        !parse_u32(args[5], sh, 16384) || !parse_u32(args[6], x) || !parse_u32(args[7], y) ||
        !parse_u32(args[8], w, 16384) || !parse_u32(args[9], h, 16384) ||
        !parse_u32(args[10], dw, 16384) || !parse_u32(args[11], dh, 16384))
        return usage();
    for (size_t i = 13; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        if (args[i] == "--mips" && parse_u32(args[i + 1], mips, 15) && mips >= 1)
            continue;
        if (args[i] == "--depth" && parse_float(args[i + 1], depth)) {
            with_depth = true;
            continue;
        }
        return usage();
    }
    if (!sw || !sh || !w || !h || !dw || !dh || x + w > sw || y + h > sh ||
        (with_depth != (args[3] == "-")))
        return usage();
    std::vector<uint8_t> source;
    if (!with_depth) {
        if (!read_file(args[3], source))
            return kRefused;
        if (source.size() != size_t{sw} * sh * 4) {
            fprintf(stderr, "gxprobe: %s holds %zu bytes, not %ux%u RGBA8\n", args[3].c_str(),
                    source.size(), sw, sh);
            return kRefused;
        }
    }

    ProbeSession session;
    if (!session.start(adapter))
        return kRefused;
    const wgpu::Texture color =
        session.make_texture(sw, sh, WGPUTextureFormat_RGBA8Unorm, kSourceUsage, source);
    RenderPass pass =
        session.copy_pass(color, sw, sh, x, y, w, h, format, copy_texture(format, dw, dh, mips));
    wgpu::Texture depth_texture;
    if (with_depth) {
        // The pass clears the attachment; the copy reads it afterwards.
        depth_texture = session.make_texture(sw, sh, WGPUTextureFormat_Depth32Float,
                                             WGPUTextureUsage_RenderAttachment |
                                                 WGPUTextureUsage_TextureBinding);
        pass.depth_view = pass.depth_source_view = ProbeSession::view_of(depth_texture);
        pass.clear_depth_flag = pass.clear_color_flag = 1;
        pass.clear_depth = depth;
        pass.copy_only = 0;
    }
    const EfbCopyPath path = efb_copy_path(pass);
    session.record([&](WGPUCommandEncoder encoder) { execute_render_pass(encoder, pass, 0); });
    const std::vector<uint8_t> out = session.read_levels(*pass.pending_copy.destination);
    if (!session.report_errors() || !write_file(args[12], out.data(), out.size()))
        return kRefused;
    printf("path=%s\n", path_name(path));
    return kDone;
}

int copy_formats(const Args& args) {
    jbx_test::CpuAdapter adapter;
    if (args.size() != 2 || args[0] != "--adapter" || !parse_adapter(args[1], adapter))
        return usage();
    ProbeSession session;
    if (!session.start(adapter))
        return kRefused;
    std::string list;
    for (uint32_t f : tex_copy_conv::conversion_formats())
        list += (list.empty() ? "" : ",") + std::to_string(f);
    if (!session.report_errors())
        return kRefused;
    printf("conversions=%s\ndepth_snapshot=%d\n", list.c_str(),
           tex_copy_conv::has_depth_snapshot() ? 1 : 0);
    return kDone;
}

int palette(const Args& args) {
    jbx_test::CpuAdapter adapter;
    uint32_t w, h, entries;
    bool variant_ok = false;
    if (args.size() != 9 || args[0] != "--adapter" || !parse_adapter(args[1], adapter))
        return usage();
    const uint8_t variant = variant_of(args[2], variant_ok);
    if (!variant_ok || !parse_u32(args[4], w, 16384) || !parse_u32(args[5], h, 16384) ||
        !parse_u32(args[7], entries, 16384) || !w || !h || !entries)
        return usage();
    std::vector<uint8_t> source, tlut;
    if (!read_file(args[3], source) || !read_file(args[6], tlut))
        return kRefused;
    const uint32_t texel = variant == tex_palette_conv::Direct ? 2 : 4;
    if (source.size() != size_t{w} * h * texel || tlut.size() != size_t{entries} * 4) {
        fprintf(stderr, "gxprobe: the source needs %zu bytes and the palette %zu\n",
                size_t{w} * h * texel, size_t{entries} * 4);
        return kRefused;
    }

    ProbeSession session;
    if (!session.start(adapter))
        return kRefused;
    const WGPUTextureFormat format =
        texel == 2 ? WGPUTextureFormat_R16Sint : WGPUTextureFormat_RGBA8Unorm;
    const wgpu::Texture src =
        session.make_texture(w, h, format, WGPUTextureUsage_TextureBinding, source, texel);
    PaletteConversion conversion;
    conversion.variant = variant;
    conversion.source = ProbeSession::wrap(src, w, h, format);
    conversion.destination = new_render_texture(w, h, GX_TF_RGBA8, "GX Dynamic Palette Texture", 1);
    conversion.palette = new_static_texture_2d(entries, 1, 1, GX_TF_NONE,
                                               {tlut.data(), tlut.size()}, true, "Loaded TLUT");
    RenderPass pass;
    pass.sealed = 1;
    pass.skip = 1; // only what runs before the pass
    pass.palette_conversions.push_back(conversion);
    session.record([&](WGPUCommandEncoder encoder) { execute_render_pass(encoder, pass, 0); });
    const std::vector<uint8_t> out = session.read_levels(*conversion.destination);
    if (!session.report_errors() || !write_file(args[8], out.data(), out.size()))
        return kRefused;
    return kDone;
}

int depthpeek(const Args& args) {
    jbx_test::CpuAdapter adapter;
    float depth = 0;
    uint32_t lw = 0, lh = 0, aw = 0, ah = 0, aspect = 0, samples = 1;
    bool have_depth = false;
    std::vector<std::pair<uint32_t, uint32_t>> points;
    if (args.size() < 2 || args[0] != "--adapter" || !parse_adapter(args[1], adapter))
        return usage();
    for (size_t i = 2; i < args.size(); ++i) {
        const bool more = i + 1 < args.size();
        if (args[i] == "--depth" && more && parse_float(args[i + 1], depth)) {
            have_depth = true;
        } else if (args[i] == "--logical" && more && parse_size(args[i + 1], lw, lh)) {
        } else if (args[i] == "--attachment" && more && parse_size(args[i + 1], aw, ah)) {
        } else if (args[i] == "--aspect" && more && parse_u32(args[i + 1], aspect, 2)) {
        } else if (args[i] == "--samples" && more && parse_u32(args[i + 1], samples, 4) &&
                   (samples == 1 || samples == 4)) {
        } else {
            uint32_t x, y;
            if (!parse_point(args[i], x, y))
                return usage();
            points.emplace_back(x, y);
            continue;
        }
        ++i;
    }
    if (!have_depth || !lw || !lh || !aw || !ah)
        return usage();

    ProbeSession session;
    if (!session.start(adapter))
        return kRefused;
    render_mode_record mode{};
    mode.fb_width = static_cast<uint16_t>(lw);
    mode.efb_height = static_cast<uint16_t>(lh);
    VIConfigure(&mode);
    prism::gx::draw_state.aspect_mode = aspect;

    const auto usage_bits = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding;
    const wgpu::Texture color =
        session.make_texture(aw, ah, WGPUTextureFormat_RGBA8Unorm, usage_bits, {}, 4, samples);
    const wgpu::Texture depth_texture =
        session.make_texture(aw, ah, WGPUTextureFormat_Depth32Float, usage_bits, {}, 4, samples);
    RenderPass pass;
    pass.label = "EFB";
    pass.width = aw;
    pass.height = ah;
    pass.sample_count = samples;
    pass.sealed = 1;
    pass.targets_efb = 1;
    pass.final_efb_pass = 1;
    pass.color_view = ProbeSession::view_of(color);
    pass.depth_view = pass.depth_source_view = ProbeSession::view_of(depth_texture);
    pass.clear_color_flag = pass.clear_depth_flag = 1;
    pass.clear_depth = depth;

    depth_peek::request();
    session.record([&](WGPUCommandEncoder encoder) { execute_render_pass(encoder, pass, 0); },
                   true);
    const std::optional<depth_peek::Params> params = depth_peek::last_params();
    if (params) {
        if (!session.map_depth_peeks())
            fprintf(stderr, "gxprobe: the depth peek read-back did not complete\n");
        printf("%s\n", fmt::format("params dst={}x{} src={}x{} offset={},{} scale={},{}",
                                   params->dstSize[0], params->dstSize[1], params->srcSize[0],
                                   params->srcSize[1], params->offset[0], params->offset[1],
                                   params->scale[0], params->scale[1])
                           .c_str());
    } else {
        printf("unavailable\n");
    }
    for (const auto& [x, y] : points) {
        const auto value = depth_peek::read(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        printf("read %u,%u=%s\n", x, y, value ? std::to_string(*value).c_str() : "none");
    }
    return session.report_errors() ? kDone : kRefused;
}

} // namespace gxprobe
