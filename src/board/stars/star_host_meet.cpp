// The star host with one player: the meeting on its space (a star sold by day, a star or
// coins taken by night) and its flight to a distant space, the detour of a player who
// walks past it, and the star that comes down over a player.
#include "src/board/stars/star_host.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/stars.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <cstring>

namespace {
constexpr uint16_t kPrio = 256;
constexpr int32_t kPrice = 20;
constexpr uint32_t kSparkleAnim = 0x210001;
const int32_t kMusic[2] = {30, 28};
const int32_t kFrame[2] = {6, 13};
const int32_t kGiftSe[2] = {1095, 1118};
const int32_t kTypes[] = {1, 2, -1};

// The sparkle's parameter blocks as the effect format stores them.
const uint32_t kSparkleWords[2][20] = {
    {0x0000001E, 0x40533333, 0x428C0000, 0x40E00000, 0x00000000, 0xBD4CCCCD, 0x00000000,
     0x40000000, 0x3F800000, 0x41F00000, 0x3F7AE148, 0xFFFF0002, 0xFFFFFFFF, 0x0000FF40,
     0x00000000, 0x80FF0000, 0x40FF0080, 0x00000020, 0x00000000, 0x00000000},
    {0x0000001E, 0x40533333, 0x428C0000, 0x40E00000, 0x00000000, 0xBD4CCCCD, 0x00000000,
     0x40000000, 0x3F800000, 0x41F00000, 0x3F7AE148, 0x90900002, 0x90A0FF90, 0x0000FFB0,
     0x00000000, 0x10100000, 0x00200010, 0x00000030, 0x00000000, 0x00000000},
};

float word_float(uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// The words read into the effect record: the bank number and the colour bytes follow the
// eleven numbers, bytes in their stored order.
tqEffParam sparkle_param(int32_t night) {
    const uint32_t* w = kSparkleWords[night];
    tqEffParam p{};
    p.maxAge = static_cast<int16_t>(w[0]);
    p.rate = word_float(w[1]);
    p.radius = word_float(w[2]);
    p.spread = word_float(w[3]);
    p.gravity = {word_float(w[4]), word_float(w[5]), word_float(w[6])};
    p.speed = word_float(w[7]);
    p.drag = word_float(w[8]);
    p.size = word_float(w[9]);
    p.growth = word_float(w[10]);
    uint8_t bytes[28];
    for (int i = 0; i < 7; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<uint8_t>(w[11 + i] >> (24 - 8 * b));
    p.bankNum = static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
    std::memcpy(p.start, bytes + 2, 16);
    std::memcpy(p.end, bytes + 18, 10);
    return p;
}

tqEffParam s_param[2];

struct GiftWork {
    int16_t model;
    int16_t eff;
    KYANM* anim;
    int32_t night;
    int32_t drop;
    int32_t phase; // 0 first frame, 1 down, 2 bob, 3 spin
    int32_t t;
    int32_t se;
    Vec3 pos;
    float offsetY;
    float rotY;
};

struct PassWork {
    int32_t player;
    int32_t mode; // walk state
    int32_t frames;
    int32_t i;
    Vec3 from;
    Vec3 to;
};

bool computer(int32_t p) {
    return (GwPlayer[p & 3].flag1 & 4) != 0;
}

// Until the host's turn is over and its blend has ended.
void wait_turn(StarHostWork* h) {
    while ((h->moveObj || tqModelMotionShiftIdGet(h->model) >= 0) && !tqBoardClosing())
        KyPrcYield();
}

// The player turns towards the host over seven frames.
void player_face_host(int32_t p, const Vec3& host) {
    static const float kSteps[7] = {0.22252093f, 0.43388373f, 0.6234898f, 0.78183144f,
                                    0.90096885f, 0.9749279f,  1.0f};
    Vec3 at;
    tqPlayerPosGet(p, &at);
    const float want = std::atan2(host.x - at.x, host.z - at.z) * 180.0f / static_cast<float>(M_PI);
    const float start = tqPlayerRotYGet(p);
    const float d = tqAngleDiff(want, start);
    for (float k : kSteps) {
        tqPlayerRotYSet(p, start + d * k);
        KyPrcYield();
    }
}

void fly_height(StarHostWork* h, float y0, int32_t i) {
    h->pos.y = y0 + tqSinD(static_cast<float>(i) / 30.0f * 80.0f) * 800.0f;
    tqStarHostModelPlace();
}

void leave_space(StarHostWork* h, uint8_t* block) {
    const int32_t old = block[1];
    tqMasuTypeSet(old, h->savedType);
    tqSePlay(1529);
    Vec3 at;
    tqMasuPosGet(old, &at);
    tqModelPosSet(h->marker, at.x, at.y + 5.0f, at.z);
    tqModelDispSet(h->marker, 1);
    tqModelMotionTimeSet(h->marker, 0.0f);
    block[1] = 0;
}

void flight(StarHostWork* h, uint8_t* block, int32_t v) {
    const int32_t from = block[1];
    const int32_t to = tqStarHostSpacePick(from, 10, kTypes, h->mask);
    tqStarHostMotionShift(TQ_SH_TAKEOFF);
    tqStarHostMotionWait();
    if (v)
        tqCameraExtraSet(12, 50.0f);
    tqStarHostSePlay(3);
    tqStarHostMotionShift(TQ_SH_AIR);
    const float y0 = h->pos.y;
    for (int32_t i = 0; i < 30; ++i) {
        fly_height(h, y0, i);
        KyPrcYield();
    }
    tqModelDispSet(h->model, 0);
    leave_space(h, block);

    tqCameraMovePlayer(-1, nullptr, nullptr, tqCameraZoomPresetDist(2), -1.0f, 24);
    tqCameraMoveWait();
    Vec3 a, b;
    tqMasuPosGet(from, &a);
    tqMasuPosGet(to, &b);
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const int32_t n = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz) *
                                           0.00066666666f * 60.0f);
    tqCameraMoveSpace(static_cast<int16_t>(to), nullptr, nullptr, tqCameraZoomPresetDist(2),
                      -1.0f, static_cast<int16_t>(n));
    const int32_t win = tqWinOpen(2, v ? 0x2D000B : 0x2D0009, tqHostVoiceGet());
    tqWinHoldSet(win);
    tqCameraMoveWait();
    tqWinClose(win);
    tqCameraMovePlayer(-1, nullptr, nullptr, tqCameraZoomPresetDist(0), -1.0f, 21);

    h->pos = b;
    h->rot = {0.0f, 0.0f, 0.0f};
    tqModelDispSet(h->model, 1);
    for (int32_t i = 29; i >= 0; --i) {
        fly_height(h, b.y, i);
        if (i == 4) {
            tqStarHostSePlay(7);
            tqStarHostMotionShift(TQ_SH_LAND);
        }
        KyPrcYield();
    }
    if (v)
        tqCameraExtraSet(18, 200.0f);
    h->pos = b;
    tqStarHostModelPlace();
    tqStarHostMove(to, 1);
    tqStarHostMotionWait();

    const int32_t arrive = tqWinOpen(2, v ? 0x2D000C : 0x2D000A, kFrame[v]);
    tqWinPlayerSet(arrive, -1);
    tqStarHostReact();
    tqWinWait(arrive);
    tqCameraMoveWait();
    tqStarHostMotionWait();
}

void end_common(int32_t p, StarHostWork* h) {
    tqStarHostMotionSet(TQ_SH_IDLE);
    tqPlayerMotionSet(p, 1, 0x40000001);
    tqModelDispSet(h->marker, 0);
    tqStreamOverMusic(0, 0, 1000, 1000, -1, 0);
    tqDissolveIn();
    tqPlayerRingDispSet(p, 1);
}

void end_flight(int32_t p, int32_t space, StarHostWork* h) {
    tqDissolveOut();
    tqCameraRestoreLast(0);
    Vec3 at;
    tqMasuPosGet(space, &at);
    tqPlayerPosSetV(p, &at);
    tqPlayerRotSet(p, 0.0f, 0.0f, 0.0f);
    tqStarHostFace();
    end_common(p, h);
}

void end_refusal(int32_t p, StarHostWork* h) {
    tqDissolveOut();
    tqCameraRestoreLast(0);
    Vec3 at;
    tqPlayerPosGet(p, &at);
    const float rotY = tqPlayerRotYGet(p);
    tqPlayerPosSetV(p, &h->pos);
    h->pos = at;
    h->rot = {0.0f, rotY, 0.0f};
    tqStarHostModelPlace();
    end_common(p, h);
    tqStarHostReturnCreate();
}

void gain_react(int32_t p) {
    tqPlayerCharVoice(p, 7, 573);
    tqPlayerMotionShift(p, 7, 0.0f, 8.0f, 0);
}

void loss_react(int32_t p) {
    tqPlayerCharVoice(p, 8, 585);
    tqPlayerMotionShift(p, 8, 0.0f, 8.0f, 0);
}

// The far side of the host's space from its standing point.
Vec3 pass_point(int32_t space) {
    Vec3 at;
    tqMasuPosGet(space, &at);
    Vec3 dir = {0.0f, 0.0f, 0.0f};
    for (int32_t n = 0; n < tqMasuLinkNumGet(space); ++n) {
        const int32_t d = tqMasuLinkGet(space, n);
        if (d < 1 || d >= tqMasuNumGet() || (tqMasuAttrGet(d) & tqJunctionAttrMaskGet()))
            continue;
        Vec3 to;
        tqMasuPosGet(d, &to);
        dir = {to.x - at.x, 0.0f, to.z - at.z};
        break;
    }
    const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (len > 0.0f)
        dir = {dir.x / len * -110.0f, 0.0f, dir.z / len * -110.0f};
    Mtx34 m;
    tqMasuMtxGet(space, m);
    Vec3 out;
    PSMTXMultVec(m, &dir, &out);
    return out;
}
} // namespace

extern "C" {
void tqStarHostEvent(int32_t p, int32_t space) {
    StarHostWork* h = tqStarHostWorkGet();
    uint8_t* block = tqStarHostBlockGet();
    if (!h || p < 0 || p > 3 || space < 1 || space != block[1])
        return;
    const int32_t v = tqStarHostPhase();
    tqCameraSave();
    tqPlayerRingDispSet(p, 0);
    const Vec3 up = {0.0f, 100.0f, 0.0f};
    tqCameraMoveSpace(static_cast<int16_t>(space), nullptr, &up, tqCameraZoomPresetDist(0), -1.0f,
                      24);
    enum { kTakeStar, kTakeCoins, kRefused, kOffer } outcome;
    const int32_t stars = tqPlayerStarGet(p);
    if (v) {
        outcome = stars > 0 ? kTakeStar : kTakeCoins;
        tqWinOpen(2, stars > 0 ? 0x2D0005 : 0x2D0006, 13);
    } else if (tqPlayerCoinGet(p) < kPrice) {
        outcome = kRefused;
        tqWinOpen(2, 0x2D0001, 6);
    } else {
        outcome = kOffer;
        tqWinOpenChoice(2, 0x2D0000, 6, 0);
        if (computer(p))
            tqCoinWinSet3();
    }
    tqStarHostSePlay(1);
    Vec3 at;
    tqPlayerPosGet(p, &at);
    const float dx = h->pos.x - at.x, dz = h->pos.z - at.z;
    tqStarHostTurnCreate(std::atan2(-dx, -dz) * 180.0f / static_cast<float>(M_PI));
    tqPlayerMotionSet(p, 9, 0);
    player_face_host(p, h->pos);
    tqMusicPlay(0, kMusic[v], 127);
    tqPlayerMotionWait(p);
    tqPlayerIdle(p);
    wait_turn(h);

    if (outcome == kRefused) {
        tqWinWaitTop();
        tqWinOpen(2, 0x2D0002, 6);
        tqStarHostSePlay(2);
        tqStarHostMotionShift(TQ_SH_REFUSE);
        tqWinWaitTop();
        tqPlayerCharVoice(p, 13, 585);
        tqPlayerMotionShift(p, 13, 0.0f, 8.0f, 0);
        tqPlayerMotionWait(p);
        end_refusal(p, h);
        return;
    }
    if (outcome == kOffer) {
        tqWinWaitTop();
        if (tqWinChoiceGet() != 0) {
            tqStarHostSePlay(2);
            tqStarHostMotionShift(TQ_SH_REFUSE);
            tqWinOpen(2, 0x2D0004, 6);
            tqWinWaitTop();
        } else {
            tqCoinChange(p, -kPrice, 0, 1);
            tqPlayerPosGet(p, &at);
            tqStarHostGiftCreate(0, 1, &at);
            tqPlayerTurnTo(p, 0.0f, 15);
            tqStarHostMotionShift(TQ_SH_GIFT);
            KyPrcSleepTicks(150);
            tqStarHostTurnCreate(0.0f);
            tqPlayerMotionSet(p, 11, 0);
            tqMusicPause(0, 1, 1000);
            tqPlayerMotionWait(p);
            while (h->giftObj && !tqBoardClosing())
                KyPrcYield();
            omPlayerRumble(p, 20, 7, 3);
            tqPlayerStarAdd(p, 1);
            gain_react(p);
            tqStarHostReact();
            const int32_t ch = tqStreamPlay(39);
            tqStarHostMotionWait();
            tqPlayerMotionWait(p);
            KyPrcSleepTicks(60);
            tqStreamWaitEnd(ch);
            tqMusicPause(0, 0, 1000);
            tqPlayerIdle(p);
        }
    } else {
        tqWinWaitTop();
        if (outcome == kTakeCoins) {
            tqWinOpen(2, 0x2D0007, 13);
            tqWinWaitTop();
        }
        tqPlayerPosGet(p, &at);
        tqStarHostGiftCreate(1, 1, &at);
        tqStarHostMotionShift(TQ_SH_GIFT);
        while (h->giftObj && !tqBoardClosing())
            KyPrcYield();
        omPlayerRumble(p, 20, 7, 3);
        tqStarHostTurnCreate(0.0f);
        if (outcome == kTakeStar)
            tqStarChange(p, -1, 1, 1);
        else
            tqCoinChangeTeam(p, -kPrice, -1, 1);
        loss_react(p);
        tqStarHostReact();
        tqStarHostMotionWait();
        tqPlayerMotionWait(p);
    }
    flight(h, block, v);
    end_flight(p, space, h);
}

void tqStarHostPassCheck(int32_t p, int32_t space) {
    if (tqStarHostActive() && space >= 1 && space == tqStarHostSpaceGet())
        tqPlayerDataSet(p, tqStarHostPassExec);
}

void tqStarHostPassExec(int32_t p) {
    p &= 3;
    KYPROCESS* man = tqBoardObjManGet();
    TQPLAYERWORK* pw = tqPlayerGet(p);
    if (!man || !pw)
        return;
    OMOBJECT* o = omAddObj(man, kPrio, 0, 0, -1, tqStarHostPassFunc);
    if (!o)
        return;
    auto* w = static_cast<PassWork*>(tqMemAllocZero(sizeof(PassWork)));
    o->data = w;
    w->player = p;
    const int32_t cur = GwPlayer[p].space;
    const int32_t next = pw->nextSpace;
    tqPlayerPosGet(p, &w->from);
    if (tqStarHostActive() && next == tqStarHostSpaceGet())
        w->to = pass_point(next);
    else
        tqMasuPosGet(next, &w->to);
    const uint32_t fc = static_cast<uint32_t>(tqMasuFlagGet(cur));
    const uint32_t fn = static_cast<uint32_t>(tqMasuFlagGet(next));
    float speed = 1.0f;
    if ((fc & 0x2) && (fn & 0x1)) {
        w->mode = TQ_WALK_JUMP;
        tqPlayerMotionShift(p, 4, 6.0f, 2.0f, 0);
        w->frames = 24;
    } else if ((fc & 0x8) && (fn & 0x4)) {
        w->mode = TQ_WALK_CLIMB;
        tqPlayerMotionShift(p, 14, 0.0f, 4.0f, 0x40000001);
        const float dx = w->to.x - w->from.x, dy = w->to.y - w->from.y,
                    dz = w->to.z - w->from.z;
        w->frames = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy + dz * dz) / 15.0f);
        speed = w->to.y > w->from.y ? 2.0f : -2.0f;
    } else {
        w->mode = TQ_WALK_WALK;
        tqPlayerMotionShift(p, 3, 0.0f, 4.0f, 0x40000001);
        w->frames = 20;
    }
    if (w->frames < 1)
        w->frames = 1;
    pw->walkState = static_cast<int16_t>(w->mode);
    pw->stepLeft = static_cast<int16_t>(w->frames);
    tqPlayerMotionSpeedSet(p, speed);
    tqPlayerRotYSet(p, 90.0f - std::atan2(w->to.z - w->from.z, w->to.x - w->from.x) * 180.0f /
                           static_cast<float>(M_PI));
    if (StarHostWork* h = tqStarHostWorkGet())
        h->passObj = o;
    pw->moveObj = o;
    GwPlayer[p].moving = 1;
    while (GwPlayer[p].moving)
        KyPrcYield();
    pw->walkState = TQ_WALK_NONE;
    pw->flags |= TQ_PLAYER_SETTLED;
}

void tqStarHostPassFunc(OMOBJECT* o) {
    auto* w = static_cast<PassWork*>(o->data);
    const int32_t p = w->player;
    TQPLAYERWORK* pw = tqPlayerGet(p);
    StarHostWork* h = tqStarHostWorkGet();
    bool end = tqBoardClosing() != 0;
    if (!end) {
        ++w->i;
        const float t = static_cast<float>(w->i) / static_cast<float>(w->frames);
        Vec3 at = {w->from.x + (w->to.x - w->from.x) * t, w->from.y + (w->to.y - w->from.y) * t,
                   w->from.z + (w->to.z - w->from.z) * t};
        pw->stepLeft = static_cast<int16_t>(w->frames - w->i);
        if (w->mode == TQ_WALK_JUMP) {
            if (w->i < w->frames - 2) {
                at.y += tqSinD(static_cast<float>(w->i) / static_cast<float>(w->frames - 2) *
                               180.0f) * 200.0f;
                pw->flags &= static_cast<uint8_t>(~TQ_PLAYER_SETTLED);
            } else {
                pw->flags |= TQ_PLAYER_SETTLED;
            }
            if (w->frames - w->i == 5)
                tqPlayerMotionShift(p, 5, 2.0f, 2.0f, 0);
        }
        tqPlayerPosSetV(p, &at);
        if (w->i >= w->frames) {
            tqPlayerPosSetV(p, &w->to);
            end = true;
        }
    }
    if (!end)
        return;
    GwPlayer[p].moving = 0;
    if (pw->moveObj == o)
        pw->moveObj = nullptr;
    if (h && h->passObj == o)
        h->passObj = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}

OMOBJECT* tqStarHostGiftCreate(int32_t night, int32_t drop, const Vec3* point) {
    KYPROCESS* man = tqBoardObjManGet();
    if (!man || !point)
        return nullptr;
    night = night ? 1 : 0;
    OMOBJECT* o = omAddObj(man, kPrio, 0, 0, -1, tqStarHostGiftFunc);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* w = static_cast<GiftWork*>(tqMemAllocZero(sizeof(GiftWork)));
    o->data = w;
    w->night = night;
    w->drop = drop;
    w->pos = *point;
    w->se = -1;
    w->model = tqModelCreate(night ? 0xE0020u : tqDataNumMap(0x50005), nullptr, 1);
    tqModelDispSet(w->model, 0);
    void* data = KyDataSelHeapReadNum(kSparkleAnim, TQ_MEM_TAG, HEAP_MODEL);
    w->anim = data ? KySprAnimRead(data) : nullptr;
    // Held by the gift as well as by its effect: freed when both let go.
    if (w->anim)
        KySprAnimLock(w->anim);
    s_param[night] = sparkle_param(night);
    w->eff = tqEffCopy(w->anim, 100, &s_param[night]);
    if (w->eff >= 0) {
        tqEffFlagSet(w->eff, 100);
        tqEffRotSet(w->eff, 90.0f, 0.0f, 0.0f);
        tqEffBlendSet(w->eff, 1);
        Ky3DModelLayerSet(w->eff, 5);
        Ky3DModelCameraSet(w->eff, 1);
        tqEffPosSet(w->eff, point->x, point->y, point->z);
    }
    if (StarHostWork* h = tqStarHostWorkGet())
        h->giftObj = o;
    return o;
}

void tqStarHostGiftFunc(OMOBJECT* o) {
    auto* w = static_cast<GiftWork*>(o->data);
    StarHostWork* h = tqStarHostWorkGet();
    bool end = tqBoardClosing() != 0;
    if (!end) {
        switch (w->phase) {
        case 0:
            w->pos.y += 300.0f + (w->drop ? 0.0f : 70.0f);
            tqModelDispSet(w->model, 1);
            w->se = tqSePlay(kGiftSe[w->night]);
            w->phase = 1;
            w->t = 0;
            [[fallthrough]];
        case 1:
            ++w->t;
            w->offsetY = (1.0f - static_cast<float>(w->t) / 120.0f) * 500.0f;
            if (w->t >= 120) {
                w->phase = 2;
                w->t = 0;
            }
            break;
        case 2:
            ++w->t;
            w->offsetY = tqSinD(static_cast<float>(w->t) / 60.0f * 360.0f + 180.0f) * 20.0f;
            if (w->t >= 60) {
                tqEffFlagReset(w->eff, 0xFFFF);
                tqEffFlagSet(w->eff, 1);
                tqSeStop(w->se);
                tqSePlay(1097);
                w->phase = 3;
                w->t = 0;
            }
            break;
        default: {
            ++w->t;
            w->rotY += 20.0f;
            if (w->rotY >= 360.0f)
                w->rotY -= 360.0f;
            float s = 1.0f - static_cast<float>(w->t) / 30.0f;
            if (s < 0.00001f)
                s = 0.00001f;
            tqModelScaleSet(w->model, s, 1.0f, s);
            if (w->drop)
                w->offsetY -= 5.0000005f;
            end = w->t >= 30;
            break;
        }
        }
        tqModelPosSet(w->model, w->pos.x, w->pos.y + w->offsetY, w->pos.z);
        tqModelRotSet(w->model, 0.0f, w->rotY, 0.0f);
    }
    if (!end)
        return;
    tqModelKill(w->model);
    if (w->eff >= 0)
        tqEffKillNow(w->eff);
    if (w->anim)
        KySprAnimKill(w->anim);
    if (h && h->giftObj == o)
        h->giftObj = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}
}
