// The single-player space events: the rival's challenge, the guide with the alarm, the
// box and the gift or the challenge, the minigame markers and the goal. A minigame they
// ask for is skipped; the flag each leaves is what the return from a minigame reads.
#include "src/board/solo/solo.h"

#include "characters/minigame.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/coins/coins.h"
#include "src/board/lang.h"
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
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/scene3d/model.h"
#include "src/game/sprite.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <cstring>

namespace {
constexpr int32_t kVoice0[3] = {675, 627, 603};
constexpr int32_t kVoice2[3] = {677, 629, 605};
constexpr int32_t kGiftKinds[2] = {2, 7};
constexpr int32_t kChallenge[3][2] = {{1, 0}, {2, 1}, {4, 2}};
constexpr uint32_t kGoalNum[TQ_SOLO_ROWS] = {0x50051, 0x5004D, 0x5004E};
constexpr uint32_t kRivalMotion = 0x8E0078;
constexpr uint32_t kLoop = 0x40000001;

const uint32_t kGuideMotions[] = {0xE0001, 0xE0005, 0xE0003, 0xE0007, 0xE0004, 0xE000A,
                                  0xFFFFFFFFu};

int32_t win(int32_t mes, int32_t style) {
    return tqWinOpen(2, mes, style);
}

void win_wait(int32_t mes, int32_t style, int32_t voice = -1, int32_t name = -1) {
    const int32_t w = win(mes, style);
    if (name >= 0)
        tqWinInsertSet(w, tqPlayerCharGet(name), 0);
    if (voice >= 0)
        tqSePlay(voice);
    tqWinWait(w);
}

void se_later(int32_t se) {
    tqSeDelaySet(30);
    tqSePlay(se);
}

void rumble(int32_t player, int32_t on, int32_t off) {
    omPlayerRumble(player, 20, static_cast<int16_t>(on), static_cast<int16_t>(off));
}

Vec3 add(const Vec3& a, float x, float y, float z) {
    return {a.x + x, a.y + y, a.z + z};
}

bool mg_left_of(int32_t category) {
    const int32_t rows = tqSoloMgRowNum();
    for (int32_t k = 0; k < rows; ++k) {
        const MgTableRow& r = MgTableRowTbl[static_cast<size_t>(k)];
        if (r.category == category && !GwMgPlayedCheck(TQ_SOLO_MG_FIRST + k) &&
            !tqSoloMgCheck(TQ_SOLO_MG_FIRST + k))
            return true;
    }
    return false;
}

void copies_take(void) {
    memcpy(tqSolo.playedCopy, reinterpret_cast<uint8_t*>(&GwCommon) + 0x24,
           sizeof tqSolo.playedCopy);
    memcpy(tqSolo.recordCopy, reinterpret_cast<uint8_t*>(&GwCommon) + 0x34,
           sizeof tqSolo.recordCopy);
}

// The player back on its space, the board's camera and music; the scene's place is left.
void scene_leave(int32_t player) {
    tqPlayerObjDispSet(player, 1);
    tqPlayerRotYSet(player, 0.0f);
    tqPlayerPosInit(player);
    tqCameraViewPlayerNoFocus(static_cast<int16_t>(player), 0);
}

void rival_event(int32_t p, int32_t space) {
    // A capsule value from a save beyond the three rivals is the first rival.
    int32_t r = tqMasuCapsuleGet(space);
    if (r < 0 || r > 2)
        r = 0;
    tqSolo.eventCounter = r;
    const int32_t rival = r + 1;
    const int32_t style = 19 + r;
    tqBoardWipeIn(8, 30);
    GwPlayer[rival].space = static_cast<int16_t>(space);
    GwPlayer[rival].spacePrev = static_cast<int16_t>(space);
    tqPlayerDispSet(rival, 1);
    int16_t slot[2];
    const int32_t who[2] = {p, rival};
    for (int32_t i = 0; i < 2; ++i) {
        tqPlayerMotionSet(who[i], 1, kLoop);
        slot[i] = tqPlayerMotionAdd(who[i], kRivalMotion, 0);
    }
    Vec3 at;
    tqMasuPosGet(space, &at);
    const Vec3 pp = add(at, 70.0f, 0.0f, -70.0f), rp = add(at, -70.0f, 0.0f, 70.0f);
    tqPlayerObjDispSet(p, 0);
    tqPlayerObjDispSet(rival, 0);
    tqPlayerPosSetV(p, &pp);
    tqPlayerPosSetV(rival, &rp);
    const float face = std::atan2(rp.x - pp.x, rp.z - pp.z) * 180.0f / 3.14159265f;
    tqPlayerRotYSet(p, face);
    tqPlayerRotYSet(rival, face + 180.0f);
    const Vec3 offset = {0.0f, 100.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(space), nullptr, &offset, 1600.0f, -1.0f, 1);
    tqMusicPlay(0, 26, 127);
    tqBoardWipeOut(8, 30);

    win_wait(0x2B0016, style, kVoice2[r], p);
    const int32_t coins = tqPlayerCoinGet(p) > 0 ? 1 : 0;
    if (mg_left_of(6)) {
        win_wait(0x2B0017, style);
        win_wait(0x2B0018 + 2 * coins, style, kVoice2[r]);
        tqSolo.outcome = coins;
    } else {
        win_wait(0x2B001C, style);
        win_wait(0x2B0018 + 2 * coins, style, kVoice2[r]);
        tqSolo.outcome = coins ? 2 : 3;
    }
    for (int32_t i = 0; i < 2; ++i)
        if (slot[i] >= 0)
            tqPlayerMotionShift(who[i], slot[i], 0.0f, 8.0f, kLoop);
    win_wait(0x2B001D, style, kVoice0[r]);

    KyFlagSet(TQ_FLAG_RESTART_DUEL);
    jbx_minigame_skip_solo(6);

    for (int32_t i = 0; i < 2; ++i)
        if (slot[i] >= 0)
            tqPlayerMotionKill(who[i], slot[i]);
    tqPlayerDispSet(rival, 0);
    tqPlayerObjDispSet(rival, 1);
    GwPlayer[rival].space = 0;
    tqPlayerMotionSet(p, 1, kLoop);
    scene_leave(p);
    tqMusicPlayBoard();
}

struct GuideScene {
    int16_t guide = -1;
    int16_t alarm = -1, box = -1; // sprite groups
    int16_t motion[2] = {-1, -1};
    int16_t capsule = -1;
    int16_t ring = -1, burst = -1;
};

int16_t sprite_make(uint32_t num, float x, float y) {
    void* data = KyDataSelHeapReadNum(num, TQ_MEM_TAG, HEAP_MODEL);
    KYANM* anim = data ? KySprAnimRead(data) : nullptr;
    if (!anim)
        return -1;
    const int16_t grp = KySprGrpCreate(1);
    const int16_t spr = KySprCreate(anim, 100, 0);
    if (grp < 0 || spr < 0) {
        if (spr >= 0)
            KySprKill(spr);
        if (grp >= 0)
            KySprGrpKill(grp);
        KySprAnimKill(anim);
        return -1;
    }
    KySprGrpMemberSet(grp, 0, spr);
    KySprPosSet(grp, 0, x, y);
    KySprAttrSet(grp, 0, KYSPR_ATTR_DISPOFF);
    return grp;
}

void sprite_show(int16_t grp, bool on) {
    if (grp < 0)
        return;
    if (on)
        KySprAttrReset(grp, 0, KYSPR_ATTR_DISPOFF);
    else
        KySprAttrSet(grp, 0, KYSPR_ATTR_DISPOFF);
}

void guide_motion(int16_t guide, int16_t slot, bool once) {
    tqModelMotionShift(guide, slot, 0.0f, 8.0f, once ? 0 : kLoop);
}

void guide_motion_wait(int16_t guide) {
    while (tqModelWorkGet(guide) && !tqModelMotionEndCheck(guide))
        KyPrcYield();
}

void box_drop(int16_t box) {
    if (box >= 0)
        KySprLayerSet(box, 0, 32);
    sprite_show(box, true);
    for (int32_t k = 0; k < 59; ++k) {
        const float t = static_cast<float>(k) / 60.0f;
        if (box >= 0) {
            KySprPosSet(box, 0, 288.0f, 240.0f - 250.0f * tqSinD(180.0f * t) + 50.0f * tqCosD(180.0f * t));
            const float s = tqSinD(90.0f * t);
            KySprScaleSet(box, 0, s, s);
            KySprZRotSet(box, 0, t * 360.0f * 3.0f);
        }
        if (k == 27)
            tqSePlay(1117);
        KyPrcYield();
    }
    rumble(tq_solo_player(), 7, 3);
    for (int32_t k = 0; k < 59; ++k) {
        const float s = 1.0f + 0.2f * tqSinD(720.0f * static_cast<float>(k) / 60.0f);
        if (box >= 0)
            KySprScaleSet(box, 0, s, s);
        KyPrcYield();
    }
    for (int32_t k = 0; k < 17; ++k) {
        const float t = static_cast<float>(k) / 18.0f;
        if (box >= 0) {
            const float s = 1.0f + 5.0f * tqSinD(90.0f * t);
            KySprScaleSet(box, 0, s, s);
            KySprTPLvlSet(box, 0, 1.0f - tqSinD(90.0f * t));
        }
        KyPrcYield();
    }
    sprite_show(box, false);
}

void gift(int32_t p, GuideScene& g, int32_t kind) {
    g.capsule = tqCapsuleModelCreate(kind, 0);
    if (g.capsule >= 0) {
        tqModelDispSet(g.capsule, 0);
        tqModelCameraSet(g.capsule, 2);
        tqModelLayerSet(g.capsule, 7);
        tqModelMotionSet(g.capsule, 0, kLoop);
        tqModelMotionSpeedSet(g.capsule, 0.0f);
    }
    Vec3 gp = {0.0f, 0.0f, 0.0f};
    tqModelPosGet(g.guide, &gp);
    const Vec3 G = add(gp, 0.0f, 200.0f, 200.0f);
    const Vec3 ringAt = add(G, 0.0f, 80.0f, 100.0f);
    g.ring = tqSoloEffMake(2, 100, tqSoloEffRing, &ringAt);
    g.burst = tqSoloEffMake(1, 100, tqSoloEffBurst, &G);
    for (int16_t e : {g.ring, g.burst})
        if (e >= 0) {
            Ky3DModelCameraSet(e, 2);
            Ky3DModelLayerSet(e, 7);
        }
    tqEffBlendSet(g.burst, 1);
    tqSePlay(1063);
    for (int32_t n = 0; n < 3; ++n) {
        if (tqEffWork* w = tqEffWorkGet(g.ring))
            w->frame = 0;
        if (g.ring >= 0)
            Ky3DModelAttrReset(g.ring, KY3D_ATTR_DISPOFF);
        tqSePlay(1547);
        tq_solo_wait(12);
        tqModelPosSetV(g.capsule, &G);
        tqModelScaleSet(g.capsule, 1.0f, 1.0f, 1.0f);
        tqModelDispSet(g.capsule, 1);
        tq_solo_wait(30);
        Vec3 depth;
        tqScreenPosGet(&G, &depth);
        Vec3 at = G;
        for (int32_t k = 0; k <= 60; ++k) {
            const float t = static_cast<float>(k) / 60.0f, s = 1.0f - t;
            const Vec3 screen = {114.0f + 128.0f * s - 128.0f * s * tqCosD(-1080.0f * t),
                                 80.0f + 128.0f * s * tqSinD(-1080.0f * t), depth.z};
            Vec3 target;
            tqScreenPosToWorld(&screen, &target);
            const float e = tqSinD(90.0f * t);
            at = {G.x + (target.x - G.x) * e, G.y + (target.y - G.y) * e,
                  G.z + (target.z - G.z) * e};
            tqModelPosSetV(g.capsule, &at);
            const float sc = 0.8f * s + 0.2f;
            tqModelScaleSet(g.capsule, sc, sc, sc);
            KyPrcYield();
        }
        if (g.burst >= 0) {
            tqEffPosSet(g.burst, at.x, at.y, at.z);
            if (tqEffWork* w = tqEffWorkGet(g.burst))
                w->frame = 0;
            Ky3DModelAttrReset(g.burst, KY3D_ATTR_DISPOFF);
        }
        tqModelDispSet(g.capsule, 0);
        tqPlayerCapsuleFree(p, kind);
        rumble(p, 7, 3);
        tq_solo_wait(30);
    }
    tqModelDispSet(g.capsule, 0);
    se_later(971);
    guide_motion(g.guide, 3, false);
    tq_solo_wait(60);
    win_wait(0x2B0006, 13);
    win_wait(0x2B0007, 13);
    tqBoardWipeIn(7, 30);
    tqFadeOutN(1);
    tqBoardWipeReset();
    tqModelDispSet(g.guide, 0);
    tqMusicPlayBoard();
    scene_leave(p);
}

void guide_event(int32_t p) {
    GuideScene g;
    g.guide = tqModelCreate(0xE0000, kGuideMotions, 0);
    tqModelDispSet(g.guide, 0);
    tqPlayerTurnTo(p, 0.0f, 15);
    g.motion[0] = tqPlayerMotionAdd(p, 0x930017, 0);
    g.motion[1] = tqPlayerMotionAdd(p, 0x930019, 0);
    g.alarm = sprite_make(0xE0024, 288.0f, 240.0f);
    if (g.alarm >= 0) {
        KySprScaleSet(g.alarm, 0, 4.0f, 4.0f);
        KySprTPLvlSet(g.alarm, 0, 0.0f);
        KySprColorSet(g.alarm, 0, 255, 0, 0);
        KySprAttrSet(g.alarm, 0, 8);
        KySprLayerSet(g.alarm, 0, 0);
    }
    tqMusicFadeOut(0, 1000);
    while (tqMusicActive(0) || !tqPlayerTurnDone(p))
        KyPrcYield();
    if (g.motion[0] >= 0)
        tqPlayerMotionShift(p, g.motion[0], 0.0f, 8.0f, 0);
    tqCameraViewPlayer(static_cast<int16_t>(p), 0);
    tqScreenDimStart(30, 160);
    sprite_show(g.alarm, true);
    for (int32_t k = 0; k <= 180; ++k) {
        if (g.alarm >= 0)
            KySprTPLvlSet(g.alarm, 0,
                          tqSoloAbs(tqSinD(static_cast<float>(k) / 180.0f * 450.0f)));
        if (k == 18 || k == 90 || k == 162)
            rumble(p, 7, 3);
        if (k == 30)
            tqSePlay(1107);
        KyPrcYield();
    }
    tqWipeStart(2, 131, 60);
    tqWipeWait();
    sprite_show(g.alarm, false);
    tqScreenDimEnd(30);

    int16_t starts[TQ_MASU_MAX + 1];
    const int32_t start = tqMasuListByFlag(0x8000, starts) > 0 ? starts[0] : 0;
    Vec3 sp = {0.0f, 0.0f, 0.0f};
    tqMasuPosGet(start, &sp);
    const Vec3 look = add(sp, 0.0f, 150.0f, 0.0f);
    const Vec3 tilt = {-15.0f, 0.0f, 0.0f};
    tqCameraMoveTo(&look, &tilt, nullptr, 500.0f, -1.0f, 1);
    tqModelPosSetV(g.guide, &sp);
    tqModelDispSet(g.guide, 1);
    tqModelMotionSet(g.guide, 1, kLoop);
    tqPlayerObjDispSet(p, 0);
    const Vec3 behind = add(sp, 0.0f, 0.0f, 300.0f);
    tqPlayerPosSetV(p, &behind);
    tqPlayerMotionSet(p, 1, kLoop);
    tqPlayerRotYSet(p, 180.0f);
    tqFadeIn();
    tq_solo_wait(30);

    const Vec3 tilt2 = {-35.0f, 0.0f, 0.0f}, offset = {0.0f, 100.0f, 100.0f};
    tqCameraMoveSpace(static_cast<int16_t>(start), &tilt2, &offset, 1600.0f, -1.0f, 60);
    tqMusicPlay(0, 27, 127);
    se_later(971);
    guide_motion(g.guide, 3, false);
    tqCameraMoveWait();
    win_wait(0x2B0002, 13);
    guide_motion(g.guide, 1, false);
    win_wait(0x2B0003, 13);
    se_later(973);
    tqModelMotionSet(g.guide, 5, 0);
    guide_motion_wait(g.guide);

    g.box = sprite_make(tqDataNumMap(0x5008E), 288.0f, 240.0f);
    box_drop(g.box);
    se_later(971);
    guide_motion(g.guide, 3, false);

    const bool any = tqSoloMgAny() != 0;
    const int32_t coins = tqPlayerCoinGet(p);
    if (!any && coins == 0 && tqPlayerCapsuleNum(p) == 0) {
        win_wait(0x2B0004, 13, -1, p);
        const uint32_t q = tqRand(100);
        const int32_t w = win(0x2B0005, 13);
        tqWinInsertSet(w, q < 50 ? 0x2B0027 : 0x2B0028, 0);
        tqWinWait(w);
        se_later(973);
        tqModelMotionSet(g.guide, 5, 0);
        guide_motion_wait(g.guide);
        gift(p, g, kGiftKinds[q >= 50]);
    } else {
        win_wait(0x2B0008, 13);
        guide_motion(g.guide, 1, false);
        win_wait(0x2B0009, 13, -1, p);
        se_later(973);
        tqModelMotionSet(g.guide, 5, 0);
        if (coins == 0 && any) {
            win_wait(0x2B000A, 13);
            tqSolo.outcome = 0;
        } else if (coins == 0) {
            win_wait(0x2B000C, 13, -1, p);
            tqSolo.outcome = 1;
        } else if (!any || tqRand(100) > 49) {
            win_wait(0x2B000B, 13, -1, p);
            tqSolo.outcome = 2;
        } else {
            win_wait(0x2B000A, 13);
            tqSolo.outcome = 0;
        }
        guide_motion(g.guide, 1, false);
        win_wait(0x2B000D, 13);
        const int32_t c = static_cast<int32_t>(tqRand(3));
        tqSolo.challengeType = kChallenge[c][0];
        KyFlagSet(TQ_FLAG_RESTART_ANTAGONIST);
        jbx_minigame_skip_solo_antagonist(kChallenge[c][1]);
        tqMusicPlayBoard();
        scene_leave(p);
    }
    if (g.capsule >= 0)
        tqModelKill(g.capsule);
    if (g.guide >= 0)
        tqModelKill(g.guide);
    // A sprite holds its picture: the group's kill frees both.
    for (int16_t grp : {g.alarm, g.box})
        if (grp >= 0)
            KySprGrpKill(grp);
    for (int16_t m : g.motion)
        if (m >= 0)
            tqPlayerMotionKill(p, m);
    for (int16_t e : {g.ring, g.burst})
        if (e >= 0)
            tqEffKill(e);
    KyDataClose(0xE0000);
    if (tqBoardWipeHeld())
        tqFadeIn();
}

int32_t goal_row(void) {
    if (tqSolo.row < 0 || tqSolo.row >= TQ_SOLO_ROWS)
        return -1;
    const int32_t rows = tqSoloMgRowNum();
    for (int32_t k = 0; k < rows; ++k)
        if (MgTableRowTbl[static_cast<size_t>(k)].dataNum == kGoalNum[tqSolo.row])
            return k;
    return -1;
}

bool all_single_played(void) {
    const int32_t rows = tqSoloMgRowNum();
    for (int32_t k = 0; k < rows; ++k) {
        const MgTableRow& r = MgTableRowTbl[static_cast<size_t>(k)];
        if ((r.flags & 0x80) && r.dataNum != 0x5004C && !GwMgPlayedCheck(TQ_SOLO_MG_FIRST + k) &&
            !tqSoloMgCheck(TQ_SOLO_MG_FIRST + k))
            return false;
    }
    return true;
}

[[noreturn]] void goal(int32_t p, int16_t marker) {
    tqPauseLockSet(1);
    const int32_t row = goal_row();
    KyFlagSet(TQ_FLAG_MUSIC_HOLD);
    tqMusicFadeOut(0, 1000);
    tqPlayerMotionSet(p, 11, 0);
    // Both moments come even when the motion is shorter.
    for (int32_t k = 0; !tqPlayerMotionEnd(p) || k <= 29; ++k) {
        if (k == 12) {
            if (tqSoloMarker* m = tqSoloMarkerGet(marker)) {
                tqPlayerPosGet(p, &m->pos);
                m->pos.y += 100.0f;
                m->particles = 0;
                tqSoloMarkerStateSet(marker, TQ_MARKER_SINK, 60);
            }
        }
        if (k == 29) {
            tqSeStop(tqSolo.markerSe);
            tqSePlay(1097);
        }
        KyPrcYield();
    }
    tqPlayerIdle(p);
    rumble(p, 7, 3);
    const int32_t stream = tqStreamPlay(39);
    tqPlayerMotionShift(p, 7, 0.0f, 8.0f, 0);
    tqPlayerCharVoice(p, 7, 573);
    float rot[3];
    tqCameraRotGet(rot);
    const Vec3 tilt = {rot[0] - 15.0f, rot[1], 0.0f}, offset = {0.0f, 100.0f, 0.0f};
    tqCameraMovePlayer(static_cast<int16_t>(p), &tilt, &offset, 1600.0f, -1.0f, 102);
    tqCameraMoveWait();
    tqCameraFocusSet(0xFFFF);
    const float base = tqCameraZoomGet();
    for (int32_t k = 0; k < 30; ++k) {
        tqCameraZoomSet(base - 500.0f * 0.5f *
                                   (tqSinD(static_cast<float>(k) / 30.0f * 720.0f) + 1.0f));
        KyPrcYield();
    }
    int32_t w;
    if (row >= 0 && GwMgPlayedCheck(TQ_SOLO_MG_FIRST + row)) {
        w = win(0x2B0001, -1);
        tqWinInsertSet(w, tqPlayerCharGet(p), 0);
        tqCoinChangeTeam(p, 50, 1, 1);
    } else {
        w = win(0x2B0000, -1);
        tqWinInsertSet(w, tqPlayerCharGet(p), 0);
        // A board whose goal matches no minigame collects nothing.
        if (row < 0) {
            tqWinInsertSet(w, 0x2B0027, 1);
        } else {
            tqWinInsertSet(w, static_cast<int32_t>(MgTableRowTbl[static_cast<size_t>(row)].nameMes), 1);
            tqSoloMgAdd(TQ_SOLO_MG_FIRST + row);
            GwMgFlagSet(TQ_SOLO_MG_FIRST + row);
            tqSoloMarkerRingPush(7);
            GwGameFlagSet(8);
            if (all_single_played())
                GwGameFlagSet(46);
            if (tqSoloMgUncollectedList(-1, nullptr) == 0)
                GwGameFlagSet(47);
        }
    }
    tqStreamWaitEnd(stream);
    tqWinWait(w);
    const uint16_t seq = MgSeqCreate(6, 1);
    while (seq != MGSEQ_NONE && MgSeqStatGet(seq))
        KyPrcYield();
    tqBoardWipeStart(1, 6, 90);
    tqBoardWipeWait();
    tqFadeOutN(1);
    tqBoardWipeReset();
    ++GwSystem.turn;
    tqSoloEnd();
    tq_sleep_forever();
}

void marker_event(int32_t p, int32_t type) {
    Vec3 at;
    tqPlayerPosGet(p, &at);
    at.y += 100.0f;
    const int16_t n = tqSoloMarkerAdd(&at, static_cast<int16_t>(type));
    if (tqSoloMarker* m = tqSoloMarkerGet(n)) {
        tqSoloMarkerStateSet(n, TQ_MARKER_RISE, 60);
        m->spin = 4.0f;
        m->scale.x = m->scale.y = 0.0f;
        m->alpha = 0.0f;
    }
    int32_t se = -1;
    if (type == 7) {
        tqSolo.markerSe = tqSePlay(1095);
        tqSePlay(1096);
    } else {
        se = tqSePlay(1542);
    }
    while (tqSoloMarker* m = tqSoloMarkerGet(n)) {
        if (!m->inUse || m->state == TQ_MARKER_IDLE)
            break;
        KyPrcYield();
    }
    KyFlagSet(TQ_FLAG_RESTART_PHASE);
    switch (type) {
    case 1:
        jbx_minigame_skip_solo(0);
        break;
    case 2:
        jbx_minigame_skip_solo(1);
        break;
    case 4:
        jbx_minigame_skip_solo(2);
        break;
    case 5:
        jbx_minigame_skip_solo(3);
        break;
    case 7:
        goal(p, n);
    default:
        break;
    }
    tqSoloMarkerFree(n);
    tqSeStop(se);
}
} // namespace

extern "C" {
void tqSoloSpaceEvent(int32_t player, int32_t space) {
    const int32_t p = player & 3;
    if (space <= 0 || !tqMasuGet(space))
        return;
    tqCameraViewPlayer(static_cast<int16_t>(p), 0);
    tqCameraMoveWait();
    const int32_t type = tqMasuTypeGet(space);
    tqPlayerTurnTo(p, 0.0f, 15);
    while (!tqPlayerTurnDone(p))
        KyPrcYield();
    copies_take();
    switch (type) {
    case 9:
    case 10:
    case 11:
        rival_event(p, space);
        break;
    case 6:
        guide_event(p);
        break;
    case 1:
    case 2:
    case 4:
    case 5:
    case 7:
    case 8:
        marker_event(p, type);
        break;
    default:
        break;
    }
}
}
