// One-frame GX state capture, and the capture wrappers of the GX state calls.
#pragma once

#include <cstdint>

extern "C" {
// Once per frame boundary with an open frame: arms, starts or writes a capture.
void framescope_write(void);
// Records the Z mode into an armed capture and sets it (GXSetZMode).
void framescope_zmode(uint8_t compare, uint32_t func, uint8_t update);
}
