// Ambient occlusion's cost on the SwiftShader device at 1280 x 720: the frame of the
// test scene with one camera's AO against the same frame without, in wall time per frame
// (the CPU adapter's work is the GPU's), and the passes' timing zones when the device
// measures timestamps. Goal: AO adds at most 1.5 times the frame's own time.
#include "features/ao/ao_passes.h"
#include "tests/features/ao/ao_scene.h"

#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/frame_recording.h"
#include "graphics/frame/render_worker.h"
#include "graphics/webgpu/gpu_prof.h"
#include "runtime/config/enhancements.h"
#include "tests/graphics/cpu_adapter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace gfx = prism::gfx;
namespace prof = prism::webgpu::gpu_prof;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 720;
constexpr int kWarmUp = 3, kFrames = 12;

wgpu::Texture target(WGPUDevice device, WGPUTextureFormat format, WGPUTextureUsage usage) {
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.size = {kWidth, kHeight, 1};
    td.format = format;
    td.usage = usage;
    return wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
}

wgpu::TextureView view(const wgpu::Texture& t) {
    return wgpu::TextureView::Acquire(wgpuTextureCreateView(t.Get(), nullptr));
}

// The median wall time of one frame in ms, the scene drawn and `cameras` AO passes.
double frame_ms(uint64_t scene, int cameras) {
    std::vector<double> ms;
    for (int i = 0; i < kWarmUp + kFrames; ++i) {
        const auto t0 = Clock::now();
        if (!gfx::begin_frame())
            return -1;
        jbx_ao_begin_frame();
        gfx::push_custom_draw(scene, nullptr, 0);
        for (int c = 0; c < cameras; ++c)
            jbx_ao_encode_frame(ao_scene_camera());
        gfx::finish();
        gfx::end_frame({});
        gfx::render_worker::sync();
        if (i >= kWarmUp)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main() {
    setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1);
    jbx_enh_reset();
    jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
    jbx_test::HeadlessDevice gpu;
    if (!gpu.create(jbx_test::CpuAdapter::Vulkan, nullptr, nullptr, true)) {
        fprintf(stderr, "bench_ao: no SwiftShader device\n");
        return 1;
    }
    gfx::FrameDevice device;
    device.instance = gpu.instance;
    device.device = gpu.device;
    device.queue = gpu.queue;
    device.backend_type = WGPUBackendType_Vulkan;
    const auto usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc |
                       WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
    const wgpu::Texture color = target(gpu.device.Get(), WGPUTextureFormat_RGBA8Unorm, usage);
    const wgpu::Texture depth =
        target(gpu.device.Get(), WGPUTextureFormat_Depth32Float,
               WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_TextureBinding);
    device.targets.color_texture = color;
    device.targets.color_view = view(color);
    device.targets.depth_view = view(depth);
    device.targets.width = kWidth;
    device.targets.height = kHeight;
    gfx::initialize_with(device);
    gfx::recording().window.fb_width = kWidth;
    gfx::recording().window.fb_height = kHeight;
    prof::set_enabled(true);

    const uint64_t scene = ao_scene_register();
    const double off = frame_ms(scene, 0);
    const double on = frame_ms(scene, 1);
    printf("bench_ao: %ux%u on SwiftShader, median of %d frames\n", kWidth, kHeight, kFrames);
    printf("  frame without AO      %8.2f ms\n", off);
    printf("  frame with one camera %8.2f ms\n", on);
    printf("  AO per camera         %8.2f ms = %.2fx the frame's own (goal <= 1.50x)\n", on - off,
           off > 0 ? (on - off) / off : 0.0);
    prof::Snapshot snap{};
    prof::get_snapshot(&snap);
    if (snap.status == 2) {
        for (uint32_t i = 0; i < snap.passes; ++i)
            for (const char* zone : {"AO depth preparation", "GTAO", "AO blur X", "AO blur Y"})
                if (strcmp(snap.pass[i].name, zone) == 0)
                    printf("  zone %-20s %8.3f ms\n", zone, snap.pass[i].average_ms);
    } else {
        printf("  (the device gives no timestamps: zones not measured)\n");
    }
    jbx_ao_report();
    ao_scene_unregister(scene);
    gfx::shutdown();
    return 0;
}
