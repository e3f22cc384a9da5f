// What the space files share among themselves.
#pragma once

#include "runtime/memory/process.h"
#include "src/board/spaces.h"

#include <cstdint>

// True when the space file bytes hold a header and every entry with its links, at most
// 255 spaces, at most five links each, every link inside the file; else logs why.
bool tq_masu_file_check(const uint8_t* file, uint32_t size, uint32_t dataNum);
void tq_masu_hooks_clear(void);
tqMasuHook tq_masu_step_hook(void);
tqMasuHook tq_masu_pass_hook(void);
tqMasuHook tq_masu_land_hook(void);

// The two layers, their masks and the drawing switches, without the drawing's resources.
void tq_masu_layers_init(void);
// The glow slots and the process that runs them (a child of the board main process).
void tq_masu_glow_init(void);
void tq_masu_glow_kill(void);
KYPROCESS* tq_masu_glow_proc(void);
// One frame of every glow slot.
void tq_masu_glow_frame(void);
