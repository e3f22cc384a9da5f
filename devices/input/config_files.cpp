#include "devices/input/config_files.h"

#include "graphics/config.h"
#include "graphics/log.h"
#include "graphics/sdl3_adapter/regular_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {
constexpr prism::LogModule Log("prism::input");
}

// The host seam lives in the program's image; a program without it (a tool or a test of
// another layer) cannot replace files and saves nothing.
extern "C" int host_replace_file(const char* new_path, const char* dest_path) __attribute__((weak));

namespace prism::input {

const char* config_dir() {
    return prism::config().config_dir;
}

std::string config_path(const char* name) {
    const char* dir = config_dir();
    if (!dir)
        return {};
    std::string path(dir);
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += '/';
    return path + name;
}

bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (path.empty())
        return false;
    FILE* f = fopen_regular_file(path.c_str(), "rb");
    if (!f) {
        // A pipe, a device or a folder where the file belongs: never waited on.
        if (errno == EINVAL)
            Log.warn("'{}' is not a regular file; it is not read", path);
        else if (errno != ENOENT)
            Log.warn("'{}' cannot be read ({}); it is not read", path, strerror(errno));
        return false;
    }
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes.insert(bytes.end(), buf, buf + n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

WriteResult write_file_replacing(const std::string& path, const std::vector<uint8_t>& bytes,
                                 std::string* error) {
    std::string tmp = path + ".tmp" + std::to_string(getpid());
    FILE* f = fopen_regular_file(tmp.c_str(), "wb");
    if (!f) {
        if (error)
            *error = strerror(errno);
        return WRITE_OPEN_FAILED;
    }
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int saved = errno;
    if (fflush(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (fclose(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (ok && (!host_replace_file || host_replace_file(tmp.c_str(), path.c_str()) != 0)) {
        ok = false;
        saved = host_replace_file && errno ? errno : EIO;
    }
    if (!ok) {
        if (error)
            *error = strerror(saved ? saved : EIO);
        remove(tmp.c_str());
    }
    return ok ? WRITE_OK : WRITE_FAILED;
}

bool ByteReader::read(void* out, size_t n) {
    if (n > size - pos || pos > size)
        return false;
    memcpy(out, data + pos, n);
    pos += n;
    return true;
}

bool ByteReader::u16(uint16_t* v) {
    uint8_t b[2];
    if (!read(b, 2))
        return false;
    *v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ByteReader::u32(uint32_t* v) {
    uint8_t b[4];
    if (!read(b, 4))
        return false;
    *v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

} // namespace prism::input
