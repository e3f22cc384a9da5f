// How every on/off lever reads an off: "0", "false", "no", "off" and empty are off the
// same way in every layer (header only, so that the sound layer shares it without
// linking the runtime). Levers that turn on only for a leading "1" keep that rule.
#pragma once

#include <strings.h>

// "false", "no" or "off" in any case.
inline bool jbx_switch_word_off(const char* text) {
    return text && (strcasecmp(text, "false") == 0 || strcasecmp(text, "no") == 0 ||
                    strcasecmp(text, "off") == 0);
}

// An explicit off: "0" and anything beginning with it, or an off word.
inline bool jbx_switch_text_off(const char* text) {
    return text && (text[0] == '0' || jbx_switch_word_off(text));
}

// A switch is on when set, non-empty and not an explicit off.
inline bool jbx_switch_text_on(const char* text) {
    return text && *text && !jbx_switch_text_off(text);
}
