// The console's default render mode record.
#include "graphics/gx_front/gx.h"

extern "C" const GXRenderModeObj GXNtsc480IntDf = {
    0,   // NTSC
    640, // frame-buffer width
    480, // EFB height
    480, // XFB height
    40,  // VI x origin
    0,   // VI y origin
    640, // VI width
    480, // VI height
    1,   // double-field XFB
    0,   // field rendering
    0,   // anti-aliasing
    {{6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6},
     {6, 6}},
    {8, 8, 10, 12, 10, 8, 8},
};
