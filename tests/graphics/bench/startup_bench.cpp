// Cold start of the graphics layer against a raw WebGPU bring-up, on both CPU adapters,
// in windows on the bench's own Xvfb. Each measurement is a fresh process (drivers,
// shader compilers and caches start cold, as the program's do): the layer from the call
// of prism_initialize to its first presented frame with an empty cache folder (and again
// on that folder, with the pipelines the first start stored); the raw
// bring-up from the instance through adapter, device and surface to one cleared present.
// The window the raw bring-up presents into is made before its clock starts.
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu/gpu.h"
#include "graphics/log.h"
#include "graphics/prism.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using jbx_test::CpuAdapter;

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 960;
constexpr int kRuns = 3;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CpuAdapter adapter_named(const std::string& name) {
    return name == "llvmpipe" ? CpuAdapter::OpenGLES : CpuAdapter::Vulkan;
}

int layer_start(CpuAdapter adapter, const std::string& dir) {
    jbx_test::select_cpu_adapter(adapter);
    prism::set_log_level(3);
    prism_init_config config{};
    config.app_name = "startup_bench";
    config.config_dir = config.cache_dir = dir.c_str();
    config.backend = adapter == CpuAdapter::Vulkan ? 4 : 6;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = kWidth;
    config.window_height = kHeight;
    prism_init_info info{};
    const auto start = Clock::now();
    prism_initialize(&info, 0, nullptr, &config);
    if (!info.window)
        return 1;
    for (int frame = 0; frame < 100 && prism::present::present_count() == 0; ++frame) {
        prism_update();
        if (prism_begin_frame())
            prism_end_frame();
        prism::gfx::render_worker::sync();
    }
    const double ms = ms_since(start);
    const bool presented = prism::present::present_count() > 0;
    prism_shutdown();
    if (!presented)
        return 1;
    std::printf("RESULT %.2f\n", ms);
    return 0;
}

int raw_start(CpuAdapter adapter) {
    jbx_test::select_cpu_adapter(adapter);
    if (!SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return 1;
    SDL_PropertiesID props = SDL_CreateProperties();
    SDL_SetStringProperty(props, "SDL.window.create.title", "startup_bench raw");
    SDL_SetNumberProperty(props, "SDL.window.create.width", kWidth);
    SDL_SetNumberProperty(props, "SDL.window.create.height", kHeight);
    SDL_SetBooleanProperty(props, "SDL.window.create.external_graphics_context", true);
    SDL_Window* window = SDL_CreateWindowWithProperties(props);
    SDL_DestroyProperties(props);
    if (!window)
        return 1;
    const auto source = prism::gpu::surface_source_from_window(window);
    if (!source)
        return 1;

    const auto start = Clock::now();
    WGPUInstanceDescriptor id = WGPU_INSTANCE_DESCRIPTOR_INIT;
    id.capabilities.timedWaitAnyEnable = true;
    auto instance = wgpu::Instance::Acquire(wgpuCreateInstance(&id));
    WGPUSurfaceDescriptor sd = WGPU_SURFACE_DESCRIPTOR_INIT;
    sd.nextInChain = source.get();
    auto surface = wgpu::Surface::Acquire(wgpuInstanceCreateSurface(instance.Get(), &sd));
    if (!surface)
        return 1;

    wgpu::Adapter gpu_adapter;
    WGPURequestAdapterOptions options = WGPU_REQUEST_ADAPTER_OPTIONS_INIT;
    options.featureLevel = WGPUFeatureLevel_Compatibility;
    options.backendType = jbx_test::cpu_adapter_backend(adapter);
    options.compatibleSurface = surface.Get();
    WGPURequestAdapterCallbackInfo ac = WGPU_REQUEST_ADAPTER_CALLBACK_INFO_INIT;
    ac.mode = WGPUCallbackMode_WaitAnyOnly;
    ac.callback = [](WGPURequestAdapterStatus status, WGPUAdapter a, WGPUStringView, void* u1,
                     void*) {
        if (status == WGPURequestAdapterStatus_Success)
            *static_cast<wgpu::Adapter*>(u1) = wgpu::Adapter::Acquire(a);
    };
    ac.userdata1 = &gpu_adapter;
    WGPUFutureWaitInfo wait{wgpuInstanceRequestAdapter(instance.Get(), &options, ac), false};
    if (wgpuInstanceWaitAny(instance.Get(), 1, &wait, 10'000'000'000ull) !=
            WGPUWaitStatus_Success ||
        !gpu_adapter)
        return 1;

    wgpu::Device device;
    WGPUDeviceDescriptor dd = WGPU_DEVICE_DESCRIPTOR_INIT;
    WGPURequestDeviceCallbackInfo dc = WGPU_REQUEST_DEVICE_CALLBACK_INFO_INIT;
    dc.mode = WGPUCallbackMode_WaitAnyOnly;
    dc.callback = [](WGPURequestDeviceStatus status, WGPUDevice d, WGPUStringView, void* u1,
                     void*) {
        if (status == WGPURequestDeviceStatus_Success)
            *static_cast<wgpu::Device*>(u1) = wgpu::Device::Acquire(d);
    };
    dc.userdata1 = &device;
    wait = {wgpuAdapterRequestDevice(gpu_adapter.Get(), &dd, dc), false};
    if (wgpuInstanceWaitAny(instance.Get(), 1, &wait, 10'000'000'000ull) !=
            WGPUWaitStatus_Success ||
        !device)
        return 1;

    WGPUSurfaceCapabilities caps = WGPU_SURFACE_CAPABILITIES_INIT;
    if (wgpuSurfaceGetCapabilities(surface.Get(), gpu_adapter.Get(), &caps) != WGPUStatus_Success ||
        !caps.formatCount)
        return 1;
    WGPUSurfaceConfiguration sc = WGPU_SURFACE_CONFIGURATION_INIT;
    sc.device = device.Get();
    sc.format = caps.formats[0];
    sc.usage = WGPUTextureUsage_RenderAttachment;
    sc.width = kWidth;
    sc.height = kHeight;
    sc.presentMode = WGPUPresentMode_Fifo;
    sc.alphaMode = caps.alphaModes[0];
    wgpuSurfaceConfigure(surface.Get(), &sc);
    wgpuSurfaceCapabilitiesFreeMembers(caps);

    WGPUSurfaceTexture current = WGPU_SURFACE_TEXTURE_INIT;
    wgpuSurfaceGetCurrentTexture(surface.Get(), &current);
    auto texture = wgpu::Texture::Acquire(current.texture);
    if (!texture)
        return 1;
    auto view = wgpu::TextureView::Acquire(wgpuTextureCreateView(texture.Get(), nullptr));
    WGPUCommandEncoderDescriptor ed = WGPU_COMMAND_ENCODER_DESCRIPTOR_INIT;
    auto encoder = wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device.Get(), &ed));
    WGPURenderPassColorAttachment color = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
    color.view = view.Get();
    color.loadOp = WGPULoadOp_Clear;
    color.storeOp = WGPUStoreOp_Store;
    color.clearValue = {0.2, 0.4, 0.6, 1};
    WGPURenderPassDescriptor rd = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
    rd.colorAttachmentCount = 1;
    rd.colorAttachments = &color;
    auto pass =
        wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder.Get(), &rd));
    wgpuRenderPassEncoderEnd(pass.Get());
    WGPUCommandBufferDescriptor cd = WGPU_COMMAND_BUFFER_DESCRIPTOR_INIT;
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), &cd));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(wgpuDeviceGetQueue(device.Get()), 1, &list);
    wgpuSurfacePresent(surface.Get());
    const double ms = ms_since(start);

    std::printf("RESULT %.2f\n", ms);
    std::fflush(stdout);
    // The surface goes before the device it was configured with, the window last.
    commands = nullptr;
    pass = nullptr;
    encoder = nullptr;
    view = nullptr;
    texture = nullptr;
    wgpuSurfaceUnconfigure(surface.Get());
    surface = nullptr;
    device = nullptr;
    gpu_adapter = nullptr;
    instance = nullptr;
    SDL_DestroyWindow(window);
    return 0;
}

// Runs this program again with the arguments; the child's figure in ms, or < 0.
double child(const std::string& self, const std::string& args) {
    const std::string cmd = "'" + self + "' " + args;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char line[256];
    double ms = -1;
    while (std::fgets(line, sizeof line, p)) {
        double v = 0;
        if (std::sscanf(line, "RESULT %lf", &v) == 1)
            ms = v;
    }
    return pclose(p) == 0 ? ms : -1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--layer") == 0)
        return layer_start(adapter_named(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--raw") == 0)
        return raw_start(adapter_named(argv[2]));

    const std::string display = xvfb_display();
    if (display.empty()) {
        std::fprintf(stderr, "startup_bench: Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const std::string self = fs::canonical("/proc/self/exe").string();
    char pattern[] = "/tmp/startup_bench.XXXXXX";
    const char* root = mkdtemp(pattern);
    if (!root)
        return 1;
    int failures = 0;
    for (const char* name : {"swiftshader", "llvmpipe"}) {
        std::vector<double> layer, raw, stored;
        for (int run = 0; run < kRuns; ++run) {
            // Every layer start gets a cache folder of its own, empty; a second start on
            // it finds the first one's pipelines stored and builds the first frames' ones
            // before its first frame.
            const fs::path dir = fs::path(root) / (std::string(name) + std::to_string(run));
            fs::create_directories(dir);
            const std::string layer_args =
                std::string("--layer ") + name + " '" + dir.string() + "'";
            const double r = child(self, std::string("--raw ") + name);
            const double l = child(self, layer_args);
            const double again = child(self, layer_args);
            if (r >= 0)
                raw.push_back(r);
            if (l >= 0)
                layer.push_back(l);
            if (again >= 0)
                stored.push_back(again);
        }
        if (layer.empty() || raw.empty()) {
            std::printf("cold start to first present (%s): failed\n", name);
            ++failures;
            continue;
        }
        std::printf("cold start to first present (%s): %.1f ms; raw WebGPU bring-up %.1f ms\n",
                    name, median(layer), median(raw));
        std::printf("start with the stored pipelines (%s): %.1f ms\n", name, median(stored));
    }
    std::printf("(median of %d fresh processes each; %ux%u window; goal: under 1000 ms)\n", kRuns,
                kWidth, kHeight);
    fs::remove_all(root);
    return failures ? 1 : 0;
}
