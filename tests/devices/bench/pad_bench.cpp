// The PAD read of four virtual gamepads against reading the same pads' 21 buttons and
// 6 axes straight through SDL, and the allocations the read makes after its first call.
#include "devices/input/controller.h"
#include "devices/pad.h"
#include "graphics/log.h"
#include "runtime/host/host.h"
#include "tests/devices/virtual_pad.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>

// Every allocation of the process, SDL's included, passes here while counting.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
std::atomic<bool> g_counting;
std::atomic<long> g_allocations;
} // namespace
extern "C" void* malloc(size_t n) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t s) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, size_t n) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}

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

    g_counting = true;
    start = host_monotonic_ns();
    for (int r = 0; r < rounds; ++r)
        sink += read_pad_with_bindings(status);
    double pad = static_cast<double>(host_monotonic_ns() - start) / rounds;
    g_counting = false;

    printf("SDL reads: %.0f ns per frame of four pads (1.00x SDL reads)\n", sdl);
    printf("read_pad_with_bindings: %.0f ns per frame of four pads (%.2fx SDL reads)\n", pad,
           pad / sdl);
    printf("allocations after the first read: %ld\n", g_allocations.load());
    if (sink == 42)
        puts(""); // keeps the reads from being optimised away
    return 0;
}
