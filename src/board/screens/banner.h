// The board's screen announcements: the banner of a player's turn or a board event, the
// turn counter of the last turns, and the phase gauge with its pips.
#pragma once

#include <cstdint>

enum { TQ_BANNER_COUNT = 27, TQ_BANNER_CHAR_MAX = 15 };

extern "C" {
// A banner for a player (-1 none); with wait set the caller yields until it is gone.
void tqBannerShow(int32_t player, int32_t index, int32_t wait);
void tqBannerCharShow(int32_t player);
void tqBannerSysShow(int32_t n);
int32_t tqBannerDoneCheck(void);

void tqTurnCountShow(void);
// Hides the turn counter while the pause screen is open (0) and shows it again (1).
void tqTurnCountPauseHook(int32_t flag);

void tqPhaseGaugeShow(void);
int16_t tqPhaseGaugeCreate(void);
// Pip k's offset from the emblem in the current language.
void tqPhaseGaugePipPosGet(int32_t k, float* x, float* y);
void tqPhaseGaugeAnim(int16_t group, float x);
void tqPhaseGaugeAlphaSet(int16_t group, float a);
void tqPhaseGaugeDispSet(int16_t group, int32_t on);
void tqPhaseGaugeKill(int16_t group);
void tqPhaseGaugePauseHook(int32_t flag);
}
