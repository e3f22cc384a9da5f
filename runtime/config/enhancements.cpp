// Enhancement settings: presets, range rules and the latched effective values.
#include "runtime/config/enhancements.h"

#include "runtime/host/env.h"
#include "runtime/host/host_section.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kFields = 7;

const jbx_enh_settings kPresets[4] = {
    {1, 1, 4, 2, 32, 4, 0}, // custom reads the "Modern" row
    {0, 0, 1, 0, 16, 1, 0},
    {0, 1, 4, 2, 32, 4, 0},
    {1, 1, 4, 2, 32, 4, 0},
};

const char* const kFieldEnv[kFields] = {
    "JBX_ENH_WIDESCREEN", "JBX_ENH_UNLOCKED_FPS", "JBX_ENH_SHADOW_QUALITY",    "JBX_ENH_AA",
    "JBX_ENH_SFX_VOICES", "JBX_ENH_HEAP_SCALE",   "JBX_ENH_AMBIENT_OCCLUSION",
};

struct enh_state {
    jbx_enh_settings stored;
    int32_t latched;
    int32_t effective[kFields];
};

// Port state: a save-state restore must not bring back another run's settings.
JBX_HOST_DATA enh_state g_enh = {{0, 0, 1, 0, 16, 1, 0}, 0, {0}};

int32_t& field(jbx_enh_settings& s, int i) {
    int32_t* f[kFields] = {&s.widescreen, &s.unlocked_fps, &s.shadow_quality,   &s.aa,
                           &s.sfx_voices, &s.heap_scale,   &s.ambient_occlusion};
    return *f[i];
}

bool shadow_allowed(int32_t v) {
    return v == 1 || v == 2 || v == 4 || v == 8 || v == 16;
}

int32_t force_field(int i, int32_t v) {
    switch (i) {
    case 0:
    case 1:
        return v != 0;
    case 2:
        return shadow_allowed(v) ? v : 1;
    case 3:
        return v >= 0 && v <= 4 ? v : 0;
    case 4:
        return v == 32 ? 32 : 16;
    case 5:
        return v == 4 ? 4 : 1;
    default:
        return v >= 0 && v <= 2 ? v : 0;
    }
}

// A whole base-10 number (optional sign, digits only) that fits 32 bits.
bool env_integer(const char* name, int32_t* out) {
    const char* text = jbx_env_text(name);
    if (!text)
        return false;
    const char* p = text + (text[0] == '-' || text[0] == '+');
    if (!*p)
        return false;
    for (const char* q = p; *q; ++q)
        if (*q < '0' || *q > '9')
            return false;
    errno = 0;
    char* end = nullptr;
    long long v = strtoll(text, &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

int32_t resolve(int i) {
    jbx_enh_settings base = g_enh.stored;
    int preset = jbx_enh_preset_parse(jbx_env_text("JBX_ENH_PRESET"));
    if (preset)
        base = kPresets[preset];
    int32_t v = field(base, i);
    env_integer(kFieldEnv[i], &v);
    return force_field(i, v);
}

int effective(int i) {
    return g_enh.latched ? g_enh.effective[i] : resolve(i);
}

} // namespace

extern "C" void jbx_enh_defaults(jbx_enh_settings* out) {
    *out = kPresets[3];
}

extern "C" void jbx_enh_preset_values(int id, jbx_enh_settings* out) {
    *out = kPresets[id >= 1 && id <= 3 ? id : 3];
}

extern "C" const char* jbx_enh_preset_name(int id) {
    switch (id) {
    case 1:
        return "Vanilla";
    case 2:
        return "Vanilla Plus";
    case 3:
        return "Modern";
    default:
        return "Custom";
    }
}

extern "C" int jbx_enh_preset_parse(const char* text) {
    if (!text)
        return 0;
    char norm[32];
    size_t n = 0;
    for (size_t i = 0; text[i] && i < 31; ++i) {
        char c = text[i];
        if (c == '-' || c == '_')
            c = ' ';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c == ' ' && (n == 0 || norm[n - 1] == ' '))
            continue;
        norm[n++] = c;
    }
    while (n > 0 && norm[n - 1] == ' ')
        --n;
    norm[n] = 0;
    if (!strcmp(norm, "vanilla"))
        return 1;
    if (!strcmp(norm, "vanilla plus"))
        return 2;
    if (!strcmp(norm, "modern"))
        return 3;
    return 0;
}

extern "C" int jbx_enh_classify(const jbx_enh_settings* s) {
    int32_t shadow = shadow_allowed(s->shadow_quality) ? s->shadow_quality : 1;
    bool full = s->sfx_voices == 32 && s->heap_scale == 4 && s->aa == 2 && shadow == 4;
    bool no_ao = s->ambient_occlusion != 1 && s->ambient_occlusion != 2;
    if (s->widescreen)
        return full && no_ao && s->unlocked_fps ? 3 : 0;
    if (s->unlocked_fps)
        return full && no_ao ? 2 : 0;
    bool vanilla = s->sfx_voices != 32 && s->heap_scale != 4 && !(s->aa >= 1 && s->aa <= 4) &&
                   shadow == 1 && no_ao;
    return vanilla ? 1 : 0;
}

extern "C" void jbx_enh_sanitize(jbx_enh_settings* s) {
    for (int i = 0; i < kFields; ++i)
        field(*s, i) = force_field(i, field(*s, i));
}

extern "C" void jbx_enh_apply(const jbx_enh_settings* s) {
    g_enh.stored = *s;
    jbx_enh_sanitize(&g_enh.stored);
    if (g_enh.latched)
        jbx_enh_latch();
}

extern "C" void jbx_enh_latch(void) {
    g_enh.latched = 0;
    int32_t values[kFields];
    for (int i = 0; i < kFields; ++i)
        values[i] = resolve(i);
    memcpy(g_enh.effective, values, sizeof values);
    g_enh.latched = 1;
}

extern "C" int32_t jbx_enh_widescreen(void) {
    return effective(0);
}
extern "C" int32_t jbx_enh_unlocked_fps(void) {
    return effective(1);
}
extern "C" int32_t jbx_enh_shadow_quality(void) {
    return effective(2);
}
extern "C" int32_t jbx_enh_aa(void) {
    return effective(3);
}
extern "C" int32_t jbx_enh_sfx_voices(void) {
    return effective(4);
}
extern "C" int32_t jbx_enh_heap_scale(void) {
    return effective(5);
}
extern "C" int32_t jbx_enh_ambient_occlusion(void) {
    return effective(6);
}

extern "C" void jbx_enh_reset(void) {
    g_enh.stored = kPresets[1];
    g_enh.latched = 0;
}
