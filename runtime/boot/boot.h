// Boot: from the program's entry to the game's main routine.
#pragma once

#include "graphics/prism.h"

#include <cstddef>
#include <cstdint>

extern "C" {
// Returns the process exit code (0 normal end, 1 no usable game content, 2 bad command
// line or cache folder); other fatal conditions end the process with code 1 themselves.
int jbx_main(int argc, char* argv[]);

// Creates "<base>/gpu-cache-v3" (base: JBX_GPU_CACHE_PATH, else the per-user
// preference folder of app_name) and returns it, allocated with malloc; null on failure.
char* gpu_cache_dir_create(const char* app_name);

// Decimal digits only, the whole length, 1..16384. Returns 1 and stores the value.
int parse_window_dim(const char* text, size_t length, uint32_t* out);

// The graphics layer's log callback.
void prism_log_sink(uint32_t level, const char* module, const char* message, size_t length);

// Standard output line-buffered through the boot's own buffer, kept out of save states.
void boot_stdout_line_buffered(void);

// Runs fn(arg) on the boot's own stack below 4 GB and returns when it returns.
void boot_run_on_low_stack(void (*fn)(void*), void* arg);
}
