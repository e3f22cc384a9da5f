// Gamepads, GUIDs, power and capability properties over SDL2's game-controller API.
#include "graphics/sdl3_adapter/sdl3_input.h"

#include <cstring>
#include <vector>

namespace {
constexpr int kSdl2ButtonCount = 21; // SDL3 adds misc 2..6 as 21..25

// A gamepad's property group: the capabilities SDL2 reports as calls.
struct gamepad_props {
    SDL_Gamepad* gamepad;
    SDL_PropertiesID id;
};
std::vector<gamepad_props> g_props;

int device_index_of(SDL_JoystickID instance_id) {
    int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id)
            return i;
    return -1;
}

// SDL2 type numbers to SDL3's.
SDL_GamepadType sdl3_type(SDL_GameControllerType t) {
    switch (t) {
    case SDL_CONTROLLER_TYPE_UNKNOWN:
        return SDL_GAMEPAD_TYPE_UNKNOWN;
    case SDL_CONTROLLER_TYPE_XBOX360:
        return SDL_GAMEPAD_TYPE_XBOX360;
    case SDL_CONTROLLER_TYPE_XBOXONE:
        return SDL_GAMEPAD_TYPE_XBOXONE;
    case SDL_CONTROLLER_TYPE_PS3:
        return SDL_GAMEPAD_TYPE_PS3;
    case SDL_CONTROLLER_TYPE_PS4:
        return SDL_GAMEPAD_TYPE_PS4;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO;
    case SDL_CONTROLLER_TYPE_PS5:
        return SDL_GAMEPAD_TYPE_PS5;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
        return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
        return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
        return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR;
    default:
        return SDL_GAMEPAD_TYPE_STANDARD;
    }
}

const char* const kExtraButtonNames[] = {"misc2", "misc3", "misc4", "misc5", "misc6"};
} // namespace

extern "C" SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID instance_id) {
    int index = device_index_of(instance_id);
    if (index < 0) {
        SDL_SetError("Invalid joystick instance ID %d", static_cast<int>(instance_id));
        return nullptr;
    }
    if (!SDL_IsGameController(index)) {
        SDL_SetError("Joystick %d is not a gamepad", static_cast<int>(instance_id));
        return nullptr;
    }
    return SDL_GameControllerOpen(index);
}

extern "C" void SDL_CloseGamepad(SDL_Gamepad* gamepad) {
    if (!gamepad)
        return;
    for (size_t i = 0; i < g_props.size(); ++i) {
        if (g_props[i].gamepad == gamepad) {
            SDL_DestroyProperties(g_props[i].id);
            g_props.erase(g_props.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    SDL_GameControllerClose(gamepad);
}

extern "C" SDL_Joystick* SDL_GetGamepadJoystick(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerGetJoystick(gamepad) : nullptr;
}

extern "C" SDL_JoystickID SDL_GetJoystickID(SDL_Joystick* joystick) {
    if (!joystick)
        return 0; // SDL3's "no joystick"
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    return id < 0 ? 0 : id;
}

extern "C" const char* SDL_GetGamepadName(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerName(gamepad) : nullptr;
}

extern "C" const char* SDL_GetGamepadNameForID(SDL_JoystickID instance_id) {
    int index = device_index_of(instance_id);
    if (index >= 0)
        return SDL_GameControllerNameForIndex(index);
    // Gone from the device list (a removal): the name of the one still open.
    SDL_GameController* open = SDL_GameControllerFromInstanceID(instance_id);
    return open ? SDL_GameControllerName(open) : nullptr;
}

extern "C" SDL_Gamepad* SDL_GetGamepadFromID(SDL_JoystickID instance_id) {
    return SDL_GameControllerFromInstanceID(instance_id);
}

extern "C" bool SDL_GamepadConnected(SDL_Gamepad* gamepad) {
    return gamepad && SDL_GameControllerGetAttached(gamepad) == SDL_TRUE;
}

extern "C" SDL_JoystickConnectionState SDL_GetGamepadConnectionState(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_JOYSTICK_CONNECTION_UNKNOWN : SDL_JOYSTICK_CONNECTION_INVALID;
}

extern "C" Uint16 SDL_GetGamepadVendor(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerGetVendor(gamepad) : 0;
}

extern "C" Uint16 SDL_GetGamepadProduct(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerGetProduct(gamepad) : 0;
}

extern "C" SDL_GamepadType SDL_GetGamepadType(SDL_Gamepad* gamepad) {
    if (!gamepad)
        return SDL_GAMEPAD_TYPE_UNKNOWN;
    Uint16 vendor = SDL_GameControllerGetVendor(gamepad);
    Uint16 product = SDL_GameControllerGetProduct(gamepad);
    if (vendor == 0x057E && product == 0x0337)
        return SDL_GAMEPAD_TYPE_GAMECUBE;
    if (vendor == 0x057E && product == 0x2073)
        return SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO;
    return sdl3_type(SDL_GameControllerGetType(gamepad));
}

extern "C" const char* SDL_GetGamepadSerial(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerGetSerial(gamepad) : nullptr;
}

extern "C" int SDL_GetGamepadPlayerIndex(SDL_Gamepad* gamepad) {
    return gamepad ? SDL_GameControllerGetPlayerIndex(gamepad) : -1;
}

extern "C" bool SDL_SetGamepadPlayerIndex(SDL_Gamepad* gamepad, int player_index) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return false;
    }
    SDL_GameControllerSetPlayerIndex(gamepad, player_index < 0 ? -1 : player_index);
    return true;
}

extern "C" bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button) {
    if (!gamepad || button < 0 || button >= kSdl2ButtonCount)
        return false;
    return SDL_GameControllerGetButton(gamepad, static_cast<SDL_GameControllerButton>(button)) != 0;
}

extern "C" Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis) {
    if (!gamepad || axis < 0 || axis >= SDL_GAMEPAD_AXIS_COUNT)
        return 0;
    return SDL_GameControllerGetAxis(gamepad, static_cast<SDL_GameControllerAxis>(axis));
}

extern "C" bool SDL_RumbleGamepad(SDL_Gamepad* gamepad, Uint16 low, Uint16 high,
                                  Uint32 duration_ms) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return false;
    }
    return SDL_GameControllerRumble(gamepad, low, high, duration_ms) == 0;
}

extern "C" bool SDL_SetGamepadLED(SDL_Gamepad* gamepad, Uint8 red, Uint8 green, Uint8 blue) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return false;
    }
    return SDL_GameControllerSetLED(gamepad, red, green, blue) == 0;
}

extern "C" SDL_PowerState SDL_GetGamepadPowerInfo(SDL_Gamepad* gamepad, int* percent) {
    if (percent)
        *percent = -1;
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return static_cast<SDL_PowerState>(SDL_POWERSTATE_ERROR);
    }
    switch (SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(gamepad))) {
    case SDL_JOYSTICK_POWER_EMPTY:
    case SDL_JOYSTICK_POWER_LOW:
    case SDL_JOYSTICK_POWER_MEDIUM:
    case SDL_JOYSTICK_POWER_FULL:
        return SDL_POWERSTATE_ON_BATTERY;
    case SDL_JOYSTICK_POWER_WIRED:
        return SDL_POWERSTATE_NO_BATTERY;
    default:
        return SDL_POWERSTATE_UNKNOWN;
    }
}

extern "C" const char* SDL_GetGamepadStringForButton(SDL_GamepadButton button) {
    if (button >= SDL_GAMEPAD_BUTTON_MISC2 && button < SDL_GAMEPAD_BUTTON_COUNT)
        return kExtraButtonNames[button - SDL_GAMEPAD_BUTTON_MISC2];
    if (button < 0 || button >= kSdl2ButtonCount)
        return nullptr;
    return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
}

extern "C" const char* SDL_GetGamepadStringForAxis(SDL_GamepadAxis axis) {
    if (axis < 0 || axis >= SDL_GAMEPAD_AXIS_COUNT)
        return nullptr;
    return SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
}

extern "C" bool SDL_GamepadHasSensor(SDL_Gamepad* gamepad, SDL_SensorType type) {
    return gamepad && SDL_GameControllerHasSensor(gamepad, type) == SDL_TRUE;
}

extern "C" bool SDL_SetGamepadSensorEnabled(SDL_Gamepad* gamepad, SDL_SensorType type,
                                            bool enabled) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return false;
    }
    return SDL_GameControllerSetSensorEnabled(gamepad, type, enabled ? SDL_TRUE : SDL_FALSE) == 0;
}

extern "C" bool SDL_GetGamepadSensorData(SDL_Gamepad* gamepad, SDL_SensorType type, float* data,
                                         int num_values) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return false;
    }
    return SDL_GameControllerGetSensorData(gamepad, type, data, num_values) == 0;
}

extern "C" SDL_GUID SDL_GetGamepadGUIDForID(SDL_JoystickID instance_id) {
    int index = device_index_of(instance_id);
    if (index < 0) {
        SDL_GUID zero;
        memset(&zero, 0, sizeof zero);
        return zero;
    }
    return SDL_JoystickGetDeviceGUID(index);
}

extern "C" SDL_GUID SDL_StringToGUID(const char* text) {
    return SDL_GUIDFromString(text ? text : "");
}

extern "C" SDL_PropertiesID SDL_GetGamepadProperties(SDL_Gamepad* gamepad) {
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return 0;
    }
    for (const gamepad_props& p : g_props)
        if (p.gamepad == gamepad)
            return p.id;
    SDL_PropertiesID id = SDL_CreateProperties();
    if (!id)
        return 0;
    SDL_SetBooleanProperty(id, SDL_PROP_JOYSTICK_CAP_RUMBLE_BOOLEAN,
                           SDL_GameControllerHasRumble(gamepad) == SDL_TRUE);
    SDL_SetBooleanProperty(id, SDL_PROP_JOYSTICK_CAP_RGB_LED_BOOLEAN,
                           SDL_GameControllerHasLED(gamepad) == SDL_TRUE);
    g_props.push_back({gamepad, id});
    return id;
}
