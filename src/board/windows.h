// Board sound and music, board message windows, banners, language data directories and
// the turn counter, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

extern "C" {
// Keeps the language's banner directory in ARAM (board creation).
void tqLangDataLoad(void);
void tqAudioInit(void);
void tqAudioKill(void);
// Starts the board's music in music slot 0.
void tqMusicPlayBoard(void);
// A board sound effect panned by the position's screen x; the play number.
int32_t tqSePlayPos(int32_t se, const Vec3* pos);
void tqWinInit(void);
void tqWinKill(void);
void tqTurnCountShow(void);
void tqTurnBannerCreate(void);
int32_t tqTurnBannerActive(void);
void tqTurnBannerClose(void);
}
