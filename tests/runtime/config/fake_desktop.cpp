#include "tests/runtime/config/fake_desktop.h"

#include "features/features.h"
#include "sound/sound.h"

#include <cstdio>

namespace {

fake_desktop g_desktop;

const fake_display* find(uint32_t id) {
    for (const auto& d : g_desktop.displays)
        if (d.id == id)
            return &d;
    return nullptr;
}

bool inside(const display_rect& r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

uint32_t window_display() {
    const fake_window& w = g_desktop.window;
    if (!w.exists)
        return 0;
    for (const auto& d : g_desktop.displays)
        if (inside(d.bounds, w.x + w.w / 2, w.y + w.h / 2))
            return d.id;
    return 0;
}

const display_seam kFake = {
    nullptr,
    nullptr,
    [](uint32_t* out, int capacity) {
        int n = 0;
        for (const auto& d : g_desktop.displays)
            if (n < capacity)
                out[n++] = d.id;
        return n;
    },
    [] { return g_desktop.primary; },
    [](uint32_t id) -> const char* {
        const fake_display* d = find(id);
        return d && !d->name.empty() ? d->name.c_str() : nullptr;
    },
    [](uint32_t id, display_rect* out) {
        const fake_display* d = find(id);
        if (d)
            *out = d->bounds;
        return d != nullptr;
    },
    [](uint32_t id, display_rect* out) {
        const fake_display* d = find(id);
        if (d)
            *out = d->usable;
        return d != nullptr;
    },
    [](uint32_t id, display_mode_info* out) {
        const fake_display* d = find(id);
        if (d)
            *out = d->mode;
        return d != nullptr;
    },
    [] { return g_desktop.window.exists; },
    window_display,
    [](int32_t* x, int32_t* y) {
        *x = g_desktop.window.x;
        *y = g_desktop.window.y;
        return g_desktop.window.exists;
    },
    [](int32_t* w, int32_t* h) {
        *w = g_desktop.window.w;
        *h = g_desktop.window.h;
        return g_desktop.window.exists;
    },
    [](int32_t* top, int32_t* left, int32_t* bottom, int32_t* right) {
        *top = g_desktop.window.top;
        *left = g_desktop.window.left;
        *bottom = *right = 0;
        return g_desktop.window.exists;
    },
    [](int32_t x, int32_t y) {
        if (!g_desktop.window.exists || g_desktop.window.move_fails)
            return false;
        g_desktop.window.x = x;
        g_desktop.window.y = y;
        return true;
    },
    [] { return g_desktop.window.exists; },
    [] { return g_desktop.window.fullscreen; },
    [](bool on) {
        g_desktop.window.fullscreen = on;
        return g_desktop.window.exists;
    },
    [](int32_t w, int32_t h) {
        g_desktop.window.w = w;
        g_desktop.window.h = h;
        return g_desktop.window.exists;
    },
    [](float lo, float hi) {
        g_desktop.window.aspect_min = lo;
        g_desktop.window.aspect_max = hi;
        return g_desktop.window.exists;
    },
    [] { return "refused by the test"; },
    [](bool on) { g_desktop.vsync_calls.push_back(on ? 1 : 0); },
    [](uint32_t samples, float factor, bool fxaa) {
        char buf[64];
        snprintf(buf, sizeof buf, "%u/%.1f/%d", samples, factor, fxaa ? 1 : 0);
        g_desktop.aa_calls.push_back(buf);
    },
};

} // namespace

fake_desktop& desktop() {
    return g_desktop;
}

fake_desktop_scope::fake_desktop_scope() : d(g_desktop) {
    g_desktop = fake_desktop{};
    display_seam_install(&kFake);
}

fake_desktop_scope::~fake_desktop_scope() {
    display_seam_install(nullptr);
}

fake_display make_display(uint32_t id, const char* name, display_rect bounds, display_rect usable,
                          int32_t refresh_hz) {
    return fake_display{
        id,
        name,
        bounds,
        usable,
        {bounds.w, bounds.h, refresh_hz * 1000, 1000, static_cast<float>(refresh_hz)}};
}

// The calls the live settings make into the sound and developer-tools layers.
extern "C" void vrx_set_live_voice_limit(void) {
    ++g_desktop.voice_limit_calls;
}
extern "C" void jbx_fi_reset(void) {
    ++g_desktop.fi_resets;
}
extern "C" void jbx_shadow_apply_quality(void) {
    ++g_desktop.shadow_applies;
}
