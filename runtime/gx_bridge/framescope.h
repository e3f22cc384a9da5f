// One-frame GX state capture, and the capture wrappers of the GX state calls: each
// appends its line to an armed capture, then forwards to the GX front end.
#pragma once

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_capture_calls.h"

#include <cstdint>
#include <cstdio>

extern "C" {
// Once per frame boundary with an open frame: arms, starts or writes a capture.
void framescope_write(void);
void framescope_arm(void);
void framescope_line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool framescope_texdump_enabled(void);
// True while a frame's calls are being captured.
bool framescope_capturing(void);
// Opens a UTF-8 path through the host path guard; null when refused or not opened.
FILE* framescope_fopen(const char* utf8_path, const char* mode);

// The wrappers: graphics/gx_front/gx_capture_calls.h.
// Tests: back to unread and off.
void framescope_reset_for_test(void);
}
