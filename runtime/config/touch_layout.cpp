// The touch.layout text of jbx_config.json: a version, the button mask and the 11
// button positions, "1;MASK;X,Y;...;".
#include "runtime/config/launcher_config.h"

#include <cstdio>

namespace {
// An optional minus sign and digits, at most 10000, then the terminator.
bool read_int(const char*& p, char terminator, int32_t* out) {
    bool negative = *p == '-';
    if (negative)
        ++p;
    if (*p < '0' || *p > '9')
        return false;
    int32_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 10000)
            return false;
    }
    if (*p++ != terminator)
        return false;
    *out = negative ? -v : v;
    return true;
}
} // namespace

extern "C" bool parse_touch_layout(const char* text, jbx_touch_layout* record) {
    if (!text || text[0] != '1' || text[1] != ';')
        return false;
    const char* p = text + 2;
    int32_t mask, x[JBX_TOUCH_BUTTONS], y[JBX_TOUCH_BUTTONS];
    if (!read_int(p, ';', &mask) || mask < 0 || mask > 2047)
        return false;
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i) {
        if (!read_int(p, ',', &x[i]) || !read_int(p, ';', &y[i]))
            return false;
        if (x[i] < -1 || y[i] < -1 || (x[i] == -1) != (y[i] == -1))
            return false;
    }
    if (*p)
        return false;
    record->mask = mask;
    for (int i = 0; i < JBX_TOUCH_BUTTONS; ++i) {
        record->x[i] = x[i];
        record->y[i] = y[i];
    }
    return true;
}

extern "C" void format_touch_layout(const jbx_touch_layout* record, char* out) {
    int n =
        snprintf(out, JBX_TOUCH_LAYOUT_TEXT_BYTES, "1;%u;", static_cast<unsigned>(record->mask));
    for (int i = 0; i < JBX_TOUCH_BUTTONS && n > 0 && n < JBX_TOUCH_LAYOUT_TEXT_BYTES; ++i)
        n += snprintf(out + n, JBX_TOUCH_LAYOUT_TEXT_BYTES - n, "%d,%d;", record->x[i],
                      record->y[i]);
}
