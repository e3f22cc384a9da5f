#include "ui/content/disc_rules.h"

#include "runtime/disc/dvd_files.h"
#include "runtime/host/host.h"

#include <cstring>

extern "C" bool validate_fst(const uint8_t* bytes, size_t size, char message[256]) {
    return dvd_files_validate_fst(bytes, size, message) == 1;
}

extern "C" bool is_safe_host_filename(const char* path) {
    if (!path || !*path || path[0] == '/')
        return false;
    char name[DVD_FILES_ENTRY_PATH_MAX + 1];
    for (const char* at = path;;) {
        const char* slash = strchr(at, '/');
        size_t length = slash ? static_cast<size_t>(slash - at) : strlen(at);
        if (length == 0 || length >= sizeof name)
            return false;
        memcpy(name, at, length);
        name[length] = 0;
        if (!dvd_files_is_safe_name(name))
            return false;
        if (!slash)
            return true;
        at = slash + 1;
    }
}

extern "C" bool is_wanted_disc_path(const char* path) {
    return dvd_files_is_wanted(path);
}

extern "C" int import_host_path(const char* path, char* out, size_t out_size) {
    return host_wide_path(path, out, out_size);
}
