// Test control of the GX front-end stand-in.
#pragma once

extern "C" {
// GXEnd calls so far.
int gx_standin_end_count(void);
}
