// The table of connected gamepads, keyed by joystick instance id, and what the event
// pump, the PAD read and the user interface ask of it.
#include "devices/input/controller.h"
#include "devices/input/input_state.h"

#include "graphics/log.h"

#include <absl/container/flat_hash_map.h>

namespace prism::input {
namespace {
constexpr LogModule Log("prism::input");

absl::flat_hash_map<uint32_t, Controller>& table() {
    static auto* t = new absl::flat_hash_map<uint32_t, Controller>();
    return *t;
}

float g_wheel_x, g_wheel_y;

Controller* find(uint32_t instance_id) {
    auto it = table().find(instance_id);
    return it == table().end() ? nullptr : &it->second;
}

const char* name_or_unknown(SDL_Gamepad* gamepad) {
    const char* name = SDL_GetGamepadName(gamepad);
    return name ? name : "unknown";
}
} // namespace

void initialize() {
    if (!SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR))
        Log.fatal("Failed to initialize SDL subsystems: {}", SDL_GetError());
}

int32_t add_controller(int32_t instance_id) {
    SDL_Gamepad* gamepad = SDL_OpenGamepad(instance_id);
    if (!gamepad)
        return -1;
    uint16_t vendor = SDL_GetGamepadVendor(gamepad);
    uint16_t product = SDL_GetGamepadProduct(gamepad);
    if (vendor == 0x05AC && product == 0x0003) {
        SDL_CloseGamepad(gamepad);
        return -1;
    }
    Controller c;
    c.gamepad = gamepad;
    c.vendor_id = vendor;
    c.product_id = product;
    c.is_adapter_port = vendor == 0x057E && product == 0x0337;
    int32_t type = SDL_GetGamepadType(gamepad);
    c.dead_zones.emulate_triggers = c.is_adapter_port || (type == 7 && product == 0x2073) ? 0 : 1;
    SDL_PropertiesID props = SDL_GetGamepadProperties(gamepad);
    c.has_rumble = SDL_GetBooleanProperty(props, SDL_PROP_JOYSTICK_CAP_RUMBLE_BOOLEAN, true);
    c.has_rgb_led = SDL_GetBooleanProperty(props, SDL_PROP_JOYSTICK_CAP_RGB_LED_BOOLEAN, false);
    uint32_t key = SDL_GetJoystickID(SDL_GetGamepadJoystick(gamepad));
    c.instance_id = key;
    Log.info("Added controller '{}' (instance {}, vid {:04x}, pid {:04x}, type {})",
             name_or_unknown(gamepad), key, vendor, product, type);
    auto [it, inserted] = table().try_emplace(key, c);
    if (!inserted) {
        // SDL counts opens of one device: the old record's reference goes.
        SDL_CloseGamepad(it->second.gamepad);
        it->second = c;
    }
    assign_ports();
    return static_cast<int32_t>(key);
}

void remove_controller(int32_t instance_id) {
    auto it = table().find(static_cast<uint32_t>(instance_id));
    if (it == table().end())
        return;
    Log.info("Removed controller '{}' (instance {})", name_or_unknown(it->second.gamepad),
             instance_id);
    SDL_CloseGamepad(it->second.gamepad);
    table().erase(it);
    assign_ports();
}

void shutdown() {
    for (auto& [id, c] : table())
        if (c.has_rumble == 1)
            SDL_RumbleGamepad(c.gamepad, 0, 0, 0);
    close_system_sensors();
}

void set_mouse_wheel(float x, float y) {
    g_wheel_x = x;
    g_wheel_y = y;
}

void mouse_wheel(float* x, float* y) {
    if (x)
        *x = g_wheel_x;
    if (y)
        *y = g_wheel_y;
}

Controller* controller_at_port(int32_t port) {
    for (auto& [id, c] : table())
        if (SDL_GetGamepadPlayerIndex(c.gamepad) == port)
            return &c;
    return nullptr;
}

uint32_t instance_at_port(int32_t port) {
    Controller* c = controller_at_port(port);
    return c ? c->instance_id : 0;
}

int32_t port_of_instance(uint32_t instance_id) {
    Controller* c = find(instance_id);
    return c ? SDL_GetGamepadPlayerIndex(c->gamepad) : -1;
}

std::string controller_name(uint32_t instance_id) {
    Controller* c = find(instance_id);
    const char* name = c ? SDL_GetGamepadName(c->gamepad) : nullptr;
    return name ? name : "";
}

uint8_t is_adapter_instance(uint32_t instance_id) {
    Controller* c = find(instance_id);
    return c ? c->is_adapter_port : 0;
}

uint8_t instance_has_rumble(uint32_t instance_id) {
    Controller* c = find(instance_id);
    return c ? c->has_rumble : 0;
}

void set_player_index(uint32_t instance_id, int32_t index) {
    if (Controller* c = find(instance_id))
        SDL_SetGamepadPlayerIndex(c->gamepad, index);
}

void rumble(uint32_t instance_id, uint16_t low, uint16_t high, uint32_t duration_ms) {
    if (Controller* c = find(instance_id))
        SDL_RumbleGamepad(c->gamepad, low, high, duration_ms);
}

uint32_t controller_count() {
    return static_cast<uint32_t>(table().size());
}

Controller* controller_record_at(uint32_t n) {
    if (n >= table().size())
        return nullptr;
    auto it = table().begin();
    std::advance(it, n);
    return &it->second;
}

void reset_for_tests() {
    for (auto& [id, c] : table())
        SDL_CloseGamepad(c.gamepad);
    table().clear();
    close_system_sensors();
    forget_port_preferences_for_tests();
    forget_keyboard_for_tests();
    reset_default_tables_for_tests();
    forget_pad_state_for_tests();
    g_wheel_x = g_wheel_y = 0;
}

} // namespace prism::input

using namespace prism::input;

extern "C" uint32_t pad_controller_count(void) {
    return controller_count();
}

extern "C" Controller* pad_controller_record_at(uint32_t n) {
    return controller_record_at(n);
}

extern "C" SDL_Gamepad* pad_controller_at(uint32_t n) {
    Controller* c = controller_record_at(n);
    return c ? c->gamepad : nullptr;
}

extern "C" const char* pad_controller_name_at(uint32_t n) {
    Controller* c = controller_record_at(n);
    return c ? SDL_GetGamepadName(c->gamepad) : nullptr;
}

extern "C" int32_t pad_type_at(uint32_t n) {
    Controller* c = controller_record_at(n);
    if (!c)
        return 0;
    int32_t type = SDL_GetGamepadType(c->gamepad);
    return type == 7 && c->product_id == 0x2073 ? 12 : type;
}

extern "C" int32_t pad_controller_index(int32_t port) {
    Controller* c = controller_at_port(port);
    for (uint32_t n = 0; c && n < controller_count(); ++n)
        if (controller_record_at(n) == c)
            return static_cast<int32_t>(n);
    return -1;
}

extern "C" const char* pad_port_name(int32_t port) {
    Controller* c = controller_at_port(port);
    return c ? SDL_GetGamepadName(c->gamepad) : nullptr;
}

extern "C" int32_t pad_type(int32_t port) {
    Controller* c = controller_at_port(port);
    return c ? SDL_GetGamepadType(c->gamepad) : 0;
}

extern "C" uint8_t pad_is_adapter_port(int32_t port) {
    Controller* c = controller_at_port(port);
    return c ? c->is_adapter_port : 0;
}

extern "C" bool pad_has_rumble(int32_t port) {
    Controller* c = controller_at_port(port);
    return c && c->has_rumble && !c->is_adapter_port;
}

extern "C" int32_t pad_set_rumble_strength(int32_t port, uint16_t low, uint16_t high) {
    Controller* c = controller_at_port(port);
    if (!c || !c->has_rumble || c->is_adapter_port)
        return 0;
    if (!c->mapping_loaded)
        load_mapping(*c); // a later load must not overwrite the new strengths
    c->rumble_low = low;
    c->rumble_high = high;
    return 1;
}

extern "C" int32_t pad_rumble_strength(int32_t port, uint16_t* low, uint16_t* high) {
    Controller* c = controller_at_port(port);
    bool ok = c && c->has_rumble && !c->is_adapter_port;
    if (low)
        *low = ok ? c->rumble_low : 0;
    if (high)
        *high = ok ? c->rumble_high : 0;
    return ok ? 1 : 0;
}

extern "C" int32_t pad_set_led(int32_t port, uint8_t r, uint8_t g, uint8_t b) {
    Controller* c = controller_at_port(port);
    if (!c)
        return 0;
    c->led_r = r;
    c->led_g = g;
    c->led_b = b;
    c->led_dirty = 1;
    return 1;
}

extern "C" int32_t pad_led(int32_t port, uint8_t* r, uint8_t* g, uint8_t* b) {
    Controller* c = controller_at_port(port);
    if (!c)
        return 0;
    if (r)
        *r = c->led_r;
    if (g)
        *g = c->led_g;
    if (b)
        *b = c->led_b;
    return 1;
}

extern "C" uint8_t pad_has_led(int32_t port) {
    Controller* c = controller_at_port(port);
    return c ? c->has_rgb_led : 0;
}

extern "C" int32_t pad_battery(int32_t port, float* charge) {
    Controller* c = controller_at_port(port);
    if (!c)
        return -1;
    int percent = -1;
    SDL_PowerState state = SDL_GetGamepadPowerInfo(c->gamepad, &percent);
    if (charge)
        *charge = percent == -1 ? -1.0f : static_cast<float>(percent) / 100.0f;
    return state;
}
