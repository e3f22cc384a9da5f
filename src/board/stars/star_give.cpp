// The give and take sequences: a star comes down into a player and adds stars, or a
// night star comes down and takes a star (or, from a player without stars, coins).
#include "src/board/stars/star_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <cstdio>

namespace {
// A star without a space, assigned to the player, ending at the player's height.
void assign(StarObjWork* w, int32_t player, const Vec3* at) {
    Vec3 pos;
    tqPlayerPosGet(player, &pos);
    w->player = player;
    w->space = -1;
    w->flags &= ~TQ_STAR_SPACE;
    w->baseY = pos.y;
    w->pos = at ? *at : Vec3{pos.x, pos.y + 300.0f, pos.z};
}

void wait_held(const StarObjWork* w) {
    while (w->state != TQ_STAR_HELD)
        KyPrcYield();
}

// The hold request, from high above when the star is not shown.
void hold(StarObjWork* w) {
    w->state = TQ_STAR_HOLD_REQ;
    if (!(w->flags & TQ_STAR_SHOWN)) {
        tqModelDispSet(tqstar::model_of(w), 1);
        w->pos.y = w->baseY + 800.0f;
    }
}

void descend(StarObjWork* w) {
    w->flags |= TQ_STAR_SPIN;
    w->state = TQ_STAR_DESCEND;
    w->spin = 0;
    w->shrink = 0;
}

void end_star(bool night, bool spaceStar, int32_t player) {
    const int32_t i = spaceStar
                          ? tqstar::find_by_space(night, tqstar::player_space(player))
                          : tqstar::find_by_player(night, player);
    if (StarObjWork* w = tqstar::work(night, i))
        w->flags |= TQ_STAR_END;
}

void give_stars(int32_t player, int32_t stars) {
    tqPlayerStarAdd(player, stars);
    GwSystem.starCount = static_cast<uint8_t>(GwSystem.starCount + stars);
}

void take(int32_t player, int32_t amount) {
    if (tqPlayerStarGet(player) >= 1) {
        tqStarChangeEx(player, amount, 1, 1);
        GwSystem.starCount = static_cast<uint8_t>(GwSystem.starCount + amount);
        return;
    }
    const int32_t coins = tqPlayerCoinGet(player);
    if (coins > 0)
        tqCoinChange(player, -(coins >= 20 ? 20 : coins), 1, 1);
}

// A star grown afresh 300 above the player; null with the pool full.
StarObjWork* grow_over(bool night, int32_t player) {
    StarObjWork* w = tqstar::work(night, night ? tqNightStarAlloc() : tqStarObjAlloc());
    if (!w)
        return nullptr;
    assign(w, player, nullptr);
    return w;
}
} // namespace

extern "C" {
void tqStarGiveExec(int32_t player, const Vec3* from, int32_t stars, int32_t camera) {
    StarObjWork* w = nullptr;
    int32_t kept = -1;
    int32_t slot = -1;
    if (from) {
        w = tqStarObjWorkGet(tqStarObjAlloc());
        if (w)
            assign(w, player, from);
    } else {
        int32_t i = tqstar::find_by_space(false, tqstar::player_space(player));
        if (i < 0)
            i = tqstar::find_by_player(false, player);
        w = tqStarObjWorkGet(i);
        if (!w)
            w = grow_over(false, player);
        if (w)
            slot = w->slot;
    }
    if (!w) {
        printf("[STAR] give without a star object: player %d, %d star(s)\n", player, stars);
        fflush(stdout);
        give_stars(player, stars);
        tqstar::give_num_reset();
        return;
    }
    if (from) {
        kept = tqSePlay(1095);
        tqSePlay(1096);
        KyPrcYield();
    }
    const bool spaceStar = (w->flags & TQ_STAR_SPACE) != 0;
    if (spaceStar && !(w->flags & TQ_STAR_SHOWN)) {
        tqModelDispSet(tqstar::model_of(w), 1);
        w->flags |= TQ_STAR_DISP;
        tqstar::regrow(w);
    }
    KyFlagSet(TQ_FLAG_MUSIC_HOLD);
    tqMusicFadeOut(0, 1000);
    KyPrcSleepTicks(60);
    hold(w);
    wait_held(w);
    tqPlayerMotionSet(player, 11, 0);
    for (int32_t n = 29;; --n) {
        if (n == 2)
            descend(w);
        if (n == 0) {
            if (kept >= 0)
                tqSeStop(kept);
            tqSePlay(1097);
            w->flags &= ~TQ_STAR_SPARKLE;
        }
        KyPrcYield();
        if (tqPlayerMotionEnd(player))
            break;
    }
    tqPlayerIdle(player);
    omPlayerRumble(player, 20, 7, 3);
    const int32_t stream = tqStreamPlay(39);
    tqPlayerCharVoice(player, 7, 573);
    tqPlayerMotionShift(player, 7, 0.0f, 8.0f, 0);
    if (camera) {
        tqCameraFollowSet(0);
        float rot[3];
        tqCameraRotGet(rot);
        const Vec3 r = {rot[0] - 15.0f, rot[1], rot[2]};
        const Vec3 offset = {0.0f, 100.0f, 0.0f};
        tqCameraMovePlayer(static_cast<int16_t>(player), &r, &offset, 1600.0f, -1.0f, 102);
        tqCameraMoveWait();
        const float z = tqCameraZoomGet();
        tqCameraFocusSet(0xFFFF);
        for (int32_t i = 0; i < 30; ++i) {
            const float s = tqSinD(static_cast<float>(i) / 30.0f * 720.0f);
            tqCameraZoomSet(z - 500.0f * (s + 1.0f) * 0.5f);
            KyPrcYield();
        }
    }
    give_stars(player, stars);
    if (slot >= 0) {
        tqMapByteLowSet(slot & 7);
        tqStarBitReset(slot);
    }
    tqStreamWaitEnd(stream);
    tqPlayerMotionWait(player);
    if (camera)
        tqCameraMoveWait();
    KyPrcSleepTicks(30);
    KyFlagReset(TQ_FLAG_MUSIC_HOLD);
    end_star(false, spaceStar, player);
    KyPrcSleepTicks(12);
    tqstar::give_num_reset();
}

void tqStarObjGiveTo(int32_t index, int32_t player) {
    if (StarObjWork* w = tqStarObjWorkGet(index)) {
        Vec3 pos;
        tqPlayerPosGet(player, &pos);
        w->flags &= ~TQ_STAR_SPACE;
        w->player = player;
        w->baseY = pos.y;
    }
    tqStarGiveExec(player, nullptr, tqstar::give_num(), 1);
}

void tqStarObjFromPlayer(int32_t player) {
    if (StarObjWork* w = grow_over(false, player))
        tqstar::regrow(w);
    tqStarGiveExec(player, nullptr, tqstar::give_num(), 1);
}

void tqStarGiveFrom(int32_t player, const Vec3* from) {
    tqStarGiveExec(player, from, 1, 1);
}

void tqStarTakeExec(int32_t player, const Vec3* from, int32_t amount) {
    StarObjWork* w = nullptr;
    if (from) {
        w = tqNightStarWorkGet(tqNightStarAlloc());
        if (w)
            assign(w, player, from);
    } else {
        int32_t i = tqstar::find_by_space(true, tqstar::player_space(player));
        if (i < 0)
            i = tqstar::find_by_player(true, player);
        w = tqNightStarWorkGet(i);
    }
    if (!w) {
        printf("[STAR] take without a star object: player %d, %d star(s)\n", player, amount);
        fflush(stdout);
        take(player, amount);
        return;
    }
    KyFlagSet(TQ_FLAG_MUSIC_HOLD);
    tqMusicFadeOut(0, 1000);
    if (from)
        KyPrcYield();
    const bool spaceStar = (w->flags & TQ_STAR_SPACE) != 0;
    hold(w);
    const int32_t kept = tqSePlay(1122);
    wait_held(w);
    for (int32_t i = -29; i <= 30; ++i) {
        if (i == -2)
            descend(w);
        if (i == 0)
            w->flags &= ~TQ_STAR_SPARKLE;
        KyPrcYield();
    }
    tqSeStop(kept);
    tqPlayerIdle(player);
    omPlayerRumble(player, 20, 7, 3);
    tqPlayerMotionShift(player, 8, 0.0f, 8.0f, 0);
    tqPlayerCharVoice(player, 13, 585);
    take(player, amount);
    tqPlayerMotionWait(player);
    KyFlagReset(TQ_FLAG_MUSIC_HOLD);
    end_star(true, spaceStar, player);
    KyPrcSleepTicks(18);
}

void tqNightStarFromPlayer(int32_t player) {
    if (StarObjWork* w = grow_over(true, player)) {
        tqSePlay(1118);
        tqstar::restart(w, TQ_STAR_SPIN | TQ_STAR_SPARKLE);
        tqstar::wait_hover(w);
        KyPrcSleepTicks(20);
    }
    tqStarTakeExec(player, nullptr, -1);
}
}
