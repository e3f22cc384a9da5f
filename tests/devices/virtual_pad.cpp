#include "tests/devices/virtual_pad.h"

#include "graphics/log.h"

#include <SDL2/SDL.h>

namespace {
int SDLCALL on_rumble(void* user, Uint16 low, Uint16 high) {
    static_cast<VirtualPad*>(user)->rumbles.push_back({low, high});
    return 0;
}
int SDLCALL on_led(void* user, Uint8 r, Uint8 g, Uint8 b) {
    static_cast<VirtualPad*>(user)->leds.push_back({r, g, b});
    return 0;
}

int device_index_of(int32_t instance_id) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_id)
            return i;
    return -1;
}

std::vector<LogLine> g_lines;
void on_log(uint32_t level, const char* module, const char* message, size_t length) {
    g_lines.push_back({level, module, std::string(message, length)});
}
} // namespace

bool VirtualPad::attach(const char* name, uint16_t vendor, uint16_t product, bool with_rumble,
                        bool with_led) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    desc.userdata = this;
    if (with_rumble)
        desc.Rumble = on_rumble;
    if (with_led)
        desc.SetLED = on_led;
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0)
        return false;
    instance_id = SDL_JoystickGetDeviceInstanceID(index);
    return instance_id >= 0;
}

void VirtualPad::detach() {
    if (instance_id < 0)
        return;
    int index = device_index_of(instance_id);
    if (index >= 0)
        SDL_JoystickDetachVirtual(index);
    instance_id = -1;
}

void VirtualPad::axis(int a, int16_t value) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(instance_id);
    SDL_JoystickSetVirtualAxis(j, a, value);
    SDL_JoystickUpdate();
}

void VirtualPad::button(int b, bool down) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(instance_id);
    SDL_JoystickSetVirtualButton(j, b, down ? 1 : 0);
    SDL_JoystickUpdate();
}

void capture_log_start() {
    g_lines.clear();
    prism::set_log_callback(on_log);
}

void discard_log(uint32_t, const char*, const char*, size_t) {}

std::vector<LogLine> capture_log_stop() {
    prism::set_log_callback(discard_log);
    return std::move(g_lines);
}

bool VirtualPad::trigger(int a, int16_t reported) {
    SDL_GameController* gc = SDL_GameControllerFromInstanceID(instance_id);
    int guess = 2 * reported - 32768;
    for (int raw = guess - 3; raw <= guess + 3; ++raw) {
        if (raw < -32768 || raw > 32767)
            continue;
        axis(a, static_cast<int16_t>(raw));
        if (SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a)) == reported)
            return true;
    }
    return false;
}
