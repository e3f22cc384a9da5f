// Module names of the overlay table, by overlay number: the table's module paths
// without their "dll/" folder and ".rel" ending.
#include "runtime/frame/event_log.h"
#include "src/game/overlay.h"

#include <cstring>

namespace {
constexpr size_t kNameBytes = 32;
// Made from the overlay table on first use.
char s_names[OM_OVL_COUNT][kNameBytes];
} // namespace

extern "C" const char* ovl_name(int32_t overlay) {
    if (overlay < 0 || overlay >= OM_OVL_COUNT)
        return nullptr;
    char* name = s_names[overlay];
    if (!name[0]) {
        const char* path = omOvlTbl[overlay].path;
        if (strncmp(path, "dll/", 4) == 0)
            path += 4;
        size_t len = strlen(path);
        if (len >= 4 && strcmp(path + len - 4, ".rel") == 0)
            len -= 4;
        if (len >= kNameBytes)
            len = kNameBytes - 1;
        memcpy(name, path, len);
        name[len] = 0;
    }
    return name;
}
