// The device's own sensors and the display orientation, over SDL2's index-based calls.
#include "graphics/sdl3_adapter/sdl3_input.h"

namespace {
int sensor_index_of(SDL_SensorID instance_id) {
    int n = SDL_NumSensors();
    for (int i = 0; i < n; ++i)
        if (SDL_SensorGetDeviceInstanceID(i) == instance_id)
            return i;
    return -1;
}
} // namespace

extern "C" SDL_SensorID* SDL_GetSensors(int* count) {
    int n = SDL_NumSensors();
    if (n < 0)
        n = 0;
    auto* ids = static_cast<SDL_SensorID*>(SDL_malloc(sizeof(SDL_SensorID) * (n + 1)));
    if (!ids) {
        if (count)
            *count = 0;
        return nullptr;
    }
    for (int i = 0; i < n; ++i)
        ids[i] = SDL_SensorGetDeviceInstanceID(i);
    ids[n] = 0;
    if (count)
        *count = n;
    return ids;
}

extern "C" SDL_SensorType SDL_GetSensorTypeForID(SDL_SensorID instance_id) {
    int index = sensor_index_of(instance_id);
    return index < 0 ? SDL_SENSOR_INVALID : SDL_SensorGetDeviceType(index);
}

extern "C" SDL_Sensor* SDL_OpenSensor(SDL_SensorID instance_id) {
    int index = sensor_index_of(instance_id);
    if (index < 0) {
        SDL_SetError("Invalid sensor instance ID %d", static_cast<int>(instance_id));
        return nullptr;
    }
    return SDL_SensorOpen(index);
}

extern "C" void SDL_CloseSensor(SDL_Sensor* sensor) {
    if (sensor)
        SDL_SensorClose(sensor);
}

extern "C" void SDL_UpdateSensors(void) {
    SDL_SensorUpdate();
}

extern "C" bool SDL_GetSensorData(SDL_Sensor* sensor, float* data, int num_values) {
    if (!sensor) {
        SDL_SetError("Parameter 'sensor' is invalid");
        return false;
    }
    return SDL_SensorGetData(sensor, data, num_values) == 0;
}

extern "C" SDL_DisplayID SDL_GetPrimaryDisplay(void) {
    return SDL_GetNumVideoDisplays() > 0 ? 1 : 0;
}

extern "C" SDL_DisplayOrientation SDL_GetNaturalDisplayOrientation(SDL_DisplayID display) {
    if (display == 0 || static_cast<int>(display) > SDL_GetNumVideoDisplays())
        return SDL_ORIENTATION_UNKNOWN;
    // SDL2 reports only the current orientation; a desktop display's natural one is
    // the shape of its desktop mode.
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(static_cast<int>(display) - 1, &mode) != 0)
        return SDL_ORIENTATION_UNKNOWN;
    return mode.w >= mode.h ? SDL_ORIENTATION_LANDSCAPE : SDL_ORIENTATION_PORTRAIT;
}

extern "C" SDL_DisplayOrientation SDL_GetCurrentDisplayOrientation(SDL_DisplayID display) {
    if (display == 0 || static_cast<int>(display) > SDL_GetNumVideoDisplays())
        return SDL_ORIENTATION_UNKNOWN;
    return SDL_GetDisplayOrientation(static_cast<int>(display) - 1);
}
