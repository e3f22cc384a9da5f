// The CPU conversion commands: texconv, tlutconv, tlutapply, upload-size.
#include "graphics/gx_back/texture_convert.h"
#include "tools/gxprobe/gxprobe.h"

#include <cstdio>

namespace gxprobe {
namespace {
using namespace prism::gfx;

int print_result(const ConvertedTexture& t, const std::string& out) {
    if (t.failed())
        return kRefused;
    const std::string name = webgpu_format_name(static_cast<WGPUTextureFormat>(t.format));
    if (t.data.empty()) {
        printf("passthrough format=%s width=%u height=%u mips=%u\n", name.c_str(), t.width,
               t.height, t.mipCount);
        return kDone;
    }
    if (!write_file(out, t.data.data(), t.data.size()))
        return kRefused;
    printf("format=%s width=%u height=%u mips=%u bytes=%zu arbitrary=%d\n", name.c_str(), t.width,
           t.height, t.mipCount, t.data.size(), t.hasArbitraryMips ? 1 : 0);
    return kDone;
}
} // namespace

int texconv(const Args& all) {
    TextureCaps caps;
    Args args;
    for (const std::string& a : all) {
        if (a == "--bc")
            caps.bc = true;
        else if (a == "--swizzle")
            caps.swizzle = true;
        else
            args.push_back(a);
    }
    uint32_t format, w, h, mips;
    if (args.size() != 6 || !parse_u32(args[0], format) || !parse_u32(args[1], w) ||
        !parse_u32(args[2], h) || !parse_u32(args[3], mips))
        return usage();
    std::vector<uint8_t> in;
    if (!read_file(args[4], in))
        return kRefused;
    return print_result(convert_texture(caps, format, w, h, mips, in), args[5]);
}

int tlutconv(const Args& args) {
    uint32_t format, entries;
    if (args.size() != 4 || !parse_u32(args[0], format) || !parse_u32(args[1], entries, 0xFFFF))
        return usage();
    std::vector<uint8_t> in;
    if (!read_file(args[2], in))
        return kRefused;
    return print_result(convert_tlut(format, entries, in), args[3]);
}

int tlutapply(const Args& args) {
    uint32_t format, w, h, mips, tlut_format, entries;
    if (args.size() != 9 || !parse_u32(args[0], format) || !parse_u32(args[1], w) ||
        !parse_u32(args[2], h) || !parse_u32(args[3], mips) || !parse_u32(args[5], tlut_format) ||
        !parse_u32(args[6], entries, 0xFFFF))
        return usage();
    std::vector<uint8_t> in, tlut;
    if (!read_file(args[4], in) || !read_file(args[7], tlut))
        return kRefused;
    return print_result(convert_texture_with_tlut(TextureCaps{}, format, w, h, mips, in,
                                                  tlut_format, static_cast<uint16_t>(entries),
                                                  tlut),
                        args[8]);
}

int upload_size(const Args& args) {
    WGPUTextureFormat format;
    uint32_t w, h, mips;
    if (args.size() != 4 || !parse_texture_format(args[0], format) || !parse_u32(args[1], w) ||
        !parse_u32(args[2], h) || !parse_u32(args[3], mips))
        return usage();
    printf("%llu\n", static_cast<unsigned long long>(texture_upload_size(format, w, h, mips)));
    return kDone;
}

} // namespace gxprobe
