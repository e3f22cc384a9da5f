// Performance meters. They only record readings; the console stopwatch calls are
// answered by the host.
#include "src/game/perf.h"

#include "src/null/sdk_stubs.h"

#include <cstring>

KYPERF KyPerf[KYPERF_MAX];

namespace {
alignas(8) uint8_t s_frame_watch[48];
bool s_gpu_end_seen;
constexpr int kGpuMeter = 1;
constexpr uint16_t kGpuBegin = 0xFF00;
constexpr uint16_t kGpuEnd = 0xFF01;

OSStopwatch* watch(uint8_t* storage) {
    return reinterpret_cast<OSStopwatch*>(storage);
}
OSStopwatch* frame_watch() {
    return watch(s_frame_watch);
}

bool valid(int32_t meter) {
    return meter >= 0 && meter < KYPERF_MAX;
}

void use_meter(int i, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const char* name) {
    OSInitStopwatch(watch(KyPerf[i].stopwatch), name);
    KyPerf[i].used = 1;
    KyPerf[i].colour[0] = r;
    KyPerf[i].colour[1] = g;
    KyPerf[i].colour[2] = b;
    KyPerf[i].colour[3] = a;
}
} // namespace

extern "C" void KyPerfInit(void) {
    memset(KyPerf, 0, sizeof KyPerf);
    OSInitStopwatch(frame_watch(), "frame");
    use_meter(0, 0, 255, 0, 255, "cpu");
    use_meter(kGpuMeter, 255, 0, 0, 255, "gpu");
    GXSetDrawSyncCallback(KyPerfDrawSyncCB);
}

extern "C" int32_t KyPerfCreate(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    for (int i = 0; i < KYPERF_MAX; ++i) {
        if (!KyPerf[i].used) {
            use_meter(i, r, g, b, a, name);
            return i;
        }
    }
    return -1;
}

extern "C" void KyPerfZero(void) {
    OSStopStopwatch(frame_watch());
    OSResetStopwatch(frame_watch());
    OSStartStopwatch(frame_watch());
}

extern "C" void KyPerfBegin(int32_t meter) {
    if (meter == kGpuMeter) {
        GXSetDrawSync(kGpuBegin);
        return;
    }
    if (!valid(meter))
        return;
    OSStartStopwatch(watch(KyPerf[meter].stopwatch));
    KyPerf[meter].begin = OSCheckStopwatch(frame_watch());
}

extern "C" void KyPerfEnd(int32_t meter) {
    if (meter == kGpuMeter) {
        GXSetDrawSync(kGpuEnd);
        return;
    }
    if (!valid(meter))
        return;
    OSStopwatch* w = watch(KyPerf[meter].stopwatch);
    KyPerf[meter].end = OSCheckStopwatch(w);
    OSStopStopwatch(w);
    OSResetStopwatch(w);
}

extern "C" void KyPerfDrawSyncCB(uint16_t token) {
    OSStopwatch* w = watch(KyPerf[kGpuMeter].stopwatch);
    if (token == kGpuBegin) {
        OSStartStopwatch(w);
        KyPerf[kGpuMeter].begin = OSCheckStopwatch(frame_watch());
        s_gpu_end_seen = false;
    } else if (token == kGpuEnd && !s_gpu_end_seen) {
        s_gpu_end_seen = true;
        KyPerf[kGpuMeter].end = OSCheckStopwatch(w);
        OSStopStopwatch(w);
        OSResetStopwatch(w);
    }
}
