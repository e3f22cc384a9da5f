// Test view of the GX front-end stand-in.
#pragma once

#include <cstdint>

extern "C" {
struct gx_standin_record {
    int begins, ends;
    uint32_t last_primitive;
    uint16_t last_vertex_count;
    int positions;    // positions written since the last GXBegin
    int16_t xy[4][2]; // the first four of them
};
const gx_standin_record* gx_standin_calls(void);
}
