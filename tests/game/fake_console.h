// A fake console under the game engine's tests: the frame boundary, the retrace
// counter, the PAD reads and rumble, and a call trace of the main loop's callees.
// Calls are redirected with the linker's --wrap, so the game objects are tested as
// they are linked into the program.
#pragma once

#include "devices/pad.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fake {
struct rumble_cmd {
    int32_t port;
    uint32_t command;
    bool operator==(const rumble_cmd&) const = default;
};

struct console {
    uint32_t tick = 0;       // what vi_retrace_count reports
    int32_t boundaries = 0;  // frame boundaries passed
    int32_t stop_after = -1; // throw stop_loop at this boundary count (-1 never)
    int32_t widescreen_width = 640;
    PadStatus pads[4] = {}; // what the next PAD read returns
    uint32_t si_probe[4] = {};
    int64_t os_time = -1; // what OSGetTime reports; -1: the real clock
    std::vector<rumble_cmd> rumble;
    std::vector<uint32_t> resets;   // channel bits of PAD reset requests
    std::vector<std::string> trace; // callee names in call order
    std::vector<std::string> retrace_steps; // the services the pad callback steps, in order
    bool tracing = false;
    void (*on_boundary)(int32_t count) = nullptr; // after each boundary
};
console& get();
// Fresh fake state: all ports without a controller, tracing off.
void reset();
// Runs the registered retrace callbacks and counts one tick, as the boundary does.
void retrace();

struct stop_loop {};

// Runs GameMain until the boundary count reaches stop_after.
void run_game_main();
// Gives the boot a fresh arena of its own.
void fresh_arena();
} // namespace fake
