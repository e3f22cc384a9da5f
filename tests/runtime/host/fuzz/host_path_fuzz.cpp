// The host path guard takes outside text (configuration, content tables): it must never
// overrun its output, and must never pass invalid UTF-8 or a device-namespace path.
#include "runtime/host/host.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
bool valid_utf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (n < 0 || i + n >= s.size() + (n == 0 ? 1 : 0))
            return false;
        unsigned cp = n == 0 ? c : c & (0x3F >> n);
        for (int k = 1; k <= n; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static const unsigned min_cp[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < min_cp[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}
bool sep(char c) { return c == '/' || c == '\\'; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path(reinterpret_cast<const char*>(data), size);
    path = path.substr(0, path.find('\0'));
    char out[64];
    char big[HOST_PATH_MAX_UNITS * 4 + 8];
    memset(out, 0x5A, sizeof out);
    int small_rc = host_wide_path(path.c_str(), out, sizeof out);
    if (small_rc == 0 && strnlen(out, sizeof out) == sizeof out)
        abort(); // unterminated output
    int rc = host_wide_path(path.c_str(), big, sizeof big);
    if (rc == 0) {
        if (!valid_utf8(path) || !valid_utf8(big))
            abort();
        if (sep(path.size() > 0 ? path[0] : 0) && path.size() > 3 && sep(path[1]) &&
            (path[2] == '?' || path[2] == '.') && sep(path[3]))
            abort();
    }
    return 0;
}
