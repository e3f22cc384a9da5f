// Player turns, the game start, junctions, toll gates and the board's fades, as the rest
// of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

typedef void (*tqPlayerTurnHook)(int32_t player);

extern "C" {
// The turn order of a new party game (the single-player opening in a solo game).
void tqGameStart(void);
void tqPlayerTurnAll(int32_t resumed);
void tqPlayerTurnSolo(int32_t resumed);
// The board-wide turn-start and turn-end hooks; null removes them.
void tqPlayerStepHookSet(tqPlayerTurnHook hook);
void tqPlayerMoveHookSet(tqPlayerTurnHook hook);
void tqJunctionInit(void);
// A link whose target shares a bit with either mask is offered to no choice.
uint32_t tqJunctionFlagMaskGet(void);
uint32_t tqJunctionAttrMaskGet(void);
void tqGateInit(void);
// A toll gate on every space with flag 0x4000.
void tqGateCreateAll(void);
void tqGateKillAll(void);
// Waits until the engine wipe has ended.
void tqWipeWait(void);
void tqFadeIn(void);
void tqFadeOut(void);
// The order camera pose the board map module set before the game.
float tqOrderZoomGet(void);
void tqOrderRotGet(float* out);
void tqOrderTargetGet(Vec3* out);
void tqWhiteOut(void);
// The dissolve: the current picture frozen (out), then dissolved into the live scene (in).
void tqDissolveOut(void);
void tqDissolveIn(void);
void tqWhiteIn(void);
}
