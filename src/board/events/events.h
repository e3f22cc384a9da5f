// Board events (stars and their host, the map view, the menu, the taunts, the shops and
// the single-player mode), as the board core and the board map modules call them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

typedef void (*tqStarHook)(void);

extern "C" {
void tqMenuFirstRowEnable(int32_t on);
void tqStarHostInit(void);
void tqStarHostNop(void);
void tqStarObjInit(void);
void tqStarObjKill(void);
// The star bit set and the star slot (the board byte's low 3 bits).
void tqStarBitsClear(void);
void tqMapByteLowSet(int32_t n);
int32_t tqStarSlotGet(void);
int32_t tqStarSpaceSet(int32_t space);
void tqStarBuyHookSet(tqStarHook hook);
void tqMapViewCreate(int32_t dataNum);
void tqMapViewKill(void);
// Runs the map view for the player until the player leaves it.
void tqMapViewExec(int32_t player, int32_t overviewFirst);
// Star objects shown or hidden: every one, or the first over a space.
void tqStarObjDispAll(int32_t on);
void tqStarObjDispBySpace(int32_t space, int32_t on);
// The game-start presentation of the first star space, from the turn order's camera pose.
void tqStarMoveExec(void);
void tqShopCreate(uint32_t dataNum);
// The board's shops-present word.
void tqShopEnableSet(int32_t on);
void tqTauntCreate(void);
void tqTauntKill(void);
// The phase banner at the start of each game turn.
void tqTurnBannerCreate(void);
int32_t tqTurnBannerActive(void);
void tqTurnBannerClose(void);
void tqSoloSetup(int32_t a, int32_t b, int32_t c);
void tqSoloCreate(void);
void tqSoloKill(void);
int32_t tqSoloTurnExec(int32_t player);
int32_t tqSoloEventNotify(int32_t kind, int32_t value);
void tqSoloSpaceEvent(int32_t player, int32_t space);
int32_t tqShopExec(int32_t player, int32_t space);
void tqStarSpaceExec(int32_t player, int32_t space);
void tqSoloGameOver(void);
// The single-player opening of a new game.
void tqSoloStart(void);
// The TV02 effect of a board model and its three parameters.
void tqModelFxTv02Create(int16_t model);
// Mode 0 blend, 1 add, 2 subtract, 3 invert; colour r in the low byte (-1 white). The
// record, or null when the model carries no TV02 record.
struct tqModelFxTv02* tqModelFxTv02ParamSet(int16_t model, int32_t mode, float amount,
                                            int32_t colour);
int32_t tqModelFxTv02Kill(int16_t model);
// The TV01 (metal) effect: its intensity and two highlight colours.
struct KYANM* tqModelFxTv01Create(int16_t model);
int32_t tqModelFxTv01Kill(int16_t model);
void tqModelFxTv01ParamSet(int16_t model, float k);
void tqModelFxTv01ValueSet(int16_t model, uint32_t colour1, uint32_t colour2);
// The colour ramp of a board model, projected from the origin upwards.
struct KYANM* tqModelFxVtqtCreate(int16_t model, const float* origin);
void tqModelFxVtqtKill(int16_t model);
void tqModelFxVtqtPosSet(int16_t model, const float* origin, const float* rot);
void tqModelFxVtqtColorSet(int16_t model, uint8_t r, uint8_t g, uint8_t b, float length);
// The star host shown or hidden.
void tqStarHostDisp(int32_t on);
// The material hook of the star models: they are lit by a fixed white light.
void tqStarModelDrawHook(struct Ky3DDrawEntry* entry, struct VXMMaterial* material);
// The camera pan across the map from one point to another over the frames (-1: 120).
void tqMapViewPan(const Vec3* from, const Vec3* to, int16_t frames);
// The single-player mode's second character; -1 when none was chosen.
int32_t tqSoloCharGet(void);
// The board option menu: 1 when the player chose to quit the board.
int32_t tqMenuOpen(int32_t player, int32_t hostModel);
// 1 when the single-player game has collected the minigame (601..728).
int32_t tqSoloMgCheck(int32_t number);
// How many minigames the single-player game has collected.
int32_t tqSoloMgCount(void);
// The single-player game's result: 1 played to its end, 0 failed, -1 abandoned.
void tqSoloResult(int32_t kind);
// The frozen picture of the board behind the option menu.
void tqMenuCaptureCreate(void);
void tqMenuCaptureKill(void);
}
