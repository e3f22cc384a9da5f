// Argument checks of the 3D manager's game-facing operations and the census lever.
#include "src/game/scene3d/scene_state.h"

#include "runtime/frame/run_state.h"
#include "src/null/shims_manual.h"

#include <cerrno>
#include <cstdlib>

bool Ky3DRangeCheck(const char* op, const char* arg, int32_t value, int32_t count) {
    if (value >= 0 && value < count)
        return true;
    sdk_report_printf("Error: %s: %s %d out of range\n", op, arg, value);
    return false;
}

bool Ky3DModelIdCheck(const char* op, int32_t id) {
    if (!Ky3DRangeCheck(op, "model", id, KY3D_MODEL_MAX))
        return false;
    if (Ky3DModel && Ky3DModel[id].vxm)
        return true;
    sdk_report_printf("Error: %s: model %d is not in use\n", op, id);
    return false;
}

KY3DMODEL* Ky3DModelLive(const char* op, int32_t id) {
    return Ky3DModelIdCheck(op, id) ? &Ky3DModel[id] : nullptr;
}

namespace {
int32_t s_census_tick = -2;
} // namespace

bool Ky3DCensusLever(int32_t* tick, const char* name) {
    if (*tick == -2) {
        *tick = -1;
        if (const char* v = getenv(name)) {
            char* end = nullptr;
            errno = 0;
            long n = strtol(v, &end, 10);
            if (errno == 0 && end != v && n >= 1 && n <= 0x7FFFFFFF)
                *tick = static_cast<int32_t>(n);
        }
    }
    if (*tick < 1)
        return false;
    uint32_t t = jbx_tick_count, c = static_cast<uint32_t>(*tick);
    return t == c || t == c + 1;
}

bool Ky3DCensusActive(void) {
    return Ky3DCensusLever(&s_census_tick, "JBX_DRAW_CENSUS");
}

void Ky3DCensusReset(void) {
    s_census_tick = -2;
}
