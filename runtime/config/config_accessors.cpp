// What the rest of the program reads of the configuration, and the settings that
// change while the game runs: queued here, applied by the frame boundary between
// frames so that nothing changes in the middle of one.
#include "runtime/config/config.h"

#include "features/features.h"
#include "runtime/config/display_seam.h"
#include "runtime/host/env.h"
#include "runtime/host/host_section.h"
#include "runtime/config/launcher_config.h"
#include "sound/sound.h"
#include "runtime/host/switch_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct live_state {
    int32_t voices_changed;
    int32_t shadows_changed;
    int32_t pending_aa; // -1 none
    int32_t play_requested, quit_requested;
    int32_t content_resolved, content_result;
};

// Port state: requests of this run, never brought back by a save state.
JBX_HOST_DATA live_state g_live = {0, 0, -1, 0, 0, 0, 0};
JBX_HOST_BSS const config_launcher_hooks* g_launcher;
JBX_HOST_BSS bool (*s_heap_scale_changed)(void);

bool active() {
    return !launcher_inactive();
}
jbx_launcher_config& cfg() {
    return *launcher_config();
}

const char* aa_env_override() {
    static const char* const kNames[] = {"JBX_MSAA", "JBX_SSAA", "JBX_FXAA"};
    for (const char* n : kNames)
        if (jbx_env_text(n))
            return n;
    return nullptr;
}

} // namespace

extern "C" double config_tick_hz(void) {
    return active() ? cfg().tick_hz : 0.0;
}

extern "C" uint32_t config_backend_id(void) {
    if (!active())
        return 0;
    static const char* const kIds[] = {"d3d11",  "d3d12",    "metal", "vulkan",
                                       "opengl", "opengles", "webgpu"};
    for (uint32_t i = 0; i < sizeof kIds / sizeof kIds[0]; ++i)
        if (!strcmp(cfg().backend, kIds[i]))
            return i + 1;
    return 0;
}

extern "C" int32_t config_vsync(void) {
    return active() ? cfg().vsync : 1;
}
extern "C" const char* config_display_name(void) {
    return active() ? cfg().display : "primary";
}

extern "C" bool config_window_pos(int32_t* x, int32_t* y) {
    if (!active() || (cfg().window_x == -1 && cfg().window_y == -1))
        return false;
    *x = cfg().window_x;
    *y = cfg().window_y;
    return true;
}

extern "C" int32_t config_aspect_lock(void) {
    return active() ? cfg().aspect_lock : 1;
}

extern "C" void config_window_pos_set(int32_t x, int32_t y) {
    if (!active() || (cfg().window_x == x && cfg().window_y == y))
        return;
    cfg().window_x = x;
    cfg().window_y = y;
    save_launcher_config();
}

extern "C" int32_t config_msaa_samples(void) {
    return jbx_enh_aa() == 1 ? 4 : 1;
}
extern "C" bool config_fxaa(void) {
    return jbx_enh_aa() == 2;
}

extern "C" float config_ssaa_scale(void) {
    int32_t aa = jbx_enh_aa();
    return aa == 3 ? 1.5f : aa == 4 ? 2.0f : 1.0f;
}

extern "C" int32_t aa_mode_request(int32_t mode) {
    if (const char* env = aa_env_override()) {
        // The settings window shows the new mode; say why it does not take effect.
        printf("[JBX-AA] anti-aliasing request %d not applied -- %s is set and keeps deciding\n",
               mode, env);
        fflush(stdout);
        return -1;
    }
    g_live.pending_aa = mode >= 0 && mode <= 4 ? mode : 0;
    return 0;
}

extern "C" void apply_pending_settings(void) {
    if (g_live.voices_changed) {
        g_live.voices_changed = 0;
        vrx_set_live_voice_limit();
    }
    if (g_live.shadows_changed) {
        g_live.shadows_changed = 0;
        jbx_fi_reset();
        jbx_shadow_apply_quality();
    }
    if (g_live.pending_aa >= 0) {
        int32_t mode = g_live.pending_aa;
        g_live.pending_aa = -1;
        jbx_fi_reset();
        display_seam_get()->set_live_aa(mode == 1 ? 4 : 1,
                                        mode == 3   ? 1.5f
                                        : mode == 4 ? 2.0f
                                                    : 1.0f,
                                        mode == 2);
    }
}

extern "C" void config_enhancements_commit(void) {
    int32_t shadow = jbx_enh_shadow_quality();
    int32_t voices = jbx_enh_sfx_voices();
    if (active()) {
        jbx_enh_settings enh;
        launcher_config_enh_get(&cfg(), &enh);
        jbx_enh_apply(&enh);
    }
    if (jbx_enh_shadow_quality() != shadow)
        g_live.shadows_changed = 1;
    if (jbx_enh_sfx_voices() != voices)
        g_live.voices_changed = 1;
    save_launcher_config();
}

extern "C" int32_t config_preset_id(void) {
    jbx_enh_settings enh;
    launcher_config_enh_get(&cfg(), &enh);
    return jbx_enh_classify(&enh);
}

extern "C" void config_apply_preset(int32_t id) {
    jbx_enh_settings enh;
    jbx_enh_preset_values(id, &enh);
    launcher_config_enh_set(&cfg(), &enh);
}

extern "C" void config_set_heap_scale_query(bool (*changed)(void)) {
    s_heap_scale_changed = changed;
}

extern "C" bool config_restart_needed(void) {
    if (s_heap_scale_changed && s_heap_scale_changed())
        return true;
    return active() && strcmp(cfg().backend, launcher_config_started_backend()) != 0;
}

extern "C" void apply_window_settings(void) {
    config_apply_window();
}

extern "C" void config_apply_window(void) {
    const display_seam& s = *display_seam_get();
    if (!s.window_exists())
        return;
    const jbx_launcher_config& c = cfg();
    if (c.window_mode == 1) {
        s.window_set_fullscreen(true);
    } else {
        s.window_set_fullscreen(false);
        if (c.window_scale > 0)
            s.window_set_size(static_cast<int32_t>(std::lround(640.0 * c.window_scale)),
                              static_cast<int32_t>(std::lround(480.0 * c.window_scale)));
    }
    // Set to anything but an off text ("0", "false", "no", "off"), even empty.
    const char* free_aspect = getenv("JBX_FREE_ASPECT");
    if (free_aspect && !jbx_switch_text_off(free_aspect))
        return;
    bool lock = c.widescreen == 0 && !jbx_enh_widescreen() && !jbx_env_switch("JBX_WIDESCREEN") &&
                c.aspect_lock;
    if (lock)
        s.window_set_aspect(4.0f / 3.0f, 4.0f / 3.0f);
    else
        s.window_set_aspect(0.0f, 0.0f);
}

extern "C" void config_apply_volume(void) {
    audio_out_sdl_set_gain(static_cast<float>(cfg().master_volume) / 100.0f);
}

extern "C" void config_set_launcher_hooks(const config_launcher_hooks* hooks) {
    g_launcher = hooks;
}

extern "C" bool content_present(void) {
    if (!g_live.content_resolved)
        content_resolve();
    return g_live.content_result > 0;
}

extern "C" int32_t content_resolve(void) {
    g_live.content_result = g_launcher ? g_launcher->resolve_content() : 0;
    g_live.content_resolved = 1;
    return g_live.content_result;
}

extern "C" const char* build_version(void) {
    return "de23137";
}

extern "C" void launcher_play_request(void) {
    g_live.play_requested = 1;
}
extern "C" void launcher_quit_request(void) {
    g_live.quit_requested = 1;
}
extern "C" bool launcher_play_requested(void) {
    return g_live.play_requested;
}
extern "C" bool launcher_quit_requested(void) {
    return g_live.quit_requested;
}

