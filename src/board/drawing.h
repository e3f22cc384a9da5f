// The board's drawing: the capture wipe, the space and glow draws and the coin entries'
// draw, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

struct KY3DMODEL;

extern "C" {
// Hook-model draws of the spaces and of the passing glows.
void tqMasuDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqMasuGlowDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqBoardWipeInit(void);
void tqBoardWipeKill(void);
// 1 while the board's capture wipe runs.
int32_t tqBoardWipeBusy(void);
// Draw callback of the three coin hooks: the coin effect entries of the hook's cameras.
void tqCoinEffDraw(KY3DMODEL* model, Mtx34 mtx);
}
