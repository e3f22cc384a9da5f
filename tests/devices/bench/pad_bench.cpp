// The PAD read of four virtual gamepads against reading the same pads' 21 buttons and
// 6 axes straight through SDL, and the allocations the read makes after its first call.
#include "devices/input/controller.h"
#include "devices/pad.h"
#include "graphics/log.h"
#include "runtime/host/host.h"
#include "tests/devices/virtual_pad.h"
#include "tests/support/allocation_count.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>

int main() {
    SDL_SetHint("SDL_JOYSTICK_HIDAPI", "0");
    prism::set_log_level(prism::LOG_WARNING);
    prism::input::initialize();
    VirtualPad pads[4];
    for (VirtualPad& p : pads)
        if (!p.attach("Pad", 0x045E, 0x028E) || prism::input::add_controller(p.instance_id) < 0)
            return 1;
    PADInit();
    PadStatus status[4];
    read_pad_with_bindings(status);

    const int rounds = 200000;
    long sink = 0;
    int64_t start = host_monotonic_ns();
    for (int r = 0; r < rounds; ++r) {
        for (VirtualPad& p : pads) {
            SDL_GameController* gc = SDL_GameControllerFromInstanceID(p.instance_id);
            for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
                sink += SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b));
            for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
                sink += SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(a));
        }
    }
    double sdl = static_cast<double>(host_monotonic_ns() - start) / rounds;

    allocation_count_start();
    start = host_monotonic_ns();
    for (int r = 0; r < rounds; ++r)
        sink += read_pad_with_bindings(status);
    double pad = static_cast<double>(host_monotonic_ns() - start) / rounds;
    const long allocations = allocation_count_stop();

    printf("SDL reads: %.0f ns per frame of four pads (1.00x SDL reads)\n", sdl);
    printf("read_pad_with_bindings: %.0f ns per frame of four pads (%.2fx SDL reads)\n", pad,
           pad / sdl);
    printf("allocations after the first read: %ld\n", allocations);
    if (sink == 42)
        puts(""); // keeps the reads from being optimised away
    return 0;
}
