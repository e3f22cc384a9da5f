// Save-state paths: the guard every file access passes, the default path and the numbered
// slot paths beside it, and the file calls over guarded paths.
#include "features/savestate/savestate.h"
#include "runtime/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
constexpr char kDefaultName[] = "jbx_savestate.jbxstate";
constexpr char kExtension[] = ".jbxstate";
constexpr size_t kDefaultBytes = 512;

char s_default[kDefaultBytes];
bool s_default_read;
bool s_default_enabled;
} // namespace

extern "C" int jbx_savestate_full_path(const char* path, char* out) {
    if (!path || !out)
        return -1;
    return host_wide_path(path, out, JBX_SAVESTATE_FULL_PATH_BYTES) == 0 ? 0 : -1;
}

extern "C" const char* jbx_savestate_default_path(void) {
    if (!s_default_read) {
        s_default_read = true;
        const char* env = getenv("JBX_SAVESTATE_PATH");
        const char* path = env && *env ? env : kDefaultName;
        const char* refusal = strlen(path) > kDefaultBytes - 1 ? "is too long"
                                                                : host_wide_path_refusal(path);
        if (refusal) {
            s_default[0] = '\0';
            if (strcmp(refusal, "is too long") == 0)
                fprintf(stderr, "[SAVESTATE] JBX_SAVESTATE_PATH is too long -- path disabled\n");
            else
                fprintf(stderr, "[SAVESTATE] JBX_SAVESTATE_PATH %s -- path disabled\n", refusal);
        } else {
            snprintf(s_default, sizeof s_default, "%s", path);
            s_default_enabled = true;
        }
    }
    return s_default_enabled ? s_default : nullptr;
}

extern "C" int jbx_savestate_slot_path(int slot, char* out, int capacity) {
    if (!out || capacity <= 0)
        return -1;
    out[0] = '\0';
    const char* base = jbx_savestate_default_path();
    if (!base)
        return -1;
    size_t len = strlen(base);
    size_t ext = sizeof kExtension - 1;
    int n;
    if (len >= 10 && strcmp(base + len - ext, kExtension) == 0)
        n = snprintf(out, static_cast<size_t>(capacity), "%.*s_slot%d%s",
                     static_cast<int>(len - ext), base, slot, kExtension);
    else
        n = snprintf(out, static_cast<size_t>(capacity), "%s_slot%d", base, slot);
    if (n < 0 || n >= capacity) {
        out[0] = '\0';
        return -1;
    }
    return 0;
}

extern "C" FILE* jbx_savestate_fopen(const char* path, const char* mode) {
    char full[JBX_SAVESTATE_FULL_PATH_BYTES];
    if (!mode || strlen(mode) + 1 > 16 || jbx_savestate_full_path(path, full) != 0)
        return nullptr;
    // A state is read only from a regular file: a pipe or a device would stall the game.
    if (mode[0] == 'r')
        return host_fopen_regular(full);
    return fopen(full, mode);
}

extern "C" int jbx_savestate_remove(const char* path) {
    char full[JBX_SAVESTATE_FULL_PATH_BYTES];
    if (jbx_savestate_full_path(path, full) != 0)
        return -1;
    return unlink(full) == 0 ? 0 : -1;
}
