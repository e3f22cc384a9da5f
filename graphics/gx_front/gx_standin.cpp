// Stand-in for the GX front end until it is built: the scissor is kept (so it can be
// read back) and primitive ends are counted; nothing is drawn.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_standin.h"

namespace {
uint32_t g_scissor[4] = {0, 0, 640, 480};
int g_ends;
} // namespace

extern "C" void GXEnd(void) { ++g_ends; }

extern "C" void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    g_scissor[0] = left;
    g_scissor[1] = top;
    g_scissor[2] = width;
    g_scissor[3] = height;
}

extern "C" void GXGetScissor(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height) {
    if (left)
        *left = g_scissor[0];
    if (top)
        *top = g_scissor[1];
    if (width)
        *width = g_scissor[2];
    if (height)
        *height = g_scissor[3];
}

extern "C" int gx_standin_end_count(void) { return g_ends; }
