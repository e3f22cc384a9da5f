// "controller_ports.dat": magic "CPRT", version 2 or 3, four port entries (mode byte,
// GUID text, serial text, each text a u32 length of at most 256 and its bytes), then in
// version 3 the platform rumble pair.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"

#include <cstring>

namespace prism::input {
namespace {
constexpr uint32_t kVersion = 3;
constexpr uint32_t kMaxText = 256;

// The length is checked against the limit and the bytes left before anything is kept.
bool read_sized_text(ByteReader& r, std::string& out) {
    uint32_t n = 0;
    if (!r.u32(&n) || n > kMaxText || n > r.size - r.pos)
        return false;
    out.assign(reinterpret_cast<const char*>(r.data + r.pos), n);
    r.pos += n;
    return true;
}

void put_text(std::vector<uint8_t>& out, const std::string& s) {
    put_u32(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
} // namespace

bool read_port_preferences(const uint8_t* data, size_t size, PortPreferences& prefs) {
    ByteReader r{data, size};
    char magic[4];
    uint32_t version = 0;
    if (!r.read(magic, 4) || memcmp(magic, "CPRT", 4) != 0 || !r.u32(&version) ||
        (version != 2 && version != 3))
        return false;
    PortPreferences read = prefs;
    for (ControllerPortPreference& p : read.ports) {
        if (!r.u8(&p.mode) || p.mode > 2 || !read_sized_text(r, p.identity.guid) ||
            !read_sized_text(r, p.identity.serial))
            return false;
    }
    if (version > 2 && (!r.u16(&read.platform_rumble_low) || !r.u16(&read.platform_rumble_high)))
        return false;
    prefs = read;
    return true;
}

std::vector<uint8_t> write_port_preferences(const PortPreferences& prefs) {
    std::vector<uint8_t> out{'C', 'P', 'R', 'T'};
    put_u32(out, kVersion);
    for (const ControllerPortPreference& p : prefs.ports) {
        out.push_back(p.mode);
        put_text(out, p.identity.guid);
        put_text(out, p.identity.serial);
    }
    put_u16(out, prefs.platform_rumble_low);
    put_u16(out, prefs.platform_rumble_high);
    return out;
}

} // namespace prism::input
