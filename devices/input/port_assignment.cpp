// Which port each gamepad serves: SDL's player index unless the user's port
// preferences ("controller_ports.dat") say otherwise.
#include "devices/input/binding_files.h"
#include "devices/input/config_files.h"
#include "devices/input/controller.h"
#include "devices/input/input_state.h"

#include "graphics/log.h"

#include <vector>

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");

PortPreferences g_prefs;
bool g_prefs_loaded;

std::string normalized_serial(const char* serial) {
    std::string out;
    for (const char* p = serial; p && *p; ++p) {
        if (*p == '-' || *p == ':')
            continue;
        out += *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    }
    return out;
}

void ids_of_guid(const std::string& guid, uint16_t* vendor, uint16_t* product) {
    *vendor = *product = 0;
    SDL_GetJoystickGUIDInfo(SDL_StringToGUID(guid.c_str()), vendor, product, nullptr, nullptr);
}

void set_preference(uint32_t port, uint8_t mode, ControllerIdentity identity) {
    g_prefs.ports[port].mode = mode;
    g_prefs.ports[port].identity = std::move(identity);
    save_port_preferences();
}
} // namespace

bool serials_match(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    return normalized_serial(a.c_str()) == normalized_serial(b.c_str());
}

int32_t port_score(const ControllerPortPreference& pref, const ControllerIdentity& candidate) {
    if (pref.identity.guid.empty())
        return 0;
    if (candidate.guid == pref.identity.guid) {
        if (pref.identity.serial.empty())
            return 2;
        return serials_match(pref.identity.serial, candidate.serial) ? 2 : 0;
    }
    if (!serials_match(pref.identity.serial, candidate.serial))
        return 0;
    uint16_t pv, pp, cv, cp;
    ids_of_guid(pref.identity.guid, &pv, &pp);
    ids_of_guid(candidate.guid, &cv, &cp);
    return pv != 0 && pv == cv && pp != 0 && pp == cp ? 1 : 0;
}

ControllerIdentity identity_of(const Controller& c) {
    ControllerIdentity id;
    char text[33];
    SDL_GUIDToString(SDL_GetGamepadGUIDForID(c.instance_id), text, sizeof text);
    id.guid = text;
    id.serial = normalized_serial(SDL_GetGamepadSerial(c.gamepad));
    return id;
}

void load_port_preferences() {
    if (g_prefs_loaded)
        return;
    g_prefs_loaded = true;
    std::string path = config_path("controller_ports.dat");
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes))
        return; // no file: the defaults stand
    if (!read_port_preferences(bytes.data(), bytes.size(), g_prefs))
        Log.warn("Ignoring invalid controller port preference file '{}'", path);
}

void save_port_preferences() {
    std::string path = config_path("controller_ports.dat");
    if (path.empty())
        return;
    if (!SDL_CreateDirectory(config_dir())) {
        Log.warn("Failed to create controller port preference directory '{}': {}", config_dir(),
                 SDL_GetError());
        return;
    }
    std::string error;
    switch (write_file_replacing(path, write_port_preferences(g_prefs), &error)) {
    case WRITE_OK:
        break;
    case WRITE_OPEN_FAILED:
        Log.warn("Failed to open controller port preference file '{}': {}", path, error);
        break;
    case WRITE_FAILED:
        Log.warn("Failed to write controller port preference file '{}': {}", path, error);
        break;
    }
}

void assign_ports() {
    load_port_preferences();
    bool any = false;
    for (const ControllerPortPreference& p : g_prefs.ports)
        any |= p.mode != 0;
    if (!any)
        return;
    uint32_t count = controller_count();
    for (uint32_t n = 0; n < count; ++n) {
        Controller& c = *controller_record_at(n);
        int32_t port = SDL_GetGamepadPlayerIndex(c.gamepad);
        if (port >= 0 && port <= 3 && g_prefs.ports[port].mode != 0)
            SDL_SetGamepadPlayerIndex(c.gamepad, -1);
    }
    std::vector<bool> placed(count, false);
    for (int32_t p = 0; p < 4; ++p) {
        if (g_prefs.ports[p].mode != 2)
            continue;
        int32_t chosen = -1;
        for (uint32_t n = 0; n < count; ++n) {
            if (placed[n])
                continue;
            int32_t score = port_score(g_prefs.ports[p], identity_of(*controller_record_at(n)));
            if (score == 2) {
                chosen = static_cast<int32_t>(n);
                break;
            }
            if (score == 1 && chosen < 0)
                chosen = static_cast<int32_t>(n);
        }
        if (chosen >= 0) {
            placed[chosen] = true;
            SDL_SetGamepadPlayerIndex(controller_record_at(chosen)->gamepad, p);
        }
    }
}

void set_port_preference(uint32_t port, const Controller* controller) {
    if (port > 3)
        return;
    load_port_preferences();
    if (controller)
        set_preference(port, 2, identity_of(*controller));
    else
        set_preference(port, 1, {});
}

const ControllerPortPreference& port_preference(uint32_t port) {
    load_port_preferences();
    return g_prefs.ports[port & 3];
}

void platform_rumble_strength(uint16_t* low, uint16_t* high) {
    load_port_preferences();
    if (low)
        *low = g_prefs.platform_rumble_low;
    if (high)
        *high = g_prefs.platform_rumble_high;
}

void set_platform_rumble_strength(uint16_t low, uint16_t high) {
    load_port_preferences();
    g_prefs.platform_rumble_low = low;
    g_prefs.platform_rumble_high = high;
    save_port_preferences();
}

void forget_port_preferences_for_tests() {
    g_prefs = PortPreferences{};
    g_prefs_loaded = false;
}

} // namespace prism::input

using namespace prism::input;

extern "C" void pad_assign_port(uint32_t n, int32_t port) {
    Controller* taken = controller_record_at(n);
    if (!taken || port < 0 || port > 3)
        return;
    load_port_preferences();
    Controller* sitting = controller_at_port(port);
    if (sitting && sitting != taken)
        SDL_SetGamepadPlayerIndex(sitting->gamepad, -1);
    int32_t old = SDL_GetGamepadPlayerIndex(taken->gamepad);
    if (old >= 0 && old <= 3 && old != port)
        set_preference(static_cast<uint32_t>(old), 1, {});
    SDL_SetGamepadPlayerIndex(taken->gamepad, port);
    set_preference(static_cast<uint32_t>(port), 2, identity_of(*taken));
}

extern "C" void pad_clear_port(int32_t port) {
    if (port < 0 || port > 3)
        return;
    load_port_preferences();
    set_preference(static_cast<uint32_t>(port), 1, {});
    if (Controller* c = controller_at_port(port))
        SDL_SetGamepadPlayerIndex(c->gamepad, -1);
}
