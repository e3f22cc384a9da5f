// Pipelines built with Dawn's blob cache in the loop: a blob the cache delivered that Dawn
// then refuses (a compiled shader it finds invalid) is a miss, not the end of the run.
#include "graphics/gpu/gpu.h"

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
// On the CPU adapters a build compiles its shaders in this process. The compilers'
// scratch memory, freed again, stays in the C library's arenas between blocks still in
// use and counts in the resident set, a screen's burst of builds adding up to tens of MB.
// After a build the free pages go back to the system, at most a few times a second
// (a trim walks every arena, holding each one's lock for a moment).
void return_free_pages() {
#if defined(__GLIBC__)
    using namespace std::chrono;
    constexpr int64_t kGapMs = 250;
    static std::atomic<int64_t> last{0};
    const int64_t now = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    int64_t was = last.load(std::memory_order_relaxed);
    if (now - was < kGapMs || !last.compare_exchange_strong(was, now))
        return;
    malloc_trim(0);
#endif
}
} // namespace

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
