// The overlay switch, the console bar mode and the panel flags.
#include "features/stats/stats.h"

#include <cstdint>
#include <cstring>

namespace {
struct stat_overlay {
    int32_t enabled;
    int32_t bar_mode;
    uint8_t up[JBX_STAT_PANELS + 1];
};
stat_overlay g_ov;

const char* const kNames[JBX_STAT_PANELS + 1] = {
    "none", "unit", "fps", "scenerendering", "game", "gpu", "memory", "audio", "board"};

bool panel_index(int32_t i) {
    return i >= 1 && i <= JBX_STAT_PANELS;
}
} // namespace

extern "C" void jbx_stat_overlay_enable(int32_t on) {
    g_ov.enabled = on ? 1 : 0;
    if (!g_ov.enabled) {
        g_ov.bar_mode = 0;
        jbx_stat_panels_clear();
    }
}
extern "C" int32_t jbx_stat_overlay_enabled(void) {
    return g_ov.enabled;
}

extern "C" int32_t jbx_stat_bar_mode(void) {
    return g_ov.enabled ? g_ov.bar_mode : 0;
}
extern "C" int32_t jbx_stat_bar_visible(void) {
    return g_ov.enabled && g_ov.bar_mode > 0;
}
extern "C" int32_t jbx_stat_bar_visible_alt(void) {
    return jbx_stat_bar_visible();
}
extern "C" int32_t jbx_stat_bar_pinned(void) {
    return g_ov.enabled && g_ov.bar_mode == 2;
}
extern "C" void jbx_stat_bar_set_mode(int32_t mode) {
    if (g_ov.enabled && mode >= 0 && mode <= 2)
        g_ov.bar_mode = mode;
}
extern "C" void jbx_stat_bar_show(void) {
    if (g_ov.enabled && g_ov.bar_mode == 0)
        g_ov.bar_mode = 1;
}
extern "C" void jbx_stat_bar_hide(void) {
    g_ov.bar_mode = 0;
}
extern "C" void jbx_stat_bar_cycle(void) {
    if (g_ov.enabled)
        g_ov.bar_mode = (g_ov.bar_mode + 1) % 3;
}
extern "C" void jbx_stat_bar_toggle_pin(void) {
    if (g_ov.enabled)
        g_ov.bar_mode = g_ov.bar_mode == 2 ? 1 : 2;
}

extern "C" int32_t jbx_stat_panel_is_up(int32_t i) {
    return g_ov.enabled && panel_index(i) && g_ov.up[i];
}
extern "C" void jbx_stat_panel_set(int32_t i, int32_t up) {
    if (g_ov.enabled && panel_index(i))
        g_ov.up[i] = up ? 1 : 0;
}
extern "C" int32_t jbx_stat_panel_toggle(int32_t i) {
    if (!g_ov.enabled || !panel_index(i))
        return 0;
    g_ov.up[i] = !g_ov.up[i];
    return g_ov.up[i];
}
extern "C" int32_t jbx_stat_panel_count(void) {
    if (!g_ov.enabled)
        return 0;
    int32_t n = 0;
    for (int32_t i = 1; i <= JBX_STAT_PANELS; ++i)
        n += g_ov.up[i];
    return n;
}
extern "C" void jbx_stat_panels_clear(void) {
    memset(g_ov.up, 0, sizeof g_ov.up);
}
extern "C" int32_t jbx_stat_anything_visible(void) {
    return g_ov.enabled && (g_ov.bar_mode > 0 || jbx_stat_panel_count() > 0);
}

extern "C" const char* jbx_stat_panel_name(int32_t i) {
    return i >= 0 && i <= JBX_STAT_PANELS ? kNames[i] : "?";
}
extern "C" int32_t jbx_stat_panel_from_name(const char* name) {
    if (!name)
        return -1;
    for (int32_t i = 0; i <= JBX_STAT_PANELS; ++i)
        if (strcmp(kNames[i], name) == 0)
            return i;
    return -1;
}
