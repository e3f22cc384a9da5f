// Paths, folders and atomic file replacement on a POSIX host.
#include "runtime/host/host.h"

#include "graphics/sdl3_adapter/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts the UTF-16 units of a strictly valid UTF-8 string; -1 on any invalid,
// overlong or surrogate sequence.
long utf16_units(const char* s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    long units = 0;
    while (*p) {
        unsigned c = *p;
        int extra;
        unsigned cp;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return -1;
        }
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return -1;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        static const unsigned min_cp[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < min_cp[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return -1;
        units += cp >= 0x10000 ? 2 : 1;
        p += extra + 1;
    }
    return units;
}

bool is_sep(char c) {
    return c == '/' || c == '\\';
}

// "//?/", "\\.\" and their mixes name the Windows device namespace.
bool has_device_prefix(const char* s) {
    return is_sep(s[0]) && is_sep(s[1]) && (s[2] == '?' || s[2] == '.') && is_sep(s[3]);
}

void fsync_dir_of(const char* path) {
    std::string dir(path);
    size_t slash = dir.find_last_of('/');
    dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

namespace {
// Why the guard refuses a path, or null with the absolute path in full.
const char* wide_path_refusal(const char* utf8_path, std::string* full) {
    long units = utf16_units(utf8_path);
    if (units < 0)
        return "is not valid UTF-8";
    if (has_device_prefix(utf8_path))
        return "names the device namespace";
    if (units + 1 > HOST_PATH_MAX_UNITS)
        return "is too long";
    if (utf8_path[0] == '/') {
        *full = utf8_path;
    } else {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return "cannot be made absolute (no working folder)";
        *full = cwd;
        if (*utf8_path) {
            if (full->back() != '/')
                *full += '/';
            *full += utf8_path;
        }
    }
    long full_units = utf16_units(full->c_str());
    if (full_units < 0)
        return "is not valid UTF-8 once made absolute";
    if (has_device_prefix(full->c_str()))
        return "names the device namespace once made absolute";
    if (full_units + 1 > HOST_PATH_MAX_UNITS)
        return "is too long once made absolute";
    return nullptr;
}
} // namespace

extern "C" int host_wide_path(const char* utf8_path, char* out, size_t out_size) {
    if (!utf8_path || !out || out_size == 0)
        return -1;
    std::string full;
    if (wide_path_refusal(utf8_path, &full))
        return -1;
    if (full.size() + 1 > out_size)
        return -1;
    memcpy(out, full.c_str(), full.size() + 1);
    return 0;
}

extern "C" const char* host_wide_path_refusal(const char* utf8_path) {
    if (!utf8_path)
        return "is missing";
    std::string full;
    return wide_path_refusal(utf8_path, &full);
}

extern "C" int host_saves_dir(char* buf, size_t size) {
    if (!buf || size < 6)
        return -1;
    memcpy(buf, "saves", 6);
    return 0;
}

extern "C" int host_mkdir(const char* utf8_path) {
    char path[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path(utf8_path, path, sizeof path) != 0)
        return -1;
    if (mkdir(path, 0777) != 0 && errno != EEXIST)
        return -1;
    // lstat, not stat: a link to a folder is refused like a Windows reparse point.
    struct stat st;
    if (lstat(path, &st) != 0 || !S_ISDIR(st.st_mode))
        return -1;
    return 0;
}

extern "C" int host_flush_file(const char* utf8_path) {
    char path[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path(utf8_path, path, sizeof path) != 0)
        return -1;
    int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int rc = fsync(fd);
    close(fd);
    return rc == 0 ? 0 : -1;
}

extern "C" int host_open_regular(const char* native_path) {
    return open_regular_file(native_path, O_RDONLY, 0);
}

extern "C" FILE* host_fopen_regular(const char* native_path) {
    return fopen_regular_file(native_path, "rb");
}

extern "C" int host_replace_file(const char* new_path, const char* dest_path) {
    char from[HOST_PATH_MAX_UNITS * 4], to[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path(new_path, from, sizeof from) != 0 ||
        host_wide_path(dest_path, to, sizeof to) != 0)
        return -1;
    // The new file's bytes reach the disk before the rename makes them visible, and
    // the folder is flushed after it so the rename itself survives a power cut.
    if (host_flush_file(from) != 0)
        return -1;
    if (rename(from, to) != 0)
        return -1;
    // The replace has happened once rename succeeds; flushing the folder only makes it
    // durable sooner, so its failure must not be reported as "nothing changed".
    fsync_dir_of(to);
    return 0;
}
