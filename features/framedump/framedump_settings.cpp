// The frame-dump settings: the output folder, the burst's shape (count, delay, stride,
// downscale, crop) and the trigger, each bad value reported and replaced by its default.
#include "features/framedump/framedump.h"

#include "runtime/host/host.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kDirMax = sizeof(jbx_framedump_settings::dir) - 1;
constexpr size_t kTriggerMax = sizeof(jbx_framedump_settings::trigger) - 1;
constexpr size_t kRectFieldMax = 15;
constexpr int32_t kRectMax = 1048576;

const char* env_text(const char* name) {
    const char* v = getenv(name);
    return v && *v ? v : nullptr;
}

// The whole text as a base-10 integer that fits 32 bits (leading blanks and a sign allowed).
bool whole_int(const char* text, int32_t* out) {
    errno = 0;
    char* end = nullptr;
    const long v = strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

int32_t read_int(const char* name, int32_t fallback, int32_t min, int32_t max) {
    const char* text = env_text(name);
    if (!text)
        return fallback;
    int32_t v = 0;
    if (whole_int(text, &v) && v >= min && v <= max)
        return v;
    printf("[FRAMEDUMP] %s='%s' is invalid (expected %d..%d) -- using %d\n", name, text, min, max,
           fallback);
    return fallback;
}

// Up to four comma-separated fields; what follows the fourth is ignored.
bool parse_rect(const char* text, int32_t field[4]) {
    const char* p = text;
    for (int i = 0; i < 4; ++i) {
        const char* q = strchr(p, ',');
        const size_t len = q ? static_cast<size_t>(q - p) : strlen(p);
        if (len == 0 || len > kRectFieldMax)
            return false;
        char one[kRectFieldMax + 1];
        memcpy(one, p, len);
        one[len] = '\0';
        if (!whole_int(one, &field[i]) || field[i] < 0 || field[i] > kRectMax)
            return false;
        if (i < 3) {
            if (!q)
                return false;
            p = q + 1;
        }
    }
    return true;
}

void read_rect(jbx_framedump_settings* s) {
    const char* text = env_text("JBX_FRAME_DUMP_RECT");
    if (!text)
        return;
    int32_t f[4] = {};
    if (!parse_rect(text, f)) {
        printf("[FRAMEDUMP] JBX_FRAME_DUMP_RECT='%s' is invalid (expected x,y,w,h) -- capturing "
               "the full frame\n",
               text);
        return;
    }
    if (f[2] == 0 || f[3] == 0) {
        printf("[FRAMEDUMP] JBX_FRAME_DUMP_RECT='%s' has a zero extent -- capturing the full "
               "frame\n",
               text);
        return;
    }
    s->crop_x = f[0], s->crop_y = f[1], s->crop_w = f[2], s->crop_h = f[3];
}

} // namespace

extern "C" int32_t jbx_framedump_read_settings(jbx_framedump_settings* s) {
    *s = {};
    const char* dir = env_text("JBX_FRAME_DUMP");
    if (!dir)
        return 0;
    if (strlen(dir) > kDirMax) {
        printf("[FRAMEDUMP] JBX_FRAME_DUMP path is too long -- capture disabled\n");
        fflush(stdout);
        return 0;
    }
    if (host_mkdir(dir) != 0) {
        printf("[FRAMEDUMP] cannot create/open output directory '%s' -- capture disabled\n", dir);
        fflush(stdout);
        return 0;
    }
    memcpy(s->dir, dir, strlen(dir) + 1);
    s->count = read_int("JBX_FRAME_DUMP_COUNT", 240, 1, 100000);
    s->delay = read_int("JBX_FRAME_DUMP_DELAY", 0, 0, 1000000);
    s->stride = read_int("JBX_FRAME_DUMP_STRIDE", 1, 1, 1000);
    s->downscale = read_int("JBX_FRAME_DUMP_DOWNSCALE", 1, 1, 64);
    read_rect(s);
    if (const char* trigger = env_text("JBX_FRAME_DUMP_TRIGGER")) {
        if (strlen(trigger) > kTriggerMax)
            printf("[FRAMEDUMP] JBX_FRAME_DUMP_TRIGGER is too long (max %d) -- arming immediately "
                   "instead\n",
                   static_cast<int>(kTriggerMax));
        else
            memcpy(s->trigger, trigger, strlen(trigger) + 1);
    }
    printf("[FRAMEDUMP] enabled: dir='%s' count=%d stride=%d delay=%d downscale=%d "
           "rect=%d,%d,%d,%d trigger='%s'\n",
           s->dir, s->count, s->stride, s->delay, s->downscale, s->crop_x, s->crop_y, s->crop_w,
           s->crop_h, s->trigger[0] ? s->trigger : "(none: arms at first present)");
    fflush(stdout);
    return 1;
}
