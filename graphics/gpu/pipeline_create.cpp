// Pipelines built with Dawn's blob cache in the loop: a blob the cache delivered that Dawn
// then refuses (a compiled shader it finds invalid) is a miss, not the end of the run.
#include "graphics/gpu/gpu.h"

#include "graphics/gpu/free_page_trims.h"
#include "graphics/gpu_cache/gpu_cache.h"
#include "graphics/log.h"
#include "graphics/webgpu/webgpu_names.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace prism::gpu {
namespace {
constexpr LogModule Log("prism::gpu");
constexpr int kEventRounds = 100000;
// A pipeline has at most a few stages, each with its blobs.
constexpr int kRoundsMax = 8;

struct ScopeResult {
    bool done = false;
    WGPUErrorType type = WGPUErrorType_NoError;
    std::string message;
};

// Pops the validation scope pushed before the build; what it caught. Dawn knows that at
// once: the callback comes in the call or in the device instance's next events.
ScopeResult pop_scope(WGPUDevice device) {
    ScopeResult r;
    WGPUPopErrorScopeCallbackInfo cb = WGPU_POP_ERROR_SCOPE_CALLBACK_INFO_INIT;
    cb.mode = WGPUCallbackMode_AllowSpontaneous;
    cb.callback = [](WGPUPopErrorScopeStatus status, WGPUErrorType type, WGPUStringView message,
                     void* out, void*) {
        auto* res = static_cast<ScopeResult*>(out);
        res->done = true;
        if (status != WGPUPopErrorScopeStatus_Success)
            return;
        res->type = type;
        res->message = std::string(webgpu::view(message).view());
    };
    cb.userdata1 = &r;
    wgpuDevicePopErrorScope(device, cb);
    if (!r.done) {
        WGPUAdapter adapter = wgpuDeviceGetAdapter(device);
        WGPUInstance owner = adapter ? wgpuAdapterGetInstance(adapter) : nullptr;
        for (int i = 0; owner && !r.done && i < kEventRounds; ++i) {
            wgpuInstanceProcessEvents(owner);
            if (!r.done)
                std::this_thread::yield();
        }
        if (owner)
            wgpuInstanceRelease(owner);
        if (adapter)
            wgpuAdapterRelease(adapter);
    }
    return r;
}

// Builds under a validation scope with the cache's deliveries noted; while a build fails
// on something the cache delivered, those rows go and it is built again (each stage's blob
// is loaded only once the stage before it was taken, so a second round may find the next).
// An error the cache had no part in is reported as usual.
template <typename Pipeline, typename Build>
Pipeline build_past_refused_blobs(WGPUDevice device, const char* kind, Build build,
                                  void (*release)(Pipeline)) {
    // Only the program's device loads from the cache and reports through our handler.
    if (!device || device != gpu::device())
        return build();
    for (int round = 0;; ++round) {
        cache::note_deliveries();
        wgpuDevicePushErrorScope(device, WGPUErrorFilter_Validation);
        Pipeline p = build();
        const ScopeResult r = pop_scope(device);
        if (r.type == WGPUErrorType_NoError) {
            cache::forget_noted_deliveries();
            return p;
        }
        const size_t dropped = cache::drop_noted_deliveries();
        if (dropped == 0 || round == kRoundsMax) {
            on_uncaptured_error(r.type, WGPUStringView{r.message.data(), r.message.size()});
            return p;
        }
        Log.warn("Dropping {} Dawn cache entries the {} pipeline was built from: Dawn refused "
                 "them ({}); building it again",
                 dropped, kind, r.message);
        if (p)
            release(p);
    }
}

// On the CPU adapters a build compiles its shaders in this process: see FreePageTrims.
FreePageTrims g_trims;

int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void trim() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void return_free_pages() {
    if (g_trims.after_build(now_ms()))
        trim();
}
} // namespace

void keep_large_scratch_out_of_the_heap() {
#if defined(__GLIBC__)
    // The C library's threshold otherwise rises to the largest block freed so far, after
    // which a compiler's large scratch blocks come from the heap and stay resident between
    // the blocks still in use (a party's peak on llvmpipe 308.8 -> 299.2 MiB, one run each).
    constexpr int kLargeBlock = 256 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

void return_owed_free_pages() {
    if (g_trims.at_frame_end(now_ms()))
        trim();
}

WGPURenderPipeline create_render_pipeline(WGPUDevice device,
                                          const WGPURenderPipelineDescriptor* desc) {
    WGPURenderPipeline p = build_past_refused_blobs<WGPURenderPipeline>(
        device, "render", [&] { return wgpuDeviceCreateRenderPipeline(device, desc); },
        wgpuRenderPipelineRelease);
    return_free_pages();
    return p;
}

WGPUComputePipeline create_compute_pipeline(WGPUDevice device,
                                            const WGPUComputePipelineDescriptor* desc) {
    WGPUComputePipeline p = build_past_refused_blobs<WGPUComputePipeline>(
        device, "compute", [&] { return wgpuDeviceCreateComputePipeline(device, desc); },
        wgpuComputePipelineRelease);
    return_free_pages();
    return p;
}

} // namespace prism::gpu
