// The table of connected gamepads and the ports they serve.
//
// A gamepad's port is its SDL player index; the user's port preferences
// ("controller_ports.dat") override what SDL chose.
#pragma once

#include "devices/input.h"
#include "devices/input/bindings.h"
#include "graphics/sdl3_adapter/sdl3_input.h"

#include <cstdint>
#include <string>

namespace prism::input {

struct Controller {
    SDL_Gamepad* gamepad = nullptr;
    uint8_t is_adapter_port = 0; // one port of the four-port console controller adapter
    uint32_t instance_id = 0;
    uint8_t has_rumble = 0;
    ControllerDeadZones dead_zones{1, 1, 8000, 8000, 31150, 31150};
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    ButtonMapping buttons[PAD_MAPPED_BUTTONS]{};
    AxisMapping axes[PAD_MAPPED_AXES]{};
    uint16_t rumble_low = 32767;
    uint16_t rumble_high = 32767;
    uint8_t platform_rumble = 0;
    uint8_t mapping_loaded = 0;
    uint8_t led_r = 255, led_g = 255, led_b = 255;
    uint8_t led_dirty = 1; // the first PAD read sends the colour
    uint8_t has_rgb_led = 0;
};

struct ControllerIdentity {
    std::string guid;   // 32 lower-case hex digits
    std::string serial; // without '-' and ':', lower case
};

struct ControllerPortPreference {
    uint8_t mode = 0; // 0 SDL's index stands, 1 keep empty, 2 bound to the identity
    ControllerIdentity identity;
};

// Table queries.
Controller* controller_at_port(int32_t port);
uint32_t instance_at_port(int32_t port);
int32_t port_of_instance(uint32_t instance_id);
std::string controller_name(uint32_t instance_id);
uint8_t is_adapter_instance(uint32_t instance_id);
uint8_t instance_has_rumble(uint32_t instance_id);
void set_player_index(uint32_t instance_id, int32_t index);
void rumble(uint32_t instance_id, uint16_t low, uint16_t high, uint32_t duration_ms);
uint32_t controller_count();
// The n-th record in table order; null when n >= count.
Controller* controller_record_at(uint32_t n);

// Port assignment and preferences.
void assign_ports();
bool serials_match(const std::string& a, const std::string& b);
// 2: the preference names this gamepad; 1: only its serial and ids match; 0: neither.
int32_t port_score(const ControllerPortPreference& preference, const ControllerIdentity& candidate);
ControllerIdentity identity_of(const Controller& controller);
void load_port_preferences();
void save_port_preferences();
void set_port_preference(uint32_t port, const Controller* controller);
const ControllerPortPreference& port_preference(uint32_t port);
void platform_rumble_strength(uint16_t* low, uint16_t* high);
void set_platform_rumble_strength(uint16_t low, uint16_t high);

// Device sensors (accelerometer, gyroscope), port 0's fallback.
bool read_system_sensor(SDL_SensorType type, float* values, int32_t count);

// The gamepad's mapping: type defaults, then its file (once per connection).
void load_mapping(Controller& controller);
// PAD axis value through the gamepad's axis mappings.
int32_t axis_value(const Controller& controller, uint16_t pad_axis);

// Forgets the table, the preferences and the bindings' load-once flags, closing what
// is open: tests start each case from a fresh module.
void reset_for_tests();

} // namespace prism::input

extern "C" {
// Lists and settings for the user interface (by port; a port without gamepad gives
// null, 0 or -1 and changes nothing).
uint32_t pad_controller_count(void);
prism::input::Controller* pad_controller_record_at(uint32_t n);
SDL_Gamepad* pad_controller_at(uint32_t n);
const char* pad_controller_name_at(uint32_t n);
int32_t pad_type_at(uint32_t n);
int32_t pad_controller_index(int32_t port);
const char* pad_port_name(int32_t port);
int32_t pad_type(int32_t port);
uint8_t pad_is_adapter_port(int32_t port);
void pad_assign_port(uint32_t n, int32_t port);
void pad_clear_port(int32_t port);
bool pad_has_rumble(int32_t port);
int32_t pad_set_rumble_strength(int32_t port, uint16_t low, uint16_t high);
int32_t pad_rumble_strength(int32_t port, uint16_t* low, uint16_t* high);
int32_t pad_set_led(int32_t port, uint8_t r, uint8_t g, uint8_t b);
int32_t pad_led(int32_t port, uint8_t* r, uint8_t* g, uint8_t* b);
uint8_t pad_has_led(int32_t port);
int32_t pad_battery(int32_t port, float* charge);
bool pad_enable_sensor(int32_t port, int32_t type, bool enabled);
bool pad_has_sensor(int32_t port, int32_t type);
bool pad_sensor_data(int32_t port, int32_t type, float* values, int32_t count);
int32_t pad_axis_value(const prism::input::Controller* controller, uint16_t pad_axis);
// The gamepad's mapping: type defaults and its file (nothing until it has a port).
void __PADLoadMapping(prism::input::Controller* controller);
void pad_apply_type_buttons(prism::input::Controller* controller);
}
