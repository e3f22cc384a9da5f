// Enhancement settings: seven effective values, latched at boot.
#pragma once

#include <cstdint>

extern "C" {
void jbx_enh_latch(void);
int32_t jbx_enh_widescreen(void);
// 0 off, 1 MSAA 4x, 2 FXAA, 3 SSAA 1.5x, 4 SSAA 2x.
int32_t jbx_enh_aa(void);
// 1 or 4.
int32_t jbx_enh_heap_scale(void);
}
