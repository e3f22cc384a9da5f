// The shadow dump: the GPU copy resolved from the current shadow texture written as a
// grey PNG, at most once every 180 ticks and at most 30 files a run.
#include "features/framedump/framedump.h"

#include "features/features.h"
#include "graphics/frame/debug_capture.h"
#include "runtime/frame/run_state.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int32_t kFilesMax = 30;
constexpr long kTicksApart = 180;

struct shadow_dump_state {
    bool read, enabled;
    int32_t written;
    long last_attempt;
};
shadow_dump_state g = {false, false, 0, -1000000};

} // namespace

extern "C" void jbx_shadow_dump(void) {
    if (!g.read) {
        g.read = true;
        const char* v = getenv("JBX_SHADOW_DUMP");
        g.enabled = v && *v && strtol(v, nullptr, 10) != 0;
    }
    if (!g.enabled || g.written >= kFilesMax || !Ky3DShadowCur || !Ky3DShadowCur->tex)
        return;
    const long tick = static_cast<int32_t>(vi_retrace_count());
    if (tick - g.last_attempt < kTicksApart)
        return;
    g.last_attempt = tick;
    char path[64];
    snprintf(path, sizeof path, "build/shadowdump_%ld.png", tick);
    void* tex = Ky3DShadowCur->tex;
    if (prism_gx_debug_dump_copy_png(reinterpret_cast<uintptr_t>(tex), path)) {
        ++g.written;
        printf("[SHADOWDUMP] tick=%ld dest=%p size=%d wrote %s (%d/%d)\n", tick, tex,
               static_cast<int>(Ky3DShadowCur->size), path, g.written, kFilesMax);
    } else {
        printf("[SHADOWDUMP] tick=%ld dest=%p: no resolved copy yet (or PNG write failed)\n", tick,
               tex);
    }
    fflush(stdout);
}

extern "C" void jbx_shadow_dump_reset_for_test(void) {
    g = {false, false, 0, -1000000};
}
