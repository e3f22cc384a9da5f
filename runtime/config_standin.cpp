// Stand-in for the configuration file, its accessors, the enhancement settings and the
// display choice until they are built: every accessor gives its launcher-off answer,
// the enhancement values come from their own variables only (over the stored
// "Vanilla" settings), and no placement or live setting ever happens.
#include "runtime/boot.h"
#include "runtime/config.h"
#include "runtime/display_choice.h"
#include "runtime/enhancements.h"

#include <cerrno>
#include <cstdlib>

namespace {
int32_t env_int(const char* name, int32_t fallback) {
    const char* text = getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return fallback;
    return static_cast<int32_t>(v);
}
} // namespace

extern "C" int32_t load_launcher_config(bool budget_given, bool script_given,
                                        int32_t* menu_requested) {
    int32_t forced = 0;
    int32_t active = launcher_decision(budget_given, script_given, &forced);
    if (menu_requested)
        *menu_requested = active; // launcher.skip is false by default
    return active;
}

extern "C" double config_tick_hz(void) {
    return 0.0;
}
extern "C" uint32_t config_backend_id(void) {
    return 0;
}
extern "C" int32_t config_vsync(void) {
    return 1;
}
extern "C" int32_t config_aspect_lock(void) {
    return 1;
}

extern "C" float config_ssaa_scale(void) {
    int32_t aa = jbx_enh_aa();
    return aa == 3 ? 1.5f : aa == 4 ? 2.0f : 1.0f;
}

extern "C" void config_window_pos_set(int32_t, int32_t) {}
extern "C" void apply_pending_settings(void) {}

extern "C" void jbx_enh_latch(void) {}
extern "C" int32_t jbx_enh_widescreen(void) {
    return env_int("JBX_ENH_WIDESCREEN", 0) != 0;
}

extern "C" int32_t jbx_enh_aa(void) {
    int32_t v = env_int("JBX_ENH_AA", 0);
    return v >= 0 && v <= 4 ? v : 0;
}

extern "C" int32_t jbx_enh_heap_scale(void) {
    return env_int("JBX_ENH_HEAP_SCALE", 1) == 4 ? 4 : 1;
}

extern "C" bool display_choose(int32_t, uint32_t, uint32_t, int32_t*, int32_t*) {
    return false;
}
extern "C" void window_place_after_create(void) {}
extern "C" void vsync_command_register(int32_t) {}
extern "C" void present_mode_learned(const char*) {}
extern "C" void present_sync_follow_tick(void) {
    apply_pending_settings();
}
extern "C" void window_event_display(const SDL3_Event*) {}
