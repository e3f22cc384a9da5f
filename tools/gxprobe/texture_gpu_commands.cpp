// The GPU texture command: texture --adapter sv|gl FMT W H MIPS IN OUT.
//
// The texture is made in a real frame on a headless device of the chosen CPU adapter;
// its level uploads go through the frame's upload queue, which the render worker copies.
#include "graphics/frame/frame_pushes.h"
#include "graphics/gx_back/texture_objects.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"
#include "tools/gxprobe/texture_readback.h"

#include <cstdio>

namespace gxprobe {
namespace {
using namespace prism::gfx;

struct Uploads {
    uint32_t count = 0;
    uint64_t bytes = 0;
};
Uploads g_uploads;

void count_upload(const void* data, uint32_t bytes_per_row, uint32_t rows,
                  TexelCopyTexture&& destination, const Extent3D& extent) {
    ++g_uploads.count;
    g_uploads.bytes += uint64_t{bytes_per_row} * rows;
    queue_texture_upload(data, bytes_per_row, rows, std::move(destination), extent);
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

    HeadlessFrames frames;
    if (!frames.start(adapter)) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return kRefused;
    }
    jbx_test::HeadlessDevice& gpu = frames.gpu;
    g_uploads = Uploads{};
    TextureDevice device = default_texture_device();
    device.upload = count_upload;
    device.static_usage_extra = WGPUTextureUsage_CopySrc;
    set_texture_device(device);
    TextureHandle made;
    frames.frame([&] {
        made = new_static_texture_2d(w, h, mips, format, {in.data(), in.size()}, false, "probe");
    });
    frames.stop();
    int result = kRefused;
    if (const TextureHandle t = made) {
        std::vector<uint8_t> out;
        bool read = true;
        for (uint32_t level = 0; level < t->mipCount && read; ++level) {
            const std::vector<uint8_t> bytes =
                read_texture_level(gpu.device.Get(), gpu.queue.Get(), *t, level,
                                   [&](WGPUFuture f) { return gpu.wait(f); });
            read = !bytes.empty();
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        if (!read)
            fprintf(stderr, "gxprobe: the texture could not be read back\n");
        gpu.flush();
        for (const std::string& e : gpu.errors)
            fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
        if (read && gpu.errors.empty() && write_file(args[7], out.data(), out.size())) {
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
