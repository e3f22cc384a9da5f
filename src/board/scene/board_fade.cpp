// The board's fades: waited wrappers over the engine's screen wipe. A skipped scripted
// sequence has already covered the screen, so no fade may show while it lasts.
#include "src/board/players/turns.h"

#include "src/board/board_state.h"
#include "src/board/host/host_scripts.h"
#include "src/game/wipe.h"

namespace {
enum : int16_t { kIn = 1, kOut = 2, kColour = 0, kWhite = 6, kDissolve = 129 };

bool skipped(void) {
    return tq_scripted() && tqScriptSkipped();
}

void fade(int16_t mode, int16_t type, int16_t frames, bool black) {
    if (skipped())
        return;
    if (black)
        KyWipeColorSet(0, 0, 0);
    KyWipeCreate(mode, type, frames);
    tqWipeWait();
}
} // namespace

extern "C" {
void tqWipeStart(int32_t mode, int32_t type, int32_t frames) {
    if (!skipped())
        KyWipeCreate(static_cast<int16_t>(mode), static_cast<int16_t>(type),
                     static_cast<int16_t>(frames));
}

void tqWipeWait(void) {
    while (KyWipeStatGet())
        KyPrcYield();
}

void tqFadeOut(void) {
    fade(kOut, kColour, 21, true);
}
void tqFadeIn(void) {
    fade(kIn, kColour, 21, false);
}
void tqWhiteOut(void) {
    fade(kOut, kWhite, 21, false);
}
void tqWhiteIn(void) {
    fade(kIn, kWhite, 21, false);
}
void tqDissolveOut(void) {
    fade(kOut, kDissolve, 1, false);
}
void tqDissolveIn(void) {
    fade(kIn, kDissolve, 30, false);
}
void tqFadeOutN(int32_t frames) {
    fade(kOut, kColour, static_cast<int16_t>(frames), true);
}
void tqFadeInN(int32_t frames) {
    fade(kIn, kColour, static_cast<int16_t>(frames), false);
}
void tqWhiteOutN(int32_t frames) {
    fade(kOut, kWhite, static_cast<int16_t>(frames), false);
}
void tqWhiteInN(int32_t frames) {
    fade(kIn, kWhite, static_cast<int16_t>(frames), false);
}
void tqDissolveOutN(int32_t frames) {
    fade(kOut, kDissolve, static_cast<int16_t>(frames), false);
}
void tqDissolveInN(int32_t frames) {
    fade(kIn, kDissolve, static_cast<int16_t>(frames), false);
}
}
