// Sprite tables, groups, animation playback and drawing.
#pragma once

#include <cstdint>

extern "C" {
void KySprInit(void);
// Builds the frame's draw order list; before anything is drawn.
void KySprOrderBuild(void);
// Sets the common 2D GX state before a layer draw.
void KySprDrawSetup(void);
// Draws every listed sprite of one display layer.
void KySprLayerDraw(int32_t layer);
// The animation step; after all drawing.
void KySprExec(void);
// Releases every group and sprite of the ending overlay.
void KySprClose(void);
void KySprPauseSet(int32_t on);
}
