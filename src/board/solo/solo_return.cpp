// The single-player board's return from a minigame: the scene of the event that asked
// for it (a marker, the guide's challenge or a rival), judged from the players' minigame
// results, with the minigame collected, coins paid or the penalty taken.
#include "src/board/solo/solo.h"

#include "characters/minigame.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/board_wipe.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/data.h"
#include "src/game/scene3d/model.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
constexpr uint32_t kLoop = 0x40000001;
constexpr int32_t kVoice1[3] = {676, 628, 604};
constexpr int32_t kVoice3[3] = {681, 633, 609};
const uint32_t kGuideMotions[] = {0xE0001, 0xE0005, 0xE0003, 0xE0007, 0xE0004, 0xE000A,
                                  0xFFFFFFFFu};

// The current minigame's row, -1 when it names none.
int32_t mg_row(void) {
    const auto m = static_cast<uint16_t>(GwSystem.mgNo);
    return tq_solo_mg_row(m) ? m : -1;
}

int32_t mg_name(int32_t row) {
    const MgTableRow* r = tq_solo_mg_row(row);
    return r ? static_cast<int32_t>(r->nameMes) : 0x2B0027;
}

bool may_collect(int32_t row) {
    return row >= 0 && !GwMgPlayedCheck(TQ_SOLO_MG_FIRST + row) &&
           !tqSoloMgCheck(TQ_SOLO_MG_FIRST + row);
}

void collect(int32_t row, int32_t type) {
    tqSoloMgAdd(TQ_SOLO_MG_FIRST + row);
    GwMgFlagSet(TQ_SOLO_MG_FIRST + row);
    tqSoloMarkerRingPush(type);
    tqSoloEventNotify(9, row);
}

void win_wait(int32_t mes, int32_t style, int32_t name = -1) {
    const int32_t w = tqWinOpen(2, mes, style);
    if (name >= 0)
        tqWinInsertSet(w, tqPlayerCharGet(name), 0);
    tqWinWait(w);
}

void se_later(int32_t se) {
    tqSeDelaySet(30);
    tqSePlay(se);
}

void rumble(int32_t player, int32_t on, int32_t off) {
    omPlayerRumble(player, 20, static_cast<int16_t>(on), static_cast<int16_t>(off));
}

// The common save byte of the game's slot and, for a rival or a category-6 minigame, the
// rival's bit.
void won_count(bool type6) {
    if (tq_party() || tq_scripted())
        return;
    if (GwSystem.unk001 < sizeof GwCommon.soloCounts && GwCommon.soloCounts[GwSystem.unk001] < 99)
        ++GwCommon.soloCounts[GwSystem.unk001];
    if (type6 && tqSolo.eventCounter >= 0 && tqSolo.eventCounter < 8)
        tqSolo.stats.type6Bits |= static_cast<uint8_t>(1u << tqSolo.eventCounter);
}

void marker_wait(int16_t n) {
    while (tqSoloMarker* m = tqSoloMarkerGet(n)) {
        if (!m->inUse || m->state == TQ_MARKER_IDLE)
            break;
        KyPrcYield();
    }
}

// A marker's collect: to the corner for 58 frames, its effects over the wipe.
void marker_collect(int16_t n) {
    if (tqSoloMarker* m = tqSoloMarkerGet(n)) {
        tqSoloMarkerStateSet(n, TQ_MARKER_COLLECT, 58);
        for (int16_t e : m->eff)
            if (e >= 0) {
                Ky3DModelCameraSet(e, 2);
                Ky3DModelLayerSet(e, 7);
            }
    }
    tqSePlay(1543);
    tq_solo_wait(60);
}

int16_t marker_at(const Vec3& at, int32_t type) {
    const int16_t n = tqSoloMarkerAdd(&at, static_cast<int16_t>(type));
    if (tqSoloMarker* m = tqSoloMarkerGet(n)) {
        m->base = at;
        m->spin = 4.0f;
    }
    return n;
}

void closing_window(int32_t p, bool collected, int32_t row) {
    tqPlayerMotionShift(p, 7, 0.0f, 8.0f, 0);
    tqPlayerCharVoice(p, 7, 579);
    int32_t w = -1;
    if (collected) {
        w = tqWinOpen(2, 0x2B0000, -1);
        tqWinInsertSet(w, tqPlayerCharGet(p), 0);
        tqWinInsertSet(w, mg_name(row), 1);
    }
    tqPlayerMotionWait(p);
    if (w >= 0)
        tqWinWait(w);
}

void coins_for(int32_t p, int32_t row) {
    const MgTableRow* r = tq_solo_mg_row(row);
    tqCoinAdd(p, r && (r->flags & 0x40) ? tq_solo_score(p) : 10);
}

bool lost(int32_t p, int32_t row) {
    const MgTableRow* r = tq_solo_mg_row(row);
    if (r && r->category == 3)
        return GwPlayer[p].screen2A != 0;
    return tq_solo_score(p) <= 0;
}

void marker_return(int32_t p, int32_t row, int32_t space) {
    const int32_t se = tqSePlay(1542);
    tqSeParamSet(se, 0);
    if (!tqBoardWipeHeld())
        tqFadeOut();
    tqStatusPanelDisp(p, 1);
    tqCameraMovePlayer(static_cast<int16_t>(p), nullptr, nullptr, 1600.0f, -1.0f, 1);
    tqPlayerRotYSet(p, 0.0f);
    Vec3 at;
    tqPlayerPosGet(p, &at);
    at.y += 300.0f;
    const int16_t n = marker_at(at, tqMasuTypeGet(space));
    tqMusicPlayBoard();
    tqFadeIn();
    tqPauseLockSet(0);
    for (int32_t k = 0; k < 60; ++k) {
        if (k >= 22)
            tqSeParamSet(se, 127 * (k - 21) / 39);
        KyPrcYield();
    }
    if (lost(p, row)) {
        tqSeStop(se);
        tqSoloMarkerStateSet(n, TQ_MARKER_LOSE, 90);
        if (tqSoloMarker* m = tqSoloMarkerGet(n))
            m->se = tqSePlay(1545);
        tq_solo_wait(90);
        tqPlayerMotionShift(p, 9, 0.0f, 8.0f, 0);
        tq_solo_wait(30);
        tqPlayerMotionShift(p, 6, 0.0f, 8.0f, kLoop);
        marker_wait(n);
        tq_solo_wait(120);
    } else {
        const MgTableRow* r = tq_solo_mg_row(row);
        won_count(r && r->category == 6);
        tqSeStop(se);
        marker_collect(n);
        const bool collected = may_collect(row);
        if (collected)
            collect(row, tqMasuTypeGet(space));
        tqSoloRecordCheck();
        marker_wait(n);
        tq_solo_wait(30);
        tqCameraMovePlayer(static_cast<int16_t>(p), nullptr, nullptr, 1800.0f, -1.0f, 60);
        coins_for(p, row);
        closing_window(p, collected, row);
        tq_solo_wait(60);
    }
    tqFadeOut();
    tqSoloMarkerFree(n);
    KyFlagReset(TQ_FLAG_RESTART_PHASE);
}

struct ReturnScene {
    int16_t guide = -1;
    std::vector<int16_t> effects;
    std::vector<int16_t> models;
    std::vector<int16_t> markers;
};

int16_t ring_at(ReturnScene& s, const Vec3& at) {
    const int16_t e = tqSoloEffMake(2, 100, tqSoloEffRing, &at);
    if (e >= 0) {
        Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
        s.effects.push_back(e);
    }
    return e;
}

void fireworks_at(ReturnScene& s, const Vec3& at) {
    for (int32_t k = 0; k < 2; ++k) {
        const int16_t e = tqSoloEffMake(3, k ? 64 : 256, k ? tqSoloEffFirework2 : tqSoloEffFirework,
                                        &at);
        if (e >= 0) {
            Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
            s.effects.push_back(e);
        }
    }
}

void guide_motion(int16_t g, int16_t slot, bool loop) {
    tqModelMotionShift(g, slot, 0.0f, 8.0f, loop ? kLoop : 0);
}

void guide_wait(int16_t g) {
    while (tqModelWorkGet(g) && !tqModelMotionEndCheck(g))
        KyPrcYield();
}

void guide_end_loop_wait(int16_t g) {
    tqModelMotionShift(g, tqModelMotionNoGet(g), 0.0f, 0.0f, 0);
    guide_wait(g);
}

// The row of items over the start space: first at x - 75 (n - 1), 150 apart.
Vec3 row_point(const Vec3& start, int32_t i, int32_t n) {
    return {start.x - 75.0f * static_cast<float>(n - 1) + 150.0f * static_cast<float>(i),
            start.y + 200.0f, start.z + 200.0f};
}

void penalty_coins(int32_t p, int16_t g) {
    win_wait(0x2B0012, 13);
    se_later(973);
    tqModelMotionSet(g, 5, 0);
    guide_wait(g);
    tqWhiteOutN(1);
    tqSePlay(1063);
    tqWhiteInN(90);
    rumble(p, 20, 0);
    tqPlayerMotionShift(p, 8, 0.0f, 8.0f, 0);
    tqCoinChangeTeam(p, -tqPlayerCoinGet(p), -1, 1);
    se_later(971);
    guide_motion(g, 3, true);
    tq_solo_wait(30);
}

void penalty_capsules(int32_t p, ReturnScene& s, const Vec3& start) {
    win_wait(0x2B0013, 13);
    const int32_t n = tqPlayerCapsuleNum(p);
    for (int32_t i = 0; i < n; ++i) {
        const int16_t m = tqCapsuleModelCreate(tqPlayerCapsuleGet(p, i), 0);
        const Vec3 at = row_point(start, i, n);
        if (m >= 0) {
            tqModelDispSet(m, 0);
            tqModelPosSetV(m, &at);
            s.models.push_back(m);
        }
        ring_at(s, {at.x, at.y + 80.0f, at.z + 100.0f});
    }
    tqSePlay(1547);
    for (int32_t i = 0; i < n; ++i)
        tqPlayerCapsuleDel(p, 0);
    tq_solo_wait(12);
    for (int16_t m : s.models)
        tqModelDispSet(m, 1);
    tq_solo_wait(12);
    guide_end_loop_wait(s.guide);
    se_later(973);
    guide_motion(s.guide, 5, false);
    guide_wait(s.guide);
    tqSePlay(1063);
    tqSePlay(1548);
    rumble(p, 20, 0);
    for (int16_t m : s.models) {
        Vec3 at;
        tqModelPosGet(m, &at);
        fireworks_at(s, at);
    }
    tq_solo_wait(12);
    for (int16_t m : s.models)
        tqModelDispSet(m, 0);
    tq_solo_wait(60);
    tqPlayerMotionShift(p, 8, 0.0f, 8.0f, 0);
    se_later(971);
    guide_motion(s.guide, 3, true);
}

// False when nothing was collected to take: the scene goes straight to its end.
bool penalty_minigames(int32_t p, ReturnScene& s, const Vec3& start) {
    const int32_t total = tqSoloMgCount();
    if (total == 0)
        return false;
    win_wait(0x2B0011, 13);
    const int32_t k = std::min(total, 5);
    for (int32_t i = 0; i < k; ++i) {
        const Vec3 at = row_point(start, i, k);
        const int16_t n = marker_at(at, tqSolo.ring[i]);
        if (tqSoloMarker* m = tqSoloMarkerGet(n))
            m->eff1On = 0;
        if (n > 0)
            s.markers.push_back(n);
        ring_at(s, {at.x, at.y + 80.0f, at.z + 100.0f});
    }
    tqSePlay(1547);
    tq_solo_wait(12);
    for (int16_t n : s.markers)
        if (tqSoloMarker* m = tqSoloMarkerGet(n))
            m->eff1On = 1;
    const int32_t se = tqSePlay(1542);
    tq_solo_wait(12);
    guide_end_loop_wait(s.guide);
    se_later(973);
    guide_motion(s.guide, 5, false);
    guide_wait(s.guide);
    tqSePlay(1063);
    tqSeStop(se);
    tqSePlay(1548);
    rumble(p, 20, 0);
    for (int16_t n : s.markers)
        if (tqSoloMarker* m = tqSoloMarkerGet(n))
            fireworks_at(s, m->pos);
    tq_solo_wait(12);
    tqSoloMgClear();
    tqSoloMarkerRingClear();
    memset(GwGameWork.mgFlags, 0, sizeof GwGameWork.mgFlags);
    tqSoloGameFlagClear(5);
    tqSoloGameFlagClear(6);
    GwTempASet(0);
    GwTempBSet(0);
    memcpy(reinterpret_cast<uint8_t*>(&GwCommon) + 0x34, tqSolo.saved, sizeof tqSolo.saved);
    for (int16_t n : s.markers)
        if (tqSoloMarker* m = tqSoloMarkerGet(n))
            m->eff1On = 0;
    tq_solo_wait(60);
    tqPlayerMotionShift(p, 8, 0.0f, 8.0f, 0);
    se_later(971);
    guide_motion(s.guide, 3, true);
    return true;
}

void challenge_return(int32_t p, int32_t row) {
    if (!tqBoardWipeHeld())
        tqFadeOut();
    tqStatusPanelDisp(p, 1);
    tqPlayerRotYSet(p, 0.0f);
    ReturnScene s;
    s.guide = tqModelCreate(0xE0000, kGuideMotions, 0);
    int16_t starts[TQ_MASU_MAX + 1];
    const int32_t start = tqMasuListByFlag(0x8000, starts) > 0 ? starts[0] : 0;
    Vec3 sp = {0.0f, 0.0f, 0.0f};
    tqMasuPosGet(start, &sp);
    tqModelPosSetV(s.guide, &sp);
    tqModelDispSet(s.guide, 1);
    tqModelMotionSet(s.guide, 1, kLoop);
    tqPlayerObjDispSet(p, 0);
    const Vec3 behind = {sp.x, sp.y, sp.z + 300.0f};
    tqPlayerPosSetV(p, &behind);
    tqPlayerMotionSet(p, 1, kLoop);
    tqPlayerRotYSet(p, 180.0f);
    const Vec3 offset = {0.0f, 100.0f, 100.0f};
    tqCameraMoveSpace(static_cast<int16_t>(start), nullptr, &offset, 1600.0f, -1.0f, 1);
    tqMusicPlay(0, 28, 127);

    const bool others = tq_solo_score(1) > 0 || tq_solo_score(2) > 0 || tq_solo_score(3) > 0;
    // Whether the player played a motion of the scene, which the end waits for.
    bool moved = true;
    if (tq_solo_score(p) > 0) {
        const MgTableRow* r = tq_solo_mg_row(row);
        won_count(r && r->category == 6);
        se_later(972);
        tqModelMotionSet(s.guide, 6, kLoop);
        tqFadeIn();
        tqPauseLockSet(0);
        win_wait(0x2B000E, 13);
        se_later(972);
        guide_motion(s.guide, 6, true);
        const bool collected = may_collect(row);
        win_wait(collected ? 0x2B000F : 0x2B002A, 13);
        se_later(973);
        tqModelMotionSet(s.guide, 5, 0);
        guide_wait(s.guide);
        const Vec3 above = {sp.x, sp.y + 280.0f, sp.z + 300.0f};
        ring_at(s, above);
        tqSePlay(1547);
        tq_solo_wait(12);
        tqSePlay(1063);
        const int16_t n = marker_at(above, tqSolo.challengeType);
        if (n > 0)
            s.markers.push_back(n);
        tq_solo_wait(30);
        marker_collect(n);
        if (collected)
            collect(row, tqSolo.challengeType);
        tqSoloRecordCheck();
        coins_for(p, row);
        closing_window(p, collected, row);
    } else if (others) {
        se_later(971);
        tqModelMotionSet(s.guide, 3, kLoop);
        tqFadeIn();
        tqPauseLockSet(0);
        win_wait(0x2B0010, 13, p);
        if (tqSolo.outcome == 2)
            penalty_coins(p, s.guide);
        else if (tqSolo.outcome == 1)
            penalty_capsules(p, s, sp);
        else
            moved = penalty_minigames(p, s, sp);
    } else {
        se_later(971);
        tqModelMotionSet(s.guide, 3, kLoop);
        tqFadeIn();
        tqPauseLockSet(0);
        win_wait(0x2B0014, 13, p);
        win_wait(0x2B0015, 13);
    }
    // Without a penalty the player still loops its standing motion, which never ends.
    if ((tq_solo_score(p) > 0 || others) && moved) {
        tqPlayerMotionWait(p);
        tq_solo_wait(30);
        tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
    }
    win_wait(0x2B0007, 13);
    tqBoardWipeIn(7, 30);
    tqFadeOutN(1);
    tqBoardWipeReset();
    tqModelDispSet(s.guide, 0);
    tqMusicPlayBoard();
    tqPlayerObjDispSet(p, 1);
    tqPlayerPosInit(p);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(p), 0);
    tqModelKill(s.guide);
    for (int16_t e : s.effects)
        tqEffKill(e);
    for (int16_t m : s.models)
        tqModelKill(m);
    for (int16_t n : s.markers)
        tqSoloMarkerFree(n);
    KyDataClose(0xE0000);
    KyFlagReset(TQ_FLAG_RESTART_ANTAGONIST);
}

void face_each_other(int32_t p, int32_t rival, int32_t frames) {
    Vec3 a, b;
    tqPlayerPosGet(p, &a);
    tqPlayerPosGet(rival, &b);
    const float face = std::atan2(b.x - a.x, b.z - a.z) * 180.0f / 3.14159265f;
    if (frames <= 0) {
        tqPlayerRotYSet(p, face);
        tqPlayerRotYSet(rival, face + 180.0f);
        return;
    }
    tqPlayerTurnTo(p, face, frames);
    tqPlayerTurnTo(rival, face + 180.0f, frames);
    while (!tqPlayerTurnDone(p) || !tqPlayerTurnDone(rival))
        KyPrcYield();
}

void rival_return(int32_t p, int32_t row) {
    if (!tqBoardWipeHeld())
        tqFadeOut();
    const int32_t space = GwPlayer[p].space;
    int32_t r = tqMasuCapsuleGet(space);
    if (r < 0 || r > 2)
        r = 0;
    const int32_t rival = r + 1, style = 19 + r;
    Vec3 at = {0.0f, 0.0f, 0.0f};
    tqMasuPosGet(space, &at);
    const Vec3 pp = {at.x + 70.0f, at.y, at.z - 70.0f}, rp = {at.x - 70.0f, at.y, at.z + 70.0f};
    tqPlayerObjDispSet(p, 0);
    tqPlayerObjDispSet(rival, 0);
    tqPlayerPosSetV(p, &pp);
    tqPlayerPosSetV(rival, &rp);
    tqPlayerDispSet(rival, 1);
    tqStatusPanelDisp(p, 1);
    const Vec3 offset = {0.0f, 100.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(space), nullptr, &offset, 1600.0f, -1.0f, 1);
    tqMusicPlay(0, 26, 127);
    int16_t n = -1;
    bool scene = true;
    if (tq_solo_score(p) > 0) {
        won_count(true);
        tqPlayerMotionSet(rival, 6, kLoop);
        tqFadeIn();
        tqPauseLockSet(0);
        const int32_t w = tqWinOpen(2, 0x2B001F, style);
        tqSePlay(kVoice3[r]);
        tqWinWait(w);
        if (tqSolo.outcome == 0 || tqSolo.outcome == 1) {
            win_wait(0x2B0021, style);
            const Vec3 above = {at.x, at.y + 280.0f, at.z + 300.0f};
            const int16_t e = tqSoloEffMake(2, 100, tqSoloEffRing, &above);
            if (e >= 0)
                Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
            tq_solo_wait(12);
            n = marker_at({at.x, at.y + 200.0f, at.z + 200.0f}, tqMasuTypeGet(space));
            const int32_t se = tqSePlay(1542);
            tq_solo_wait(30);
            tqSeStop(se);
            marker_collect(n);
            const bool collected = may_collect(row);
            if (collected)
                collect(row, 9 + r);
            marker_wait(n);
            tq_solo_wait(30);
            tqCoinAdd(p, 10);
            closing_window(p, collected, row);
            tqSoloRecordCheck();
            if (e >= 0)
                tqEffKill(e);
        } else {
            win_wait(0x2B0024, style);
            tqPlayerMotionShift(p, 7, 0.0f, 8.0f, 0);
            tqPlayerCharVoice(p, 7, 579);
            tqCoinChangeTeam(p, 10, 1, 1);
            tqSoloRecordCheck();
        }
    } else if (tq_solo_score(1) > 0) {
        tqPlayerMotionSet(p, 6, kLoop);
        tqPlayerMotionSet(rival, 7, 0);
        tqFadeIn();
        tqPauseLockSet(0);
        win_wait(0x2B001E, style);
        if (tqSolo.outcome == 1 || tqSolo.outcome == 2) {
            win_wait(0x2B0026, style);
            const int32_t c = tqPlayerCoinGet(p);
            tqCoinChangeTeam(p, -((c + 1) / 2), -1, 1);
        } else {
            win_wait(0x2B0025, style);
        }
    } else {
        tqPlayerMotionSet(p, 1, kLoop);
        tqPlayerMotionSet(rival, 1, kLoop);
        face_each_other(p, rival, 0);
        tqFadeIn();
        tqPauseLockSet(0);
        win_wait(0x2B002B, style);
        scene = false;
    }
    if (scene) {
        tqPlayerMotionWait(p);
        tq_solo_wait(30);
        tqPlayerMotionShift(p, 1, 0.0f, 8.0f, kLoop);
        face_each_other(p, rival, 15);
        tq_solo_wait(30);
        const int32_t w = tqWinOpen(2, 0x2B0020, style);
        tqSePlay(kVoice1[r]);
        tqWinWait(w);
    }
    tqBoardWipeIn(8, 30);
    tqFadeOutN(1);
    tqBoardWipeReset();
    tqPlayerDispSet(rival, 0);
    tqPlayerObjDispSet(rival, 1);
    GwPlayer[rival].space = 0;
    if (tqSoloMarker* m = tqSoloMarkerGet(n))
        if (m->inUse)
            tqSoloMarkerFree(n);
    tqPlayerObjDispSet(p, 1);
    tqPlayerPosInit(p);
    tqMusicPlayBoard();
    KyFlagReset(TQ_FLAG_RESTART_DUEL);
}
} // namespace

extern "C" {
int32_t tqSoloTurnExec(int32_t player) {
    const int32_t p = player & 3;
    const int32_t row = mg_row();
    if (row >= 0) {
        // A minigame played here is not marked played by itself.
        const uint32_t bit = 1u << (row % 32);
        uint32_t copy, now;
        memcpy(&copy, tqSolo.playedCopy + 4 * (row / 32), 4);
        uint8_t* played = reinterpret_cast<uint8_t*>(&GwCommon) + 0x24 + 4 * (row / 32);
        memcpy(&now, played, 4);
        if (!(copy & bit)) {
            now &= ~bit;
            memcpy(played, &now, 4);
        }
    }
    tqPlayerDispAll(1);
    if (!tq_party() && !tq_scripted() && tqSolo.stats.mgReturns < TQ_SOLO_STAT_CAP)
        ++tqSolo.stats.mgReturns;
    if (KyFlagCheck(TQ_FLAG_RESTART_PHASE))
        marker_return(p, row, GwPlayer[p].space);
    else if (KyFlagCheck(TQ_FLAG_RESTART_ANTAGONIST))
        challenge_return(p, row);
    else if (KyFlagCheck(TQ_FLAG_RESTART_DUEL))
        rival_return(p, row);
    return 1;
}
}
