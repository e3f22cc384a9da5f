// The fatal error screen: where OSPanic writes its report.
#pragma once

#include "graphics/gx_front/gx.h"

#include <cstdint>

extern "C" {
// Clears the frame-buffer slots and takes the screen size from the render mode.
void KyFaultScreenInit(const render_mode_record* mode);
// Stores a frame buffer in slot 0 to 3.
void KyFaultFrameBufferSet(int32_t slot, void* buffer);
}
