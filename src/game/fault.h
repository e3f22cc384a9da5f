// The fatal error screen: OSPanic writes its report into the registered frame buffers
// with an 8x8 font and halts the system.
#pragma once

#include "graphics/gx_front/gx.h"

#include <cstdint>

enum { KY_FAULT_SLOTS = 4 };

extern "C" {
extern const uint8_t KyFaultFont[256][8];

[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void KyFaultScreenInit(const render_mode_record* mode);
void KyFaultFrameBufferSet(int32_t slot, void* buffer);
// Draws text at (x, y) in every registered buffer; returns the number of line breaks.
int32_t KyFaultTextDraw(const char* text, int32_t x, int32_t y);
}
