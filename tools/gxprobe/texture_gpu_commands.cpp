// The GPU texture command: texture --adapter sv|gl FMT W H MIPS IN OUT.
//
// The texture is made on a headless device of the chosen CPU adapter; level uploads are
// written straight to the device's queue.
#include "graphics/gx_back/texture_objects.h"
#include "tests/graphics/cpu_adapter.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/texture_readback.h"

#include <cstdio>

namespace gxprobe {
namespace {
using namespace prism::gfx;

struct Uploads {
    WGPUQueue queue = nullptr;
    uint32_t count = 0;
    uint64_t bytes = 0;
};
Uploads g_uploads;

void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               TexelCopyTexture&& destination, const Extent3D& extent) {
    ++g_uploads.count;
    g_uploads.bytes += uint64_t{bytes_per_row} * rows;
    write_upload_now(g_uploads.queue, data, bytes_per_row, rows, destination, extent);
}

bool parse_adapter(const std::string& name, jbx_test::CpuAdapter& out) {
    if (name == "sv")
        out = jbx_test::CpuAdapter::Vulkan;
    else if (name == "gl")
        out = jbx_test::CpuAdapter::OpenGLES;
    else
        return false;
    return true;
}
} // namespace

int texture(const Args& args) {
    jbx_test::CpuAdapter adapter;
    uint32_t format, w, h, mips;
    if (args.size() != 8 || args[0] != "--adapter" || !parse_adapter(args[1], adapter) ||
        !parse_u32(args[2], format) || !parse_u32(args[3], w) || !parse_u32(args[4], h) ||
        !parse_u32(args[5], mips))
        return usage();
    std::vector<uint8_t> in;
    if (!read_file(args[6], in))
        return kRefused;

    jbx_test::select_cpu_adapter(adapter);
    jbx_test::HeadlessDevice gpu;
    if (!gpu.create(adapter)) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return kRefused;
    }
    g_uploads = Uploads{gpu.queue.Get()};
    set_texture_device({gpu.device.Get(), TextureCaps{}, WGPUTextureFormat_BGRA8Unorm, write_now,
                        WGPUTextureUsage_CopySrc});
    int result = kRefused;
    if (const TextureHandle t =
            new_static_texture_2d(w, h, mips, format, {in.data(), in.size()}, false, "probe")) {
        std::vector<uint8_t> out;
        for (uint32_t level = 0; level < t->mipCount; ++level) {
            const std::vector<uint8_t> bytes =
                read_texture_level(gpu.device.Get(), gpu.queue.Get(), *t, level,
                                   [&](WGPUFuture f) { return gpu.wait(f); });
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        gpu.flush();
        for (const std::string& e : gpu.errors)
            fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
        if (gpu.errors.empty() && write_file(args[7], out.data(), out.size())) {
            printf("format=%s mips=%u uploads=%u consumed=%llu\n",
                   webgpu_format_name(static_cast<WGPUTextureFormat>(t->format)).c_str(),
                   t->mipCount, g_uploads.count, static_cast<unsigned long long>(g_uploads.bytes));
            result = kDone;
        }
    }
    reset_texture_device();
    return result;
}

} // namespace gxprobe
