#include "tools/rmlprobe/probe_render.h"

#include <cstdio>

namespace rmlprobe {

bool parse_adapter(const std::string& text, jbx_test::CpuAdapter& out) {
    for (jbx_test::CpuAdapter a : {jbx_test::CpuAdapter::Vulkan, jbx_test::CpuAdapter::OpenGLES})
        if (text == jbx_test::cpu_adapter_short_name(a)) {
            out = a;
            return true;
        }
    return false;
}

bool parse_format(const std::string& text, WGPUTextureFormat& out) {
    if (text == "rgba8")
        out = WGPUTextureFormat_RGBA8Unorm;
    else if (text == "bgra8")
        out = WGPUTextureFormat_BGRA8Unorm;
    else if (text == "rgba8srgb")
        out = WGPUTextureFormat_RGBA8UnormSrgb;
    else
        return false;
    return true;
}

bool parse_backdrop(const std::string& text, std::array<uint8_t, 3>& out) {
    int c[3];
    char end;
    if (sscanf(text.c_str(), "%d,%d,%d%c", &c[0], &c[1], &c[2], &end) != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < 0 || c[i] > 255)
            return false;
        out[i] = static_cast<uint8_t>(c[i]);
    }
    return true;
}

bool write_picture(const RenderOptions& options, const std::vector<uint8_t>& texels,
                   uint32_t width, uint32_t height) {
    if (texels.size() < size_t{width} * height * 4)
        return false;
    const bool bgra = options.format == WGPUTextureFormat_BGRA8Unorm;
    std::vector<uint8_t> rgb, alpha;
    for (size_t i = 0; i < size_t{width} * height; ++i) {
        const uint8_t* t = &texels[i * 4];
        rgb.insert(rgb.end(), {bgra ? t[2] : t[0], t[1], bgra ? t[0] : t[2]});
        alpha.push_back(t[3]);
    }
    const auto write = [&](const std::string& path, const char* magic,
                           const std::vector<uint8_t>& bytes) {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f)
            return false;
        const bool ok = fprintf(f, "%s\n%u %u\n255\n", magic, width, height) > 0 &&
                        fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return fclose(f) == 0 && ok;
    };
    return write(options.out + ".ppm", "P6", rgb) &&
           write(options.out + ".alpha.pgm", "P5", alpha);
}

} // namespace rmlprobe
