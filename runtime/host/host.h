// The host seam: the operating-system services the port layer uses.
//
// Everything outside this seam is written against these calls only, so another host
// needs only another implementation of them. Results follow one rule: 0 (or true)
// for success, -1 (or an OS error code where stated) for failure, and a failure
// leaves nothing half-done.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>

extern "C" {

// Longest path the guard accepts, in UTF-16 units (the Windows MAX_PATH rule, kept on
// every host so that behaviour matches the target).
enum { HOST_PATH_MAX_UNITS = 260 };

// ---- log redirection -----------------------------------------------------------
// Moves logs/jbx.log to logs/jbx.previous.log and reopens every standard stream that
// is not already a file or a pipe onto logs/jbx.log. Returns 0 or an errno value.
int log_redirect_init(void);
// When the streams went to the log instead of a terminal: that terminal's descriptor (the
// crash handler writes its first line there), else -1; the log's path, else null.
int host_terminal_fd(void);
const char* host_log_path(void);
// A line on that terminal (nothing when there is none).
void host_terminal_note(const char* text);
// Repeats the log's error, fatal and end lines on that terminal; runs at exit by itself,
// and only once.
void host_terminal_end_report(void);

// ---- paths and files --------------------------------------------------------------
// The path guard: strict UTF-8, at most HOST_PATH_MAX_UNITS UTF-16 units once made
// absolute, no device-namespace prefix ("//?/", "\\.\" and the like) before or after.
// On success writes the absolute native path (NUL-terminated, at most out_size bytes).
int host_wide_path(const char* utf8_path, char* out, size_t out_size);
// Why host_wide_path refuses a path ("is too long", ...), or null when it accepts it.
const char* host_wide_path_refusal(const char* utf8_path);
int host_saves_dir(char* buf, size_t size);
int host_mkdir(const char* utf8_path);
int host_flush_file(const char* utf8_path);
// Atomically puts new_path in place of dest_path: the new file is flushed to disk,
// renamed over the destination and the folder flushed, so a crash at any point leaves
// either the old or the new file whole.
int host_replace_file(const char* new_path, const char* dest_path);
// Opens a native path for reading only when it is a regular file, without ever waiting
// on a pipe or a device. A descriptor, or -1 with errno (EINVAL: not a regular file).
int host_open_regular(const char* native_path);
// The same as a binary stream; null with errno.
FILE* host_fopen_regular(const char* native_path);

// ---- clocks -----------------------------------------------------------------------
bool timer_resolution_raise(void);
int64_t host_monotonic_ns(void);
void host_sleep_ns(int64_t ns);

struct host_local_time_t {
    uint32_t year, month, day, hour, minute, second, millisecond;
};
void host_local_time(host_local_time_t* out);

// ---- the program image --------------------------------------------------------------
bool host_image_below_4gb(void);

struct host_section_t {
    char name[9];
    uintptr_t start;
    size_t size;
};
// The image's writable sections that a save state captures, in address order:
// writable, loaded and non-empty, excluding the read-only-after-start region and the
// two host sections. 0 when capacity is not positive or the image cannot be read.
int host_pe_sections(host_section_t* out, int capacity);

// ---- processes and threads -------------------------------------------------------------
int host_pid(void);

struct host_mutex_t {
    alignas(8) unsigned char opaque[64];
};
void host_mutex_init(host_mutex_t* m);
void host_mutex_lock(host_mutex_t* m);
void host_mutex_unlock(host_mutex_t* m);

typedef void (*host_thread_fn)(void* arg);
// Starts a detached thread. 0, 8 when its start block cannot be allocated, else the
// creation error.
int host_thread_start(host_thread_fn fn, void* arg);

uint64_t host_working_set_bytes(void);

// ---- diagnostics ---------------------------------------------------------------------
// Formats "symbol+0xoff" (or "<no symbol for %p>") for a code address; returns the
// formatted length (0 for a zero size).
int host_symbolize(const void* addr, char* buf, size_t size);
void crash_handler_install(void);

// ---- memory card ------------------------------------------------------------------------
void card_wire_slot_a(void);

// ---- low memory -------------------------------------------------------------------------
// Reserves and commits size bytes of read-write memory lying entirely below 4 GB:
// at the hint when one is given, else at the first free preferred address, else
// wherever the system picks low memory. Null when none of these gives a low range.
// The memory is never released during the run.
void* jbx_host_arena_reserve(void* hint, size_t size);
} // extern "C"
