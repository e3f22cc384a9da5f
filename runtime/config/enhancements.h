// The seven enhancement settings: stored values, presets and the effective values the
// rest of the program reads (resolved once and latched at boot).
#pragma once

#include <cstdint>

extern "C" {

struct jbx_enh_settings {
    int32_t widescreen;        // 0, 1
    int32_t unlocked_fps;      // 0, 1
    int32_t shadow_quality;    // 1, 2, 4, 8, 16
    int32_t aa;                // 0 off, 1 MSAA 4x, 2 FXAA, 3 SSAA 1.5x, 4 SSAA 2x
    int32_t sfx_voices;        // 16, 32
    int32_t heap_scale;        // 1, 4
    int32_t ambient_occlusion; // 0, 1, 2
};

enum {
    JBX_ENH_PRESET_CUSTOM = 0,
    JBX_ENH_PRESET_VANILLA = 1,
    JBX_ENH_PRESET_VANILLA_PLUS = 2,
    JBX_ENH_PRESET_MODERN = 3,
};

void jbx_enh_defaults(jbx_enh_settings* out);
// An id outside 1..3 gives the "Modern" row.
void jbx_enh_preset_values(int id, jbx_enh_settings* out);
const char* jbx_enh_preset_name(int id);
// 0 when the text names no preset (or is null).
int jbx_enh_preset_parse(const char* text);
int jbx_enh_classify(const jbx_enh_settings* s);
void jbx_enh_sanitize(jbx_enh_settings* s);
// Stores the settings (sanitised); re-latches at once when the values are latched.
void jbx_enh_apply(const jbx_enh_settings* s);
void jbx_enh_latch(void);

// Effective values: latched when latched, else resolved from the environment now.
int32_t jbx_enh_widescreen(void);
int32_t jbx_enh_unlocked_fps(void);
int32_t jbx_enh_shadow_quality(void);
int32_t jbx_enh_aa(void);
int32_t jbx_enh_sfx_voices(void);
int32_t jbx_enh_heap_scale(void);
int32_t jbx_enh_ambient_occlusion(void);

// Back to the start-up state (stored "Vanilla" row, nothing latched); for tests.
void jbx_enh_reset(void);
}
