// Motion sensors of a port's gamepad, with the device's own accelerometer and
// gyroscope standing in for port 0.
#include "devices/input/controller.h"
#include "devices/input/input_state.h"

namespace prism::input {
namespace {
SDL_Sensor* g_system_sensor[2]; // accelerometer, gyroscope

bool system_type(int32_t port, int32_t type) {
    return port == 0 && (type == SDL_SENSOR_ACCEL || type == SDL_SENSOR_GYRO);
}

// The first sensor of the type that SDL lists, opened on first use.
SDL_Sensor* system_sensor(SDL_SensorType type) {
    SDL_Sensor*& slot = g_system_sensor[type == SDL_SENSOR_GYRO ? 1 : 0];
    if (slot)
        return slot;
    int count = 0;
    SDL_SensorID* ids = SDL_GetSensors(&count);
    for (int i = 0; ids && i < count; ++i) {
        if (SDL_GetSensorTypeForID(ids[i]) == type) {
            slot = SDL_OpenSensor(ids[i]);
            break;
        }
    }
    SDL_free(ids);
    return slot;
}

int quarter_turns(SDL_DisplayOrientation o) {
    switch (o) {
    case SDL_ORIENTATION_LANDSCAPE:
        return 1;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
        return 3;
    case SDL_ORIENTATION_PORTRAIT:
        return 0;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
        return 2;
    default:
        return -1;
    }
}

bool gamepad_sensor(int32_t port, int32_t type, Controller** out) {
    Controller* c = controller_at_port(port);
    *out = c;
    return c && SDL_GamepadHasSensor(c->gamepad, static_cast<SDL_SensorType>(type));
}
} // namespace

bool read_system_sensor(SDL_SensorType type, float* values, int32_t count) {
    if (!values || count <= 0)
        return false;
    SDL_Sensor* sensor = system_sensor(type);
    if (!sensor)
        return false;
    SDL_UpdateSensors();
    if (!SDL_GetSensorData(sensor, values, count))
        return false;
    if (count >= 2) {
        SDL_DisplayID display = SDL_GetPrimaryDisplay();
        int natural = quarter_turns(SDL_GetNaturalDisplayOrientation(display));
        int current = quarter_turns(SDL_GetCurrentDisplayOrientation(display));
        if (natural >= 0 && current >= 0) {
            float x = values[0], y = values[1];
            switch (((current - natural) % 4 + 4) % 4) {
            case 1:
                values[0] = -y, values[1] = x;
                break;
            case 2:
                values[0] = -x, values[1] = -y;
                break;
            case 3:
                values[0] = y, values[1] = -x;
                break;
            default:
                break;
            }
        }
    }
    return true;
}

void close_system_sensors() {
    for (SDL_Sensor*& s : g_system_sensor) {
        SDL_CloseSensor(s);
        s = nullptr;
    }
}

} // namespace prism::input

using namespace prism::input;

extern "C" bool pad_enable_sensor(int32_t port, int32_t type, bool enabled) {
    Controller* c;
    if (gamepad_sensor(port, type, &c))
        return SDL_SetGamepadSensorEnabled(c->gamepad, static_cast<SDL_SensorType>(type), enabled);
    return system_type(port, type) && system_sensor(static_cast<SDL_SensorType>(type));
}

extern "C" bool pad_has_sensor(int32_t port, int32_t type) {
    Controller* c;
    if (gamepad_sensor(port, type, &c))
        return true;
    return system_type(port, type) && system_sensor(static_cast<SDL_SensorType>(type));
}

extern "C" bool pad_sensor_data(int32_t port, int32_t type, float* values, int32_t count) {
    Controller* c;
    if (gamepad_sensor(port, type, &c))
        return SDL_GetGamepadSensorData(c->gamepad, static_cast<SDL_SensorType>(type), values,
                                        count);
    return system_type(port, type) &&
           read_system_sensor(static_cast<SDL_SensorType>(type), values, count);
}
