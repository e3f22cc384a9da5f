// The short glow on a space that a moving player passes: four slots, each appearing and
// then fading, run by one process for the whole board.
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"

namespace {
enum { GLOW_PRIORITY = 8195, GLOW_STACK = 8192, GLOW_DELAY = 6, GLOW_FRAMES = 12 };

tqMasuGlow* s_glow; // TQ_MASU_GLOW_MAX slots, space 0 = free
int16_t s_lastGlow;
KYPROCESS* s_glowProc;

void glow_proc_end() {
    s_glowProc = nullptr;
}

void glow_proc() {
    for (;;) {
        tq_masu_glow_frame();
        KyPrcYield();
    }
}
} // namespace

void tq_masu_glow_init(void) {
    s_lastGlow = 0;
    s_glowProc = KyPrcChildCreate(glow_proc, GLOW_PRIORITY, GLOW_STACK, 0, tqBoardMainProcGet());
    if (s_glowProc)
        KyPrcSetDestructorOf(s_glowProc, glow_proc_end);
    s_glow = static_cast<tqMasuGlow*>(tqMemAllocZero(sizeof(tqMasuGlow) * TQ_MASU_GLOW_MAX));
}

void tq_masu_glow_kill(void) {
    if (s_glow)
        KyMemDirectFree(s_glow);
    s_glow = nullptr;
}

KYPROCESS* tq_masu_glow_proc(void) {
    return s_glowProc;
}

void tq_masu_glow_frame(void) {
    if (!s_glow)
        return;
    for (int i = 0; i < TQ_MASU_GLOW_MAX; ++i) {
        tqMasuGlow& g = s_glow[i];
        if (g.space == 0)
            continue;
        if (g.delay > 0) {
            --g.delay;
            continue;
        }
        // A glow belongs to the turn of the player who started it.
        if (g.player != GwSystem.curPlayer) {
            g.space = 0;
            continue;
        }
        const float frames = static_cast<float>(g.frames > 0 ? g.frames : 1);
        if (g.state == 0) {
            const int16_t before = g.frame;
            if (g.frame < g.frames)
                ++g.frame;
            g.scale = 1.0f + tqCosD(90.0f * static_cast<float>(g.frame) / frames);
            g.alpha = static_cast<uint8_t>(static_cast<int>(192.0f * before / frames));
            if (s_lastGlow != g.space) {
                g.state = 1;
                g.frame = 0;
            }
        } else {
            g.alpha = static_cast<uint8_t>(
                static_cast<int>(192.0f * (1.0f - static_cast<float>(g.frame) / frames)));
            if (++g.frame > g.frames)
                g.space = 0;
        }
    }
}

extern "C" {
void tqMasuGlowStart(int32_t space) {
    if (space == s_lastGlow)
        return;
    // The glow held on the previous space now fades.
    s_lastGlow = static_cast<int16_t>(space);
    if (!s_glow || !tqMasuGet(space) || space == 0 || !tqMasuTypeFlagsGet(space))
        return;
    // A fifth glow while four run is dropped.
    for (int i = 0; i < TQ_MASU_GLOW_MAX; ++i) {
        tqMasuGlow& g = s_glow[i];
        if (g.space != 0)
            continue;
        g.player = GwSystem.curPlayer;
        g.state = 0;
        g.space = static_cast<int16_t>(space);
        g.angle = 0.0f;
        g.frame = 0;
        g.frames = GLOW_FRAMES;
        g.delay = GLOW_DELAY;
        g.alpha = 0;
        return;
    }
}

tqMasuGlow* tqMasuGlowGet(int32_t slot) {
    if (!s_glow || slot < 0 || slot >= TQ_MASU_GLOW_MAX)
        return nullptr;
    return &s_glow[slot];
}

int32_t tqMasuGlowLastGet(void) {
    return s_lastGlow;
}
}
