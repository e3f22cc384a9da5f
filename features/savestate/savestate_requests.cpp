// The request slot served at the frame boundary, the two tick levers and the result the
// interface shows once. Host memory: a load never rewinds any of it.
#include "features/savestate/savestate.h"
#include "runtime/frame/run_state.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
enum { kNone = 0, kSave = 1, kLoad = 2 };
constexpr size_t kRequestPathBytes = 520;

struct request_state {
    char path[kRequestPathBytes];
    bool path_error;
    int pending;
    bool ready;
    int was_save;
    int code;
    int completed;
    bool levers_read;
    long save_tick, load_tick;
    bool save_fired, load_fired;
};
request_state s_req;

void request(int kind, const char* path) {
    if (!path)
        path = "";
    int n = snprintf(s_req.path, sizeof s_req.path, "%s", path);
    s_req.path_error = false;
    if (n < 0 || static_cast<size_t>(n) >= sizeof s_req.path) {
        s_req.path_error = true;
        s_req.path[0] = '\0';
    } else if (s_req.path[0]) {
        char full[JBX_SAVESTATE_FULL_PATH_BYTES];
        if (jbx_savestate_full_path(s_req.path, full) != 0) {
            s_req.path_error = true;
            s_req.path[0] = '\0';
        }
    }
    s_req.pending = kind;
}

bool plain_decimal(const char* text, long* out) {
    if (!*text)
        return false;
    for (const char* p = text; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    errno = 0;
    long v = strtol(text, nullptr, 10);
    if (errno != 0 || v > 0x7FFFFFFF)
        return false;
    *out = v;
    return true;
}
} // namespace

extern "C" void jbx_savestate_request_quick_save(void) {
    request(kSave, "");
}
extern "C" void jbx_savestate_request_quick_load(void) {
    request(kLoad, "");
}
extern "C" void jbx_savestate_request_save_to(const char* path) {
    request(kSave, path);
}
extern "C" void jbx_savestate_request_load_from(const char* path) {
    request(kLoad, path);
}

extern "C" int jbx_savestate_tick_lever(const char* name) {
    const char* text = name ? getenv(name) : nullptr;
    if (!text || !*text)
        return -1;
    long v = 0;
    if (!plain_decimal(text, &v)) {
        fprintf(stderr,
                "[SAVESTATE] %s=\"%s\" is not a valid tick number -- lever DISABLED (a mis-parse "
                "must not fire at a surprise tick)\n",
                name, text);
        return -1;
    }
    return static_cast<int>(v);
}

extern "C" void jbx_savestate_tick(void) {
    if (!s_req.levers_read) {
        s_req.levers_read = true;
        s_req.save_tick = jbx_savestate_tick_lever("JBX_SAVESTATE_SAVE_AT_TICK");
        s_req.load_tick = jbx_savestate_tick_lever("JBX_SAVESTATE_LOAD_AT_TICK");
    }
    jbx_savestate_event_saves_tick();
    if (s_req.pending == kNone) {
        const long tick = static_cast<long>(jbx_tick_count);
        if (s_req.save_tick >= 0 && tick >= s_req.save_tick && !s_req.save_fired) {
            s_req.save_fired = true;
            s_req.pending = kSave;
        } else if (s_req.load_tick >= 0 && tick >= s_req.load_tick && !s_req.load_fired) {
            s_req.load_fired = true;
            s_req.pending = kLoad;
        } else {
            return;
        }
    }
    const bool save = s_req.pending == kSave;
    s_req.pending = kNone;
    const char* path = s_req.path[0] ? s_req.path : jbx_savestate_default_path();
    int code;
    if (!s_req.path_error && path && *path) {
        code = save ? jbx_savestate_capture(path) : jbx_savestate_restore(path);
        if (code != 0)
            printf("[SAVESTATE] %s failed: %s\n", save ? "save" : "load",
                   jbx_savestate_error_name(code));
    } else {
        code = -1;
        printf("[SAVESTATE] %s failed: %s\n", save ? "save" : "load", "file I/O failed");
    }
    fflush(stdout);
    s_req.path[0] = '\0';
    s_req.path_error = false;
    s_req.was_save = save ? 1 : 0;
    s_req.code = code;
    s_req.ready = true;
    ++s_req.completed;
}

extern "C" int jbx_savestate_take_result(int* was_save, int* code) {
    if (!s_req.ready)
        return 0;
    s_req.ready = false;
    if (was_save)
        *was_save = s_req.was_save;
    if (code)
        *code = s_req.code;
    return 1;
}

extern "C" int jbx_savestate_completion_count(void) {
    return s_req.completed;
}
