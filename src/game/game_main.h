// The game's main routine and its render mode.
#pragma once

#include <cstdint>

extern "C" {
// The game's own entry; does not return in normal operation.
void GameMain(void);
// Sets the current render mode's frame-buffer width (the widescreen render width).
void KyRenderModeWidthSet(int32_t width);
}
