// The board's drawing: the capture wipe and the space and glow draws, as the rest of the
// board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

struct KY3DMODEL;

extern "C" {
// Hook-model draws of the spaces and of the passing glows.
void tqMasuDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqMasuGlowDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqBoardWipeInit(void);
void tqBoardWipeKill(void);
}
