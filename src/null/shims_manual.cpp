// Small hand-written SDK answers: the halt, movie and microphone probes, math helpers
// and the save-state hooks.
#include "features/features.h"
#include "src/null/sdk_shim_log.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" [[noreturn]] void PPCHalt(void) {
    printf("[PANIC] PPCHalt() -- game-side OSPanic (src/game/fault) halted the system\n");
    fflush(stdout);
    jbx_exit(1);
}

extern "C" void savestate_scratch_clear(void* record) {
    if (record)
        memset(record, 0, 132);
}

extern "C" void savestate_restore_hook(void*) {}

extern "C" int32_t THPInit(void) {
    SDK_SHIM_ONCE("THP", "THPInit");
    return 0;
}

extern "C" double __frsqrte(double x) {
    SDK_SHIM_ONCE("CACHE", "__frsqrte");
    return x > 0 ? 1.0 / std::sqrt(x) : 0.0;
}

extern "C" double __fabs(double x) noexcept {
    SDK_SHIM_ONCE("CACHE", "__fabs");
    return std::fabs(x);
}

extern "C" int32_t gsapi_EngineGetParam(void) {
    SDK_SHIM_ONCE("OS", "gsapi_EngineGetParam");
    return 0;
}

// No microphone is ever attached.
extern "C" int32_t MICProbeEx(int32_t) {
    SDK_SHIM_ONCE("MIC", "MICProbeEx");
    return -3;
}

extern "C" int32_t MICMount(int32_t, void*, void*) {
    SDK_SHIM_ONCE("MIC", "MICMount");
    return -3;
}
