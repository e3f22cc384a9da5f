// Test modules bound by module id, recording fakes of the 3D scene calls, and the
// frame step and boot the screens run on.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "runtime/memory/process.h"

#include <cstdint>
#include <functional>
#include <string>

// Module numbers of the present modules (id 0xD11C0000 + number).
enum test_module {
    TM_BOOT = 1,
    TM_SELMENU = 2,
    TM_FILESEL = 3,
    TM_MDSEL = 4,
    TM_MDPARTY = 5,
    TM_W01 = 6,
    TM_MDPRESULT = 8,
    TM_COUNT = 9,
};

struct test_module_state {
    std::function<int32_t()> prolog; // empty: the module does nothing
    int prologs = 0;
    int epilogs = 0;
};
extern test_module_state g_modules[TM_COUNT];

// A screen's usual set-up: a manager with the system objects, an object with models,
// tagged memory in heaps 0, 2 and 3, and one process. Returns the manager.
KYPROCESS* tm_screen_setup();
void tm_reset();

// One frame: a scheduler pass (the object managers, the overlay process and the
// screens' processes run).
void tm_frame();
void tm_frames(int n);
// Makes the arena and the game heaps, once per run.
void tm_heaps();
// Boots the overlay system (overlay 1 pending) and runs frames until it is current.
void tm_boot();
// The managers that are children of the overlay process.
int tm_managers(KYPROCESS** out, int max);
// Used blocks carrying the tag in a heap (a walk of its block chain).
int tm_tagged_blocks(int32_t heap, uint32_t tag);

// The game's report lines of an output, without the port's bracketed diagnostics and
// events.
std::string tm_reports(const std::string& out);

// What the scene fakes saw.
struct scene_record {
    int pos_sets = 0;
    int16_t last_model = -1;
    float pos[3] = {};
    int camera_sets = 0;
    uint16_t camera_bits = 0;
    Vec3 eye{}, up{}, target{};
    int win_inits = 0; // window system starts and ends
    int win_kills = 0;
};
extern scene_record g_scene;
