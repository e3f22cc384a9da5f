// The board's drawing: the capture wipe, the space and glow draws, the dice blocks' hit
// effects, the GX halves of the effect layers and the coin entries' draw, as the rest of
// the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct KY3DMODEL;
struct tqEffWork;
struct tqDiceWork;

extern "C" {
// Hook-model draws of the spaces and of the passing glows.
void tqMasuDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqMasuGlowDrawHook(KY3DMODEL* model, Mtx34 mtx);
void tqBoardWipeInit(void);
void tqBoardWipeKill(void);
// 1 while the board's capture wipe runs.
int32_t tqBoardWipeBusy(void);
// The capture wipe's in pass (freeze or cover) and out pass; both wait.
void tqBoardWipeIn(int32_t kind, int32_t frames);
void tqBoardWipeOut(int32_t kind, int32_t frames);
// 1 while a frozen picture or a cover is on screen, or any engine wipe state is set.
int32_t tqBoardWipeHeld(void);
// A dice block's hit effects: the burst ring's records of a roll, its draw (the hook
// model's user pointer is the block object), and the confetti and spark hooks.
void tqDiceBurstPrepare(tqDiceWork* work);
void tqDiceBurstDraw(KY3DMODEL* model, Mtx34 mtx);
void tqDiceConfettiHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
void tqDiceSparkHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
// The GX halves of the board effect layers: an effect object's state and display-list
// call once its arrays are built, the screen dim's quad and the piece scatter's pieces
// (both hook models whose user pointer is their record).
void tqEffGxDraw(KY3DMODEL* model, const tqEffWork* work, Mtx34 mtx);
void tqScreenDimDraw(KY3DMODEL* model, Mtx34 mtx);
void tqGridBurstDraw(KY3DMODEL* model, Mtx34 mtx);
// Draw callback of the three coin hooks: the coin effect entries of the hook's cameras.
void tqCoinEffDraw(KY3DMODEL* model, Mtx34 mtx);
}
