// What capture and restore read of the running process: its regions, its layout and the
// conditions under which its memory may be copied at all.
#pragma once

#include "features/savestate/savestate_format.h"

#include <cstdint>

// The live region table: the count, or -1 with the reason in *why.
int savestate_live_regions(jbx_savestate_region* table, uint64_t* total, const char** why);
// Null when the process may be captured or overwritten now (main thread, outside every
// game coroutine, render worker idle); else why not. Waits for the render worker.
const char* savestate_unsafe_moment(void);
// A header with this process's identity and layout (magic, version, build, arena, pool,
// anchor); every other field 0.
void savestate_live_header(jbx_savestate_header* h);
