// The console GX calls the port itself makes.
#pragma once

#include <cstdint>

extern "C" {
// Ends the open primitive.
void GXEnd(void);
// Scissor rectangle in the 640x480 logical frame; 0, 0, 0, 0 lets no pixel through.
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height);
}
