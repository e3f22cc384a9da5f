// The SDL3 input calls the port uses (gamepads, joysticks, GUIDs, sensors, power,
// properties, keyboard and mouse state), offered over SDL2's game-controller API.
//
// Results follow SDL3: gamepads are found by joystick instance id, calls answer bool,
// buttons and types carry SDL3's numbers.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdint>

// SDL3 calls whose SDL2 namesakes differ in result get adapter symbols of their own.
#define SDL_GetKeyboardState jbx_SDL3_GetKeyboardState
#define SDL_GetMouseState jbx_SDL3_GetMouseState

extern "C" {
typedef SDL_GameController SDL_Gamepad;
typedef Uint32 SDL_PropertiesID;
typedef uint32_t SDL_DisplayID;
typedef uint32_t SDL_MouseButtonFlags;
typedef int SDL_GamepadType;
typedef int SDL_GamepadButton;
typedef int SDL_GamepadAxis;

enum : int {
    SDL_GAMEPAD_TYPE_UNKNOWN = 0,
    SDL_GAMEPAD_TYPE_STANDARD = 1,
    SDL_GAMEPAD_TYPE_XBOX360 = 2,
    SDL_GAMEPAD_TYPE_XBOXONE = 3,
    SDL_GAMEPAD_TYPE_PS3 = 4,
    SDL_GAMEPAD_TYPE_PS4 = 5,
    SDL_GAMEPAD_TYPE_PS5 = 6,
    SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO = 7,
    SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT = 8,
    SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT = 9,
    SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR = 10,
    SDL_GAMEPAD_TYPE_GAMECUBE = 11,
};

enum : int {
    SDL_GAMEPAD_BUTTON_INVALID = -1,
    SDL_GAMEPAD_BUTTON_SOUTH = 0,
    SDL_GAMEPAD_BUTTON_EAST,
    SDL_GAMEPAD_BUTTON_WEST,
    SDL_GAMEPAD_BUTTON_NORTH,
    SDL_GAMEPAD_BUTTON_BACK,
    SDL_GAMEPAD_BUTTON_GUIDE,
    SDL_GAMEPAD_BUTTON_START,
    SDL_GAMEPAD_BUTTON_LEFT_STICK,
    SDL_GAMEPAD_BUTTON_RIGHT_STICK,
    SDL_GAMEPAD_BUTTON_LEFT_SHOULDER,
    SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER,
    SDL_GAMEPAD_BUTTON_DPAD_UP,
    SDL_GAMEPAD_BUTTON_DPAD_DOWN,
    SDL_GAMEPAD_BUTTON_DPAD_LEFT,
    SDL_GAMEPAD_BUTTON_DPAD_RIGHT,
    SDL_GAMEPAD_BUTTON_MISC1,
    SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1,
    SDL_GAMEPAD_BUTTON_LEFT_PADDLE1,
    SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2,
    SDL_GAMEPAD_BUTTON_LEFT_PADDLE2,
    SDL_GAMEPAD_BUTTON_TOUCHPAD,
    SDL_GAMEPAD_BUTTON_MISC2,
    SDL_GAMEPAD_BUTTON_MISC3,
    SDL_GAMEPAD_BUTTON_MISC4,
    SDL_GAMEPAD_BUTTON_MISC5,
    SDL_GAMEPAD_BUTTON_MISC6,
    SDL_GAMEPAD_BUTTON_COUNT,
};

enum : int {
    SDL_GAMEPAD_AXIS_INVALID = -1,
    SDL_GAMEPAD_AXIS_LEFTX = 0,
    SDL_GAMEPAD_AXIS_LEFTY,
    SDL_GAMEPAD_AXIS_RIGHTX,
    SDL_GAMEPAD_AXIS_RIGHTY,
    SDL_GAMEPAD_AXIS_LEFT_TRIGGER,
    SDL_GAMEPAD_AXIS_RIGHT_TRIGGER,
    SDL_GAMEPAD_AXIS_COUNT,
};

enum : int { SDL_POWERSTATE_ERROR = -1 };

typedef int SDL_JoystickConnectionState;
enum : int {
    SDL_JOYSTICK_CONNECTION_INVALID = -1,
    SDL_JOYSTICK_CONNECTION_UNKNOWN = 0,
    SDL_JOYSTICK_CONNECTION_WIRED = 1,
    SDL_JOYSTICK_CONNECTION_WIRELESS = 2,
};

#define SDL_PROP_JOYSTICK_CAP_RUMBLE_BOOLEAN "SDL.joystick.cap.rumble"
#define SDL_PROP_JOYSTICK_CAP_RGB_LED_BOOLEAN "SDL.joystick.cap.rgb_led"

// Gamepads, by joystick instance id (SDL2's open takes a device index).
SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID instance_id);
void SDL_CloseGamepad(SDL_Gamepad* gamepad);
SDL_Joystick* SDL_GetGamepadJoystick(SDL_Gamepad* gamepad);
SDL_JoystickID SDL_GetJoystickID(SDL_Joystick* joystick);
const char* SDL_GetGamepadName(SDL_Gamepad* gamepad);
// The name of a gamepad by id, also of one not opened (null when SDL knows none).
const char* SDL_GetGamepadNameForID(SDL_JoystickID instance_id);
// The opened gamepad of an id, or null.
SDL_Gamepad* SDL_GetGamepadFromID(SDL_JoystickID instance_id);
bool SDL_GamepadConnected(SDL_Gamepad* gamepad);
// SDL2 cannot tell wired from wireless: always unknown.
SDL_JoystickConnectionState SDL_GetGamepadConnectionState(SDL_Gamepad* gamepad);
Uint16 SDL_GetGamepadVendor(SDL_Gamepad* gamepad);
Uint16 SDL_GetGamepadProduct(SDL_Gamepad* gamepad);
// SDL3's type numbers; the console adapter and the console-style pad SDL2 reports as
// virtual are recognised by their ids.
SDL_GamepadType SDL_GetGamepadType(SDL_Gamepad* gamepad);
const char* SDL_GetGamepadSerial(SDL_Gamepad* gamepad);
int SDL_GetGamepadPlayerIndex(SDL_Gamepad* gamepad);
bool SDL_SetGamepadPlayerIndex(SDL_Gamepad* gamepad, int player_index);
// Buttons 21..25 do not exist in SDL2 and read as released.
bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button);
Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis);
bool SDL_RumbleGamepad(SDL_Gamepad* gamepad, Uint16 low, Uint16 high, Uint32 duration_ms);
bool SDL_SetGamepadLED(SDL_Gamepad* gamepad, Uint8 red, Uint8 green, Uint8 blue);
// The charge state; SDL2 knows only levels, so percent is always -1.
SDL_PowerState SDL_GetGamepadPowerInfo(SDL_Gamepad* gamepad, int* percent);
const char* SDL_GetGamepadStringForButton(SDL_GamepadButton button);
const char* SDL_GetGamepadStringForAxis(SDL_GamepadAxis axis);
bool SDL_GamepadHasSensor(SDL_Gamepad* gamepad, SDL_SensorType type);
bool SDL_SetGamepadSensorEnabled(SDL_Gamepad* gamepad, SDL_SensorType type, bool enabled);
bool SDL_GetGamepadSensorData(SDL_Gamepad* gamepad, SDL_SensorType type, float* data,
                              int num_values);

// GUIDs (SDL_GUIDToString and SDL_GetJoystickGUIDInfo are SDL2's own, unchanged).
SDL_GUID SDL_GetGamepadGUIDForID(SDL_JoystickID instance_id);
SDL_GUID SDL_StringToGUID(const char* text);

// Property groups; a gamepad's group holds its two capability flags.
SDL_PropertiesID SDL_CreateProperties(void);
void SDL_DestroyProperties(SDL_PropertiesID props);
bool SDL_SetBooleanProperty(SDL_PropertiesID props, const char* name, bool value);
bool SDL_GetBooleanProperty(SDL_PropertiesID props, const char* name, bool default_value);
SDL_PropertiesID SDL_GetGamepadProperties(SDL_Gamepad* gamepad);

// The device's own sensors.
SDL_SensorID* SDL_GetSensors(int* count); // free with SDL_free
SDL_SensorType SDL_GetSensorTypeForID(SDL_SensorID instance_id);
SDL_Sensor* SDL_OpenSensor(SDL_SensorID instance_id);
void SDL_CloseSensor(SDL_Sensor* sensor);
void SDL_UpdateSensors(void);
bool SDL_GetSensorData(SDL_Sensor* sensor, float* data, int num_values);

// Display orientation (display ids count from 1; 0 is none).
SDL_DisplayID SDL_GetPrimaryDisplay(void);
SDL_DisplayOrientation SDL_GetNaturalDisplayOrientation(SDL_DisplayID display);
SDL_DisplayOrientation SDL_GetCurrentDisplayOrientation(SDL_DisplayID display);

// Keyboard and mouse state.
const bool* SDL_GetKeyboardState(int* numkeys);
SDL_MouseButtonFlags SDL_GetMouseState(float* x, float* y);

// Test levers: SDL2 leaves its key state unchanged for pushed events, so tests put a
// key array (null: SDL's own again) and a mouse button mask in place of SDL's.
void jbx_sdl3_override_keyboard_state(const bool* keys, int numkeys);
void jbx_sdl3_override_mouse_buttons(bool active, SDL_MouseButtonFlags buttons);
// A pointer position (window coordinates) in place of SDL's.
void jbx_sdl3_override_mouse_position(bool active, float x, float y);
}
