// The runtime levers: eleven diagnostic switches whose readers latch their environment
// variable and pass it on every read; a console override beats it until unset.
#include "features/console/console.h"

#include <cstdint>
#include <cstring>

namespace {

struct jbx_lever {
    const char* name;
    const char* env;
    const char* help;
    int32_t min, max;
};

const jbx_lever kLevers[JBX_LEVER_COUNT] = {
    {"fi_diag", "JBX_FI_DIAG",
     "Unlocked-FPS diagnostics: 1 periodic, 2 per-seal stamp, 3 per-replay detail", 0, 3},
    {"tickratelog", "JBX_TICK_RATE_LOG",
     "measured tick rate + lateness + per-tick phase averages, 1 line/5s", 0, 1},
    {"presentratelog", "JBX_PRESENT_RATE_LOG", "presents/s vs ticks, 1 line/5s", 0, 1},
    {"audiotimeline", "JBX_AUDIO_TIMELINE", "[SETL] SFX voice lifecycle keyed by game tick", 0, 1},
    {"framescope", "JBX_FRAMESCOPE", "capture frame N's whole GX configuration trace (0 = off)", 0,
     1000000000},
    {"framedump", "JBX_FRAME_DUMP",
     "per-present GPU readback burst (0 disables an env-armed burst)", 0, 1},
    {"alloccensus", "JBX_ALLOC_CENSUS_START_TICK",
     "all-heap census + symbolized alloc trace from this tick (-1 = off)", -1, 1000000000},
    {"drawcount", "JBX_DIAG_DRAWCOUNT", "previous frame's draw-call count, 1 line/s", 0, 1},
    {"skipdrawlo", "JBX_SKIP_DRAWS", "draw-bisect range low index (-1 = off)", -1, 1000000},
    {"skipdrawhi", "JBX_SKIP_DRAWS", "draw-bisect range high index (-1 = off)", -1, 1000000},
    {"arrayprobe", "JBX_ARRAYPROBE",
     "every GXSetArray bind/grow and display-list recording bracket", 0, 1},
};

struct lever_state {
    int32_t read, env, overridden, value;
};
lever_state g_state[JBX_LEVER_COUNT];

bool valid(int32_t i) {
    return i >= 0 && i < JBX_LEVER_COUNT;
}

} // namespace

extern "C" int32_t jbx_lever_value(int32_t lever, int32_t value) {
    if (!valid(lever))
        return value;
    lever_state& s = g_state[lever];
    s.read = 1;
    s.env = value;
    return s.overridden ? s.value : value;
}

extern "C" int32_t jbx_lever_from_name(const char* name) {
    if (!name)
        return -1;
    for (int32_t i = 0; i < JBX_LEVER_COUNT; ++i)
        if (strcmp(kLevers[i].name, name) == 0)
            return i;
    return -1;
}

extern "C" const char* jbx_lever_name(int32_t i) {
    return valid(i) ? kLevers[i].name : "?";
}
extern "C" const char* jbx_lever_env_name(int32_t i) {
    return valid(i) ? kLevers[i].env : "?";
}
extern "C" const char* jbx_lever_help(int32_t i) {
    return valid(i) ? kLevers[i].help : "";
}
extern "C" int32_t jbx_lever_min(int32_t i) {
    return valid(i) ? kLevers[i].min : 0;
}
extern "C" int32_t jbx_lever_max(int32_t i) {
    return valid(i) ? kLevers[i].max : 0;
}

extern "C" int32_t jbx_lever_set_override(int32_t i, int32_t value) {
    if (!valid(i) || value < kLevers[i].min || value > kLevers[i].max)
        return 0;
    g_state[i].overridden = 1;
    g_state[i].value = value;
    return 1;
}
extern "C" int32_t jbx_lever_clear_override(int32_t i) {
    if (!valid(i))
        return 0;
    g_state[i].overridden = 0;
    g_state[i].value = 0;
    return 1;
}

extern "C" int32_t jbx_lever_overridden(int32_t i) {
    return valid(i) ? g_state[i].overridden : 0;
}
extern "C" int32_t jbx_lever_override(int32_t i) {
    return valid(i) ? g_state[i].value : 0;
}
extern "C" int32_t jbx_lever_was_read(int32_t i) {
    return valid(i) ? g_state[i].read : 0;
}
extern "C" int32_t jbx_lever_env_value(int32_t i) {
    return valid(i) ? g_state[i].env : 0;
}
