// The WebGPU device, adapter and surface for one backend.
#include "graphics/gpu/gpu.h"

#include "graphics/config.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/gfx.h"
#include "graphics/frame/present.h"
#include "graphics/frame/render_worker.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/gx_back/gx_back.h"
#include "graphics/log.h"
#include "graphics/webgpu/gpu_prof.h"
#include "graphics/webgpu/webgpu_names.h"
#include "graphics/window/window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace prism::gpu {
namespace {
constexpr LogModule Log("prism::gpu");
constexpr uint64_t kWaitNs = 5'000'000'000ull;

wgpu::Instance g_instance;
wgpu::Adapter g_adapter;
wgpu::Device g_device;
wgpu::Queue g_queue;
wgpu::Surface g_surface;
WGPUAdapterInfo g_adapter_info = WGPU_ADAPTER_INFO_INIT;
bool g_have_adapter_info;
WGPUSurfaceCapabilities g_caps = WGPU_SURFACE_CAPABILITIES_INIT;
bool g_have_caps;
WGPUBackendType g_backend_type = WGPUBackendType_Undefined;
GraphicsConfig g_config = [] {
    GraphicsConfig c{};
    c.surface.usage = WGPUTextureUsage_RenderAttachment;
    return c;
}();
float g_ssaa_scale = 1.0f;
uint32_t g_max_dim;
bool g_core_features, g_bc, g_astc, g_swizzle, g_timestamps;
std::atomic<bool> g_initialized;
// Set while shutdown releases the device: its loss then is our own doing.
std::atomic<bool> g_shutting_down;
bool g_surface_configured;
// What the render worker asked to be done with the surface (kept, released or dropped).
constexpr int kKeepSurface = 0, kReleaseSurface = 1, kDropSurface = 2;
std::atomic<int> g_surface_request{kKeepSurface};

void unconfigure() {
    if (g_surface && g_surface_configured)
        wgpuSurfaceUnconfigure(g_surface.Get());
    g_surface_configured = false;
}
RenderTexture g_color, g_resolve, g_depth, g_present;

void wait_worker() {
    gfx::render_worker::sync();
}

// Device work on this thread: it holds the context while it runs (the render worker or
// the pipeline cache's builder may be using the device). Before the frame pipeline
// knows the device nothing else runs, and what the library made current is let go.
struct DeviceWork {
    gfx::DeviceContextScope context;
    ~DeviceWork() {
        if (!gfx::frame_device().release_context)
            release_gl_context();
    }
};

std::string text(WGPUStringView s) {
    return std::string(webgpu::view(s).view());
}

// Waits for a future; the wait status.
WGPUWaitStatus wait(WGPUFuture future) {
    WGPUFutureWaitInfo info{future, false};
    return wgpuInstanceWaitAny(g_instance.Get(), 1, &info, kWaitNs);
}

WGPUBackendType map_backend(prism_backend backend) {
    switch (backend) {
    case 1:
        return WGPUBackendType_D3D11;
    case 2:
        return WGPUBackendType_D3D12;
    case 3:
        return WGPUBackendType_Metal;
    case 4:
        return WGPUBackendType_Vulkan;
    case 5:
        return WGPUBackendType_OpenGL;
    case 6:
        return WGPUBackendType_OpenGLES;
    case 7:
        return WGPUBackendType_WebGPU;
    default:
        return WGPUBackendType_Null;
    }
}

const char* yes_no(bool b) {
    return b ? "true" : "false";
}

const char* shown(WGPUStringView s, std::string& keep) {
    keep = text(s);
    if (keep.empty())
        keep = "Unknown";
    return keep.c_str();
}

// A window of a video driver without native windows (SDL's offscreen and dummy drivers,
// a server without a display) has nothing to present into: the null backend, which shows
// nothing anyway, then draws without a surface.
bool g_headless = false;

bool create_surface(bool null_backend) {
    SDL_Window* window = window::get_sdl_window();
    if (!window) {
        Log.error("Failed to create surface: no window");
        return false;
    }
    std::shared_ptr<WGPUChainedStruct> source = surface_source_from_window(window);
    g_headless = !source && null_backend;
    if (g_headless) {
        unconfigure();
        g_surface = nullptr;
        Log.info("The window has no native surface: the null backend draws without presenting");
        return true;
    }
    if (!source) {
        Log.error("Failed to create surface descriptor for current window");
        return false;
    }
    unconfigure();
    g_surface = nullptr;
    WGPUSurfaceDescriptor desc = WGPU_SURFACE_DESCRIPTOR_INIT;
    desc.nextInChain = source.get();
    desc.label = {"Surface", WGPU_STRLEN};
    g_surface = wgpu::Surface::Acquire(wgpuInstanceCreateSurface(g_instance.Get(), &desc));
    if (!g_surface) {
        Log.error("Failed to create surface");
        return false;
    }
    return true;
}

struct AdapterRequest {
    bool ran = false;
    WGPURequestAdapterStatus status{};
    std::string message;
};

bool request_adapter(WGPUBackendType backend) {
    WGPURequestAdapterOptions options = WGPU_REQUEST_ADAPTER_OPTIONS_INIT;
    options.featureLevel = WGPUFeatureLevel_Compatibility;
    options.powerPreference = WGPUPowerPreference_HighPerformance;
    options.forceFallbackAdapter = false;
    options.backendType = backend;
    options.compatibleSurface = g_surface.Get();
    Log.info("Requesting adapter\n  Feature level: {}\n  Power preference: {}\n  Backend: {}\n  "
             "Compatible surface: {}",
             webgpu::feature_level_name(options.featureLevel),
             webgpu::power_preference_name(options.powerPreference),
             webgpu::backend_type_name(backend), yes_no(options.compatibleSurface != nullptr));
    AdapterRequest req;
    g_adapter = nullptr;
    WGPURequestAdapterCallbackInfo cb = WGPU_REQUEST_ADAPTER_CALLBACK_INFO_INIT;
    cb.mode = WGPUCallbackMode_WaitAnyOnly;
    cb.callback = [](WGPURequestAdapterStatus status, WGPUAdapter adapter, WGPUStringView message,
                     void* u1, void*) {
        auto* r = static_cast<AdapterRequest*>(u1);
        r->ran = true;
        r->status = status;
        r->message = text(message);
        if (status == WGPURequestAdapterStatus_Success) {
            g_adapter = wgpu::Adapter::Acquire(adapter);
        } else if (status == WGPURequestAdapterStatus_Unavailable) {
            // A backend this system lacks is the start-up's next try, not an error.
            if (adapter)
                wgpuAdapterRelease(adapter);
        } else {
            Log.warn("Adapter request failed: {}: {}", webgpu::request_adapter_status_name(status),
                     r->message);
            if (adapter)
                wgpuAdapterRelease(adapter);
        }
    };
    cb.userdata1 = &req;
    WGPUWaitStatus ws = wait(wgpuInstanceRequestAdapter(g_instance.Get(), &options, cb));
    if (ws != WGPUWaitStatus_Success) {
        if (!req.ran)
            Log.error("Failed to create adapter: wait status {}, request callback did not complete",
                      webgpu::wait_status_name(ws));
        else
            Log.error("Failed to create adapter: wait status {}, request status {}, message: {}",
                      webgpu::wait_status_name(ws), webgpu::request_adapter_status_name(req.status),
                      req.message);
        return false;
    }
    if (!g_adapter) {
        if (!req.ran)
            Log.error("Failed to create adapter: request callback did not complete");
        else if (req.status == WGPURequestAdapterStatus_Unavailable)
            Log.info("Backend {} is not available on this system: {}",
                     webgpu::backend_type_name(backend), req.message);
        else
            Log.error("Failed to create adapter: request status {}, message: {}",
                      webgpu::request_adapter_status_name(req.status), req.message);
        return false;
    }
    return true;
}

// Shader modules are made on the pipeline cache's build thread while the main thread
// makes textures and the worker encodes: the device must lock itself.
bool keep_feature(WGPUFeatureName f) {
    // The main thread, the render worker and the pipeline build thread all call the
    // device at once; without implicit synchronization Dawn's device is not safe for that.
    return f == WGPUFeatureName_ImplicitDeviceSynchronization ||
           f == WGPUFeatureName_CoreFeaturesAndLimits ||
           f == WGPUFeatureName_TextureCompressionBC ||
           f == WGPUFeatureName_TextureCompressionASTC || f == WGPUFeatureName_TimestampQuery;
}

bool request_device(const RequiredLimits& limits, const std::vector<WGPUFeatureName>& features) {
    WGPUDawnCacheDeviceDescriptor cache = WGPU_DAWN_CACHE_DEVICE_DESCRIPTOR_INIT;
    cache.loadDataFunction = gpu::cache::load_data;
    cache.storeDataFunction = gpu::cache::store_data;
    WGPUDawnTogglesDescriptor toggles = device_toggles();
    toggles.chain.next = &cache.chain;

    RequiredLimits required = limits;
    required.limits.nextInChain = &required.compat.chain;
    WGPUDeviceDescriptor desc = WGPU_DEVICE_DESCRIPTOR_INIT;
    desc.nextInChain = &toggles.chain;
    desc.requiredFeatureCount = features.size();
    desc.requiredFeatures = features.data();
    desc.requiredLimits = &required.limits;
    desc.deviceLostCallbackInfo.mode = WGPUCallbackMode_AllowSpontaneous;
    desc.deviceLostCallbackInfo.callback = [](WGPUDevice const*, WGPUDeviceLostReason reason,
                                              WGPUStringView message, void*,
                                              void*) { on_device_lost(reason, message); };
    desc.uncapturedErrorCallbackInfo.callback = [](WGPUDevice const*, WGPUErrorType type,
                                                   WGPUStringView message, void*,
                                                   void*) { on_uncaptured_error(type, message); };
    g_device = nullptr;
    WGPURequestDeviceCallbackInfo cb = WGPU_REQUEST_DEVICE_CALLBACK_INFO_INIT;
    cb.mode = WGPUCallbackMode_WaitAnyOnly;
    cb.callback = [](WGPURequestDeviceStatus status, WGPUDevice device, WGPUStringView message,
                     void*, void*) {
        if (status == WGPURequestDeviceStatus_Success)
            g_device = wgpu::Device::Acquire(device);
        else
            Log.warn("Device request failed: {}", message);
    };
    WGPUWaitStatus ws = wait(wgpuAdapterRequestDevice(g_adapter.Get(), &desc, cb));
    if (ws != WGPUWaitStatus_Success) {
        Log.error("Failed to create device: {}", webgpu::wait_status_name(ws));
        return false;
    }
    return static_cast<bool>(g_device);
}

void release_texture(RenderTexture& t) {
    t = RenderTexture{};
}
} // namespace

WGPUDawnTogglesDescriptor device_toggles() {
    // Buffers mapped at creation are the staging ring's and the uploads': every byte a
    // draw or a texture takes from them is written first, so the library's zeroing of
    // each new one (4 MiB and more once a frame has loaded textures) only faults memory in.
    static const char* const kEnabled[] = {"use_dxc",
                                           "skip_validation",
                                           "disable_robustness",
                                           "use_user_defined_labels_in_backend",
                                           "allow_unsafe_apis",
                                           "disable_symbol_renaming",
                                           "enable_immediate_error_handling",
                                           "gl_allow_context_on_multi_threads",
                                           "disable_lazy_clear_for_mapped_at_creation_buffer"};
    static const char* const kDisabled[] = {"timestamp_quantization"};
    WGPUDawnTogglesDescriptor toggles = WGPU_DAWN_TOGGLES_DESCRIPTOR_INIT;
    toggles.enabledToggleCount = std::size(kEnabled);
    toggles.enabledToggles = kEnabled;
    toggles.disabledToggleCount = std::size(kDisabled);
    toggles.disabledToggles = kDisabled;
    return toggles;
}

WGPUTextureFormat choose_surface_format(std::span<const WGPUTextureFormat> offered) {
    for (WGPUTextureFormat f : offered) {
        switch (f) {
        case WGPUTextureFormat_RGBA8Unorm:
        case WGPUTextureFormat_RGBA8UnormSrgb:
            return WGPUTextureFormat_RGBA8Unorm;
        case WGPUTextureFormat_BGRA8Unorm:
        case WGPUTextureFormat_BGRA8UnormSrgb:
            return WGPUTextureFormat_BGRA8Unorm;
        default:
            break;
        }
    }
    return offered.empty() ? WGPUTextureFormat_Undefined : offered.front();
}

WGPUPresentMode choose_present_mode(std::span<const WGPUPresentMode> offered, bool vsync,
                                    WGPUBackendType backend) {
    auto has = [&](WGPUPresentMode m) {
        return std::find(offered.begin(), offered.end(), m) != offered.end();
    };
    if (vsync)
        return has(WGPUPresentMode_FifoRelaxed) ? WGPUPresentMode_FifoRelaxed
                                                : WGPUPresentMode_Fifo;
    if (has(WGPUPresentMode_Immediate))
        return WGPUPresentMode_Immediate;
    if (backend != WGPUBackendType_Metal && has(WGPUPresentMode_Mailbox))
        return WGPUPresentMode_Mailbox;
    return WGPUPresentMode_Fifo;
}

RequiredLimits required_limits(const WGPULimits& adapter) {
    RequiredLimits r{WGPU_LIMITS_INIT, WGPU_COMPATIBILITY_MODE_LIMITS_INIT};
    auto or_undefined = [](uint32_t v) { return v == 0 ? WGPU_LIMIT_U32_UNDEFINED : v; };
    r.limits.maxTextureDimension1D = or_undefined(adapter.maxTextureDimension1D);
    r.limits.maxTextureDimension2D = or_undefined(adapter.maxTextureDimension2D);
    r.limits.maxTextureDimension3D = or_undefined(adapter.maxTextureDimension3D);
    r.limits.maxTextureArrayLayers = or_undefined(adapter.maxTextureArrayLayers);
    r.limits.maxStorageBuffersPerShaderStage = 2;
    r.limits.minUniformBufferOffsetAlignment =
        std::max(64u, adapter.minUniformBufferOffsetAlignment);
    r.limits.minStorageBufferOffsetAlignment =
        std::max(16u, adapter.minStorageBufferOffsetAlignment);
    r.compat.maxStorageBuffersInVertexStage = 2;
    r.compat.maxStorageTexturesInVertexStage = WGPU_LIMIT_U32_UNDEFINED;
    r.compat.maxStorageBuffersInFragmentStage = 2;
    r.compat.maxStorageTexturesInFragmentStage = WGPU_LIMIT_U32_UNDEFINED;
    return r;
}

TargetSize supersampled_size(uint32_t width, uint32_t height, float scale, uint32_t max_dim) {
    if (!(scale > 1.0f))
        return {width, height};
    double factor = scale;
    if (max_dim) {
        uint32_t side = std::max(width, height);
        if (side > 0 && factor * side > max_dim)
            factor = double(max_dim) / side;
    }
    if (!(factor > 1.0))
        return {width, height};
    auto side = [&](uint32_t v) {
        double r = std::round(double(v) * factor);
        if (r < 1)
            r = 1;
        if (max_dim && r > max_dim)
            r = max_dim;
        return static_cast<uint32_t>(r);
    };
    return {side(width), side(height)};
}

void on_uncaptured_error(uint32_t type, WGPUStringView message) {
    if (g_initialized.load())
        Log.fatal("WebGPU error {}: {}", type, message);
    Log.warn("WebGPU error {}: {}", type, message);
}

void on_device_lost(WGPUDeviceLostReason reason, WGPUStringView message) {
    const bool released = reason == WGPUDeviceLostReason_Destroyed ||
                          reason == WGPUDeviceLostReason_CallbackCancelled;
    if (released && g_shutting_down.load()) {
        Log.debug("Device released at shutdown: {}", message);
        return;
    }
    if (g_initialized.load())
        Log.fatal("Device lost: {}", message);
    Log.warn("Device lost: {}", message);
}

bool initialize(prism_backend backend, bool allow_cpu_adapter) {
    if (!g_instance) {
        Log.info("Creating WebGPU instance");
        WGPUInstanceDescriptor desc = WGPU_INSTANCE_DESCRIPTOR_INIT;
        desc.capabilities.timedWaitAnyEnable = true;
        g_instance = wgpu::Instance::Acquire(wgpuCreateInstance(&desc));
        if (!g_instance) {
            Log.error("Failed to create WebGPU instance");
            return false;
        }
    }
    WGPUBackendType type = map_backend(backend);
    bool explicit_backend = type != WGPUBackendType_Null;
    Log.info("Attempting to initialize {}", webgpu::backend_type_name(type));
    if (!create_surface(type == WGPUBackendType_Null))
        return false;
    if (!request_adapter(type))
        return false;

    if (g_have_adapter_info)
        wgpuAdapterInfoFreeMembers(g_adapter_info);
    g_adapter_info = WGPU_ADAPTER_INFO_INIT;
    g_have_adapter_info =
        wgpuAdapterGetInfo(g_adapter.Get(), &g_adapter_info) == WGPUStatus_Success;
    std::string device_name, description;
    shown(g_adapter_info.device, device_name);
    shown(g_adapter_info.description, description);
    if (g_adapter_info.adapterType == WGPUAdapterType_CPU && !allow_cpu_adapter &&
        explicit_backend) {
        Log.warn("Ignoring CPU adapter: {}", device_name);
        g_adapter = nullptr;
        return false;
    }
    g_backend_type = g_adapter_info.backendType;
    if (g_adapter_info.adapterType == WGPUAdapterType_CPU)
        keep_large_scratch_out_of_the_heap();
    Log.info("Graphics adapter information\n  API: {}\n  Device: {} ({})\n  Driver: {}",
             webgpu::backend_type_name(g_backend_type), device_name,
             webgpu::adapter_type_name(g_adapter_info.adapterType), description);

    WGPULimits supported = WGPU_LIMITS_INIT;
    wgpuAdapterGetLimits(g_adapter.Get(), &supported);
    RequiredLimits limits = required_limits(supported);
    g_max_dim = supported.maxTextureDimension2D;
    Log.info("Using limits:\n  maxTextureDimension1D: {}\n  maxTextureDimension2D: {}\n  "
             "maxTextureDimension3D: {}\n  maxTextureArrayLayers: {}\n  "
             "maxStorageBuffersPerShaderStage: {}\n  minUniformBufferOffsetAlignment: {}\n  "
             "minStorageBufferOffsetAlignment: {}",
             limits.limits.maxTextureDimension1D, limits.limits.maxTextureDimension2D,
             limits.limits.maxTextureDimension3D, limits.limits.maxTextureArrayLayers,
             limits.limits.maxStorageBuffersPerShaderStage,
             limits.limits.minUniformBufferOffsetAlignment,
             limits.limits.minStorageBufferOffsetAlignment);

    g_core_features = g_bc = g_astc = g_swizzle = g_timestamps = false;
    WGPUSupportedFeatures offered = WGPU_SUPPORTED_FEATURES_INIT;
    wgpuAdapterGetFeatures(g_adapter.Get(), &offered);
    std::vector<WGPUFeatureName> features;
    std::string names;
    for (size_t i = 0; i < offered.featureCount; ++i) {
        WGPUFeatureName f = offered.features[i];
        if (!keep_feature(f))
            continue;
        features.push_back(f);
        names += "\n  ";
        names += webgpu::feature_name(f);
        g_core_features |= f == WGPUFeatureName_CoreFeaturesAndLimits;
        g_bc |= f == WGPUFeatureName_TextureCompressionBC;
        g_astc |= f == WGPUFeatureName_TextureCompressionASTC;
        g_timestamps |= f == WGPUFeatureName_TimestampQuery;
    }
    wgpuSupportedFeaturesFreeMembers(offered);
    Log.info("Enabling features: {}", names);

    if (!request_device(limits, features))
        return false;

    WGPULoggingCallbackInfo logging = WGPU_LOGGING_CALLBACK_INFO_INIT;
    logging.callback = [](WGPULoggingType type, WGPUStringView message, void*, void*) {
        uint32_t level = type >= 1 && type <= 4 ? uint32_t(type) - 1 : uint32_t(LOG_FATAL);
        Log.report(level, "WebGPU message: {}", message);
    };
    wgpuDeviceSetLoggingCallback(g_device.Get(), logging);
    g_queue = wgpu::Queue::Acquire(wgpuDeviceGetQueue(g_device.Get()));

    if (g_have_caps)
        wgpuSurfaceCapabilitiesFreeMembers(g_caps);
    g_have_caps = false;
    g_caps = WGPU_SURFACE_CAPABILITIES_INIT;
    // Without a surface the targets take the format a surface would most likely offer.
    static WGPUTextureFormat kHeadlessFormat = WGPUTextureFormat_BGRA8Unorm;
    static WGPUPresentMode kHeadlessMode = WGPUPresentMode_Fifo;
    static WGPUCompositeAlphaMode kHeadlessAlpha = WGPUCompositeAlphaMode_Opaque;
    if (g_headless) {
        g_caps.usages = WGPUTextureUsage_RenderAttachment;
        g_caps.formatCount = 1;
        g_caps.formats = &kHeadlessFormat;
        g_caps.presentModeCount = 1;
        g_caps.presentModes = &kHeadlessMode;
        g_caps.alphaModeCount = 1;
        g_caps.alphaModes = &kHeadlessAlpha;
    }
    WGPUStatus caps = g_headless
                          ? WGPUStatus_Success
                          : wgpuSurfaceGetCapabilities(g_surface.Get(), g_adapter.Get(), &g_caps);
    g_have_caps = caps == WGPUStatus_Success && !g_headless;
    if (caps != WGPUStatus_Success) {
        Log.error("Failed to get surface capabilities: {}", webgpu::status_name(caps));
        return false;
    }
    if (g_caps.formatCount == 0) {
        Log.error("Surface has no formats");
        return false;
    }
    if (g_caps.presentModeCount == 0) {
        Log.error("Surface has no present modes");
        return false;
    }
    WGPUTextureFormat format =
        choose_surface_format({g_caps.formats, g_caps.formats + g_caps.formatCount});
    WGPUPresentMode mode =
        choose_present_mode({g_caps.presentModes, g_caps.presentModes + g_caps.presentModeCount},
                            config().vsync, g_backend_type);
    Log.info("Using surface format {}, present mode {}", webgpu::texture_format_name(format),
             webgpu::present_mode_name(mode));

    prism_window_size size = window::get_window_size();
    WGPUSurfaceConfiguration& sc = g_config.surface;
    sc = WGPU_SURFACE_CONFIGURATION_INIT;
    sc.device = g_device.Get();
    sc.format = format;
    sc.usage = WGPUTextureUsage_RenderAttachment;
    sc.width = static_cast<uint32_t>(size.native_fb_width);
    sc.height = static_cast<uint32_t>(size.native_fb_height);
    sc.alphaMode = WGPUCompositeAlphaMode_Auto;
    // Where the surface takes copies and ignores alpha, a frame that needs no resample is
    // copied onto it (the copy keeps the picture's alpha, the present shader writes 1).
    const bool opaque =
        std::find(g_caps.alphaModes, g_caps.alphaModes + g_caps.alphaModeCount,
                  WGPUCompositeAlphaMode_Opaque) != g_caps.alphaModes + g_caps.alphaModeCount;
    if ((g_caps.usages & WGPUTextureUsage_CopyDst) && opaque) {
        sc.usage |= WGPUTextureUsage_CopyDst;
        sc.alphaMode = WGPUCompositeAlphaMode_Opaque;
    }
    sc.presentMode = mode;
    g_config.depth_format = WGPUTextureFormat_Depth32Float;
    g_config.msaa_samples = config().msaa_samples;
    g_config.max_anisotropy = config().max_anisotropy;
    float factor = config().ssaa_factor;
    g_ssaa_scale = std::isfinite(factor) && factor > 1.0f ? factor : 1.0f;

    present::create_pipelines();
    webgpu::gpu_prof::initialize();
    wait_worker();
    resize_targets(size.fb_width, size.fb_height, size.native_fb_width, size.native_fb_height,
                   true);
    g_initialized = true;
    release_gl_context();
    return true;
}

bool configure_surface(bool recreate) {
    wait_worker();
    settle_surface();
    if (!g_instance || !g_device)
        return false;
    if (!window::is_usable()) {
        release_surface();
        return false;
    }
    DeviceWork work;
    if ((!recreate && (g_surface || g_headless)) ||
        create_surface(g_backend_type == WGPUBackendType_Null)) {
        uint32_t fbw = g_config.surface.width, fbh = g_config.surface.height;
        uint32_t sw = fbw, sh = fbh;
        if (window::get_sdl_window()) {
            prism_window_size size = window::get_window_size();
            fbw = size.fb_width;
            fbh = size.fb_height;
            sw = size.native_fb_width;
            sh = size.native_fb_height;
        }
        if (fbw && fbh)
            resize_targets(fbw, fbh, sw, sh, true);
        return true;
    }
    return false;
}

namespace {
// A window larger than the device's textures may be (a size lever, a very large display)
// would make the surface and the targets fail: both are clamped, and the present fits
// the picture into the window. Said once for each size.
void clamp_to_device(uint32_t* fb_width, uint32_t* fb_height, uint32_t* surface_width,
                     uint32_t* surface_height) {
    static uint64_t s_reported = 0;
    if (!g_max_dim ||
        std::max({*fb_width, *fb_height, *surface_width, *surface_height}) <= g_max_dim)
        return;
    uint64_t key = uint64_t(*surface_width) << 32 | *surface_height;
    if (key != s_reported) {
        s_reported = key;
        Log.warn("Window of {}x{} pixels exceeds the device's texture limit of {}; drawing at "
                 "{}x{}",
                 *surface_width, *surface_height, g_max_dim, std::min(*surface_width, g_max_dim),
                 std::min(*surface_height, g_max_dim));
    }
    for (uint32_t* side : {fb_width, fb_height, surface_width, surface_height})
        *side = std::min(*side, g_max_dim);
}
} // namespace

void resize_targets(uint32_t fb_width, uint32_t fb_height, uint32_t surface_width,
                    uint32_t surface_height, bool force) {
    if ((!g_surface && !g_headless) || !g_device || !fb_width || !fb_height || !surface_width ||
        !surface_height)
        return;
    DeviceWork work;
    clamp_to_device(&fb_width, &fb_height, &surface_width, &surface_height);
    TargetSize fb = supersampled_size(fb_width, fb_height, g_ssaa_scale, g_max_dim);
    WGPUSurfaceConfiguration& sc = g_config.surface;
    bool same_surface = sc.width == surface_width && sc.height == surface_height;
    if (same_surface && fb.width == g_color.width) {
        if (fb.height == g_color.height && !force)
            return;
        if (fb.height != g_color.height) {
            gx::shutdown();
            gfx::release_target_resources();
        }
    } else {
        gx::shutdown();
        gfx::release_target_resources();
    }
    sc.width = surface_width;
    sc.height = surface_height;
    sc.device = g_device.Get();
    if (g_surface) {
        wgpuSurfaceConfigure(g_surface.Get(), &sc);
        g_surface_configured = true;
    }
    g_color = create_render_texture(fb.width, fb.height, true);
    // Only a multisampled EFB resolves: without one the texture would be a frame's worth
    // of memory that nothing reads.
    g_resolve = g_config.msaa_samples > 1 ? create_render_texture(fb.width, fb.height, false)
                                          : RenderTexture();

    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = {"Depth texture", WGPU_STRLEN};
    td.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    td.dimension = WGPUTextureDimension_2D;
    td.size = {fb.width, fb.height, 1};
    td.format = g_config.depth_format;
    td.mipLevelCount = 1;
    td.sampleCount = std::max(1u, g_config.msaa_samples);
    RenderTexture depth;
    depth.texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(g_device.Get(), &td));
    WGPUTextureViewDescriptor vd = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
    vd.label = {"Depth texture view", WGPU_STRLEN};
    vd.dimension = WGPUTextureViewDimension_2D;
    depth.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(depth.texture.Get(), &vd));
    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.label = {"Depth sampler", WGPU_STRLEN};
    sd.magFilter = sd.minFilter = WGPUFilterMode_Linear;
    sd.mipmapFilter = WGPUMipmapFilterMode_Linear;
    sd.lodMaxClamp = 1000.0f;
    depth.sampler = wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(g_device.Get(), &sd));
    depth.width = fb.width;
    depth.height = fb.height;
    depth.format = g_config.depth_format;
    g_depth = std::move(depth);
}

RenderTexture create_render_texture(uint32_t width, uint32_t height, bool multisampled) {
    WGPUTextureFormat format = g_config.surface.format;
    if (!width || !height)
        Log.fatal("Invalid render texture size! {}x{}, multisampled {}, format {}", width, height,
                  multisampled, webgpu::texture_format_name(format));
    RenderTexture t;
    WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
    td.label = {"Render texture", WGPU_STRLEN};
    td.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_CopyDst |
               WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    td.dimension = WGPUTextureDimension_2D;
    td.size = {width, height, 1};
    td.format = format;
    td.mipLevelCount = 1;
    td.sampleCount = multisampled ? std::max(1u, g_config.msaa_samples) : 1;
    t.texture = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(g_device.Get(), &td));
    WGPUTextureViewDescriptor vd = WGPU_TEXTURE_VIEW_DESCRIPTOR_INIT;
    vd.dimension = WGPUTextureViewDimension_2D;
    t.view = wgpu::TextureView::Acquire(wgpuTextureCreateView(t.texture.Get(), &vd));
    // One level: a linear mip filter changes no texel but makes a CPU adapter filter twice.
    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.magFilter = sd.minFilter = WGPUFilterMode_Linear;
    sd.mipmapFilter = WGPUMipmapFilterMode_Nearest;
    sd.lodMaxClamp = 1000.0f;
    t.sampler = wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(g_device.Get(), &sd));
    t.width = width;
    t.height = height;
    t.format = format;
    return t;
}

void release_surface() {
    if (gfx::render_worker::is_worker_thread()) {
        int none = kKeepSurface;
        g_surface_request.compare_exchange_strong(none, kReleaseSurface);
        return;
    }
    wait_worker();
    DeviceWork work;
    unconfigure();
    g_surface = nullptr;
    g_surface_request = kKeepSurface;
}

void drop_surface() {
    if (gfx::render_worker::is_worker_thread()) {
        g_surface_request = kDropSurface;
        return;
    }
    wait_worker();
    DeviceWork work;
    g_surface_configured = false;
    g_surface = nullptr;
    g_surface_request = kKeepSurface;
}

void settle_surface() {
    switch (g_surface_request.load()) {
    case kReleaseSurface:
        release_surface();
        break;
    case kDropSurface:
        drop_surface();
        break;
    default:
        break;
    }
}

void shutdown() {
    g_shutting_down = true;
    g_initialized = false;
    wait_worker();
    webgpu::gpu_prof::shutdown();
    present::release_pipelines();
    release_texture(g_present);
    release_texture(g_color);
    release_texture(g_resolve);
    release_texture(g_depth);
    g_queue = nullptr;
    settle_surface();
    unconfigure();
    g_surface = nullptr;
    g_device = nullptr;
    g_adapter = nullptr;
    g_instance = nullptr;
    if (g_have_adapter_info)
        wgpuAdapterInfoFreeMembers(g_adapter_info);
    g_have_adapter_info = false;
    if (g_have_caps)
        wgpuSurfaceCapabilitiesFreeMembers(g_caps);
    g_have_caps = false;
    g_config.surface = WGPUSurfaceConfiguration{};
    g_config.surface.usage = WGPUTextureUsage_RenderAttachment;
    gpu::cache::shutdown();
    g_shutting_down = false;
}

WGPUInstance instance() {
    return g_instance.Get();
}
WGPUDevice device() {
    return g_device.Get();
}
WGPUQueue queue() {
    return g_queue.Get();
}
WGPUSurface surface() {
    return g_surface.Get();
}
bool headless() {
    return g_headless;
}
WGPUSurface presentable_surface() {
    return g_surface_request.load() == kKeepSurface ? g_surface.Get() : nullptr;
}
WGPUBackendType backend_type() {
    return g_backend_type;
}
GraphicsConfig& graphics_config() {
    return g_config;
}
float ssaa_scale() {
    return g_ssaa_scale;
}

void set_ssaa_scale(float factor) {
    g_ssaa_scale = std::isfinite(factor) && factor > 1.0f ? factor : 1.0f;
}
uint32_t max_texture_dimension_2d() {
    return g_max_dim;
}
bool core_features_enabled() {
    return g_core_features;
}
bool bc_textures_supported() {
    return g_bc;
}
bool astc_textures_supported() {
    return g_astc;
}
bool texture_swizzle_supported() {
    return g_swizzle;
}
bool timestamps_supported() {
    return g_timestamps;
}
RenderTexture& color_target() {
    return g_color;
}
RenderTexture& resolve_target() {
    return g_resolve;
}
RenderTexture& depth_target() {
    return g_depth;
}
RenderTexture& present_target() {
    return g_present;
}
RenderTexture& present_source() {
    return g_config.msaa_samples > 1 ? g_resolve : g_color;
}

} // namespace prism::gpu

extern "C" void prism_set_vsync(bool on) {
    using namespace prism::gpu;
    WGPUSurfaceCapabilities& caps = g_caps;
    graphics_config().surface.presentMode = choose_present_mode(
        {caps.presentModes, caps.presentModes + (g_have_caps ? caps.presentModeCount : 0)}, on,
        backend_type());
    prism::window::push_user_event(1);
}
