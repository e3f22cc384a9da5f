// Save states: capture and restore of the running game, the single request slot served
// at the frame boundary, the default and numbered slot paths, the two tick levers and
// the event lever.
// Main thread only.
#pragma once

#include "features/savestate/savestate_format.h"

#include <cstddef>
#include <cstdint>

extern "C" {
// Room for a full path from jbx_savestate_full_path (260 UTF-16 units as UTF-8).
enum { JBX_SAVESTATE_FULL_PATH_BYTES = 260 * 4 };

// Result codes 0 and -1..-6 (texts through jbx_savestate_error_name).
int jbx_savestate_capture(const char* path);
int jbx_savestate_restore(const char* path);
// Fills table (160 entries) with the live regions; the count, or -1.
int jbx_savestate_enumerate_regions(jbx_savestate_region* table, uint64_t* total);
int jbx_savestate_was_restored(void);

void jbx_savestate_request_quick_save(void);
void jbx_savestate_request_quick_load(void);
void jbx_savestate_request_save_to(const char* path);
void jbx_savestate_request_load_from(const char* path);
// The path of numbered slot `slot`: 0, or -1 with out emptied.
int jbx_savestate_slot_path(int slot, char* out, int capacity);
// The default path, null when disabled.
const char* jbx_savestate_default_path(void);
// The path guard: 0 with the absolute path in out (JBX_SAVESTATE_FULL_PATH_BYTES), else -1.
int jbx_savestate_full_path(const char* path, char* out);
// A lever's tick, or -1 when unset, empty or not a plain decimal.
int jbx_savestate_tick_lever(const char* name);
void jbx_savestate_tick(void);
// The event lever's saves, served by jbx_savestate_tick.
void jbx_savestate_event_saves_tick(void);
// Hands out a finished request's result once: 1, else 0.
int jbx_savestate_take_result(int* was_save, int* code);
int jbx_savestate_completion_count(void);
}
