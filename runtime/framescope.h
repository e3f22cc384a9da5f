// One-frame GX state capture.
#pragma once

extern "C" {
// Once per frame boundary with an open frame: arms, starts or writes a capture.
void framescope_write(void);
}
