// The capsule selection ring: the held capsules fly out of the player onto a circle
// above them, the player turns the ring and picks one (before the roll, to use it) or
// names the one to give up (when a new capsule comes to full slots). The ring runs in
// its caller's process, one frame a yield; its fold-away runs beside the caller.
#include "src/board/capsules/capsule_ring.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/coins/coins.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/random.h"
#include "src/game/scene3d/motion.h"
#include "src/game/sysobj.h"

#include <cmath>
#include <initializer_list>

namespace {

enum : uint16_t { kFoldPri = 8197 };
enum : uint32_t { kFoldStack = 0x4000, kArrowNum = 0xC0026 };
enum : uint16_t { kPadLeft = 0x1, kPadRight = 0x2, kPadA = 0x100, kPadB = 0x200, kPadX = 0x400,
                  kPadY = 0x800 };
enum : uint32_t { kFlagUseTaken = 0x1001D };
enum : int32_t { kSeMove = 0, kSeDecide = 1, kSeCancel = 3, kSeOpen = 1025, kSeClose = 1026,
                 kSeDiscard = 1021 };
enum : int32_t { kKindRoll = 47, kKindQuit = 48 };
constexpr uint32_t kAttrLoop = 0x40000001;
constexpr float kRadius = 125.0f;
constexpr float kRise = 150.0f;
constexpr float kCentreHeight = 100.0f;
constexpr float kSmall = 0.75f;
constexpr int32_t kTurnFrames = 13;
constexpr float kScreenW = 576.0f;

int8_t s_result[4] = {-1, -1, -1, -1};
int32_t s_pickModel[4] = {-1, -1, -1, -1};
int32_t s_pickIndex[4] = {-1, -1, -1, -1};
int32_t s_pending[4] = {-1, -1, -1, -1};
KYPROCESS* s_fold[4];
int32_t s_highlight = -1;
int32_t s_fixed;

bool player_ok(int32_t player) {
    return player >= 0 && player < 4;
}

float sin_d(float deg) {
    return std::sin(deg * static_cast<float>(M_PI / 180.0));
}
float cos_d(float deg) {
    return std::cos(deg * static_cast<float>(M_PI / 180.0));
}

void scale_set(int16_t model, float s) {
    tqModelScaleSet(model, s, s, s);
}

bool is_computer(int32_t player) {
    return GwPlayerConf[player].computer != 0;
}

void wait_idle(int32_t player) {
    while (!tqCapsuleRingIdle(player))
        KyPrcYield();
}

// The point on the circle at an angle: the front (angle 360) stands over the player.
Vec3 circle_point(const Vec3& p, float y, float angle) {
    return {p.x + kRadius * sin_d(angle), y + kRise, p.z - kRadius + kRadius * cos_d(angle)};
}

int32_t class_mes(int32_t kind, bool confirm) {
    static const int32_t kParty[4] = {0x37002C, 0x37002D, 0x37002D, 0x37002E};
    static const int32_t kSolo[4] = {0x370030, 0x370031, 0x370031, 0x370032};
    if (confirm)
        return tq_party() ? 0x37002F : 0x370033;
    const int32_t n = tqCapsuleClassGet(kind) & 3;
    return tq_party() ? kParty[n] : kSolo[n];
}

int16_t class_win_open(int32_t kind, bool confirm) {
    const int32_t slot = tqWinOpenSub(class_mes(kind, confirm));
    if (slot < 0)
        return -1;
    tqWinAttrSet(slot, 0x800);
    float at[2] = {};
    tqWinPosGet(slot, at);
    tqWinPosSet(slot, static_cast<int16_t>(at[0]), 284);
    return static_cast<int16_t>(slot);
}

void win_close(int16_t& slot) {
    if (slot >= 0)
        tqWinClose(slot);
    slot = -1;
}

// The arrows beside the selected entry's screen point.
void arrows_place(CapsuleRingWork& w) {
    Vec3 at{}, screen{};
    tqModelPosGet(w.model[w.cursor], &at);
    Ky3DProjectToScreen(&at, 1, &screen);
    KyESprPosSet(w.arrowL, screen.x - 48.0f, screen.y);
    KyESprPosSet(w.arrowR, screen.x + 48.0f, screen.y);
}

void arrows_show(const CapsuleRingWork& w, bool on) {
    for (int16_t a : {w.arrowL, w.arrowR}) {
        if (a < 0)
            continue;
        if (on)
            KyESprDispOn(a);
        else
            KyESprDispOff(a);
    }
}

// The computer's target for a ring, kept within the entries (-1 the cancel).
int32_t com_target(const CapsuleRingWork& w, int32_t held) {
    int32_t t = tqCapsuleRingEntries(w.player, w.confirm);
    if (w.confirm && t < 0)
        t = held > 0 ? static_cast<int32_t>((KyRand() & 0x7FFF) % static_cast<uint32_t>(held))
                     : w.count - 1;
    if (t < -1)
        t = -1;
    if (t > w.count - 1)
        t = w.count - 1;
    return t;
}

// This frame's buttons for the ring.
uint32_t ring_input(CapsuleRingWork& w, int32_t held) {
    const int32_t p = w.player;
    if (is_computer(p)) {
        if (w.comTarget == -2) {
            w.comTarget = com_target(w, held);
            w.comDelay = 30;
        }
        if (--w.comDelay > 0)
            return 0;
        w.comDelay = 20;
        if (w.comTarget == -1)
            return kPadB;
        if (w.comTarget == w.cursor)
            return kPadA;
        return w.comTarget > w.cursor ? kPadRight : kPadLeft;
    }
    const int32_t port = GwPlayer[p].padPort & 3;
    uint32_t bits = KyPadState.error[port] ? 0 : KyPadState.pressed[port];
    const int8_t sx = tqStickXGet(port);
    if (sx <= -21)
        bits |= kPadLeft;
    if (sx >= 21)
        bits |= kPadRight;
    return bits;
}

// The entries turn from the previous cursor by one step in the direction over 13 frames.
void ring_turn(CapsuleRingWork& w, const int32_t* kinds, const Vec3& p, float y, int32_t prev,
               int32_t direction, const float* winPos) {
    const float step = 360.0f / static_cast<float>(w.count);
    if (w.model[prev] >= 0) {
        tqModelMotionTimeSet(w.model[prev], 0.0f);
        tqModelMotionSpeedSet(w.model[prev], 0.0f);
        scale_set(w.model[prev], w.base[prev]);
    }
    const int32_t outSlot = w.winToggle ^ 1;
    w.nameWin[w.winToggle] = static_cast<int16_t>(tqCapsuleNameWinOpen(kinds[w.cursor]));
    arrows_show(w, false);
    const bool moved = w.cursor != prev;
    for (int32_t k = 0; k < kTurnFrames; ++k) {
        const float g = static_cast<float>(k) / 12.0f;
        for (int32_t i = 0; i < w.count; ++i) {
            const float a = 360.0f - step * static_cast<float>(i) +
                            step * static_cast<float>(prev) +
                            g * step * static_cast<float>(direction);
            const Vec3 at = circle_point(p, y, a);
            tqModelPosSet(w.model[i], at.x, at.y, at.z);
            float s = kSmall * w.base[i];
            if (i == w.cursor)
                s = w.base[i] * (kSmall + (1.0f - kSmall) * g);
            else if (i == prev)
                s = w.base[i] * (1.0f - (1.0f - kSmall) * g);
            scale_set(w.model[i], s);
        }
        if (moved) {
            const float sign = direction > 0 ? 1.0f : -1.0f;
            const float outX = winPos[0] + sign * kScreenW * g;
            const float inX = winPos[0] - sign * kScreenW * (1.0f - g);
            if (w.nameWin[outSlot] >= 0)
                tqWinPosSet(w.nameWin[outSlot], static_cast<int16_t>(outX),
                            static_cast<int16_t>(winPos[1]));
            if (w.nameWin[w.winToggle] >= 0)
                tqWinPosSet(w.nameWin[w.winToggle], static_cast<int16_t>(inX),
                            static_cast<int16_t>(winPos[1]));
        }
        KyPrcYield();
    }
    win_close(w.nameWin[outSlot]);
    w.winToggle ^= 1;
    w.pulse = 0;
    arrows_place(w);
}

void fold_start(CapsuleRingWork& w, int32_t picked, const Vec3& p, float y) {
    auto* f = static_cast<CapsuleRingFold*>(tqMemAllocZero(sizeof(CapsuleRingFold)));
    f->player = w.player;
    f->picked = picked;
    f->count = w.count;
    for (int32_t i = 0; i < TQ_RING_ENTRY_MAX; ++i) {
        f->model[i] = i < w.count ? w.model[i] : -1;
        if (i >= w.count)
            continue;
        tqModelPosGet(w.model[i], &f->start[i]);
        f->target[i] = {p.x, y, p.z};
        if (w.model[i] >= 0 && w.model[i] == picked)
            f->target[i].y = y + kRise;
    }
    KYPROCESS* proc =
        KyPrcChildCreate(tqCapsuleRingFoldProc, kFoldPri, kFoldStack, 0, tqBoardMainProcGet());
    if (!proc) {
        // No process: the entries go at once.
        for (int32_t i = 0; i < w.count; ++i)
            if (f->model[i] >= 0 && f->model[i] != picked)
                tqCapsuleModelKill(f->model[i]);
        KyMemDirectFree(f);
        return;
    }
    proc->user = f;
    KyPrcSetDestructorOf(proc, tqCapsuleRingFoldKill);
    s_fold[w.player] = proc;
}

// The discard burst over the given-up capsule, waited for until its particles are gone.
void discard_burst(int32_t model) {
    Vec3 at{};
    tqModelPosGet(static_cast<int16_t>(model), &at);
    tqSePlay(kSeDiscard);
    OMOBJECT* drift = tqFxDriftCreate();
    const Vec3 none{0.0f, 0.0f, 0.0f};
    tqFxDriftBurst(drift, &at, &none, 16);
    tqModelDispSet(static_cast<int16_t>(model), 0);
    while (tqFxDriftCountGet(drift) != 0)
        KyPrcYield();
    tqFxDriftRelease(drift);
}

// A pick still recorded when a ring entry point ends goes with it.
void pick_drop(int32_t p) {
    if (s_pickModel[p] != -1 && s_pickIndex[p] != -1)
        tqCapsuleModelKill(s_pickModel[p]);
    s_pickModel[p] = s_pickIndex[p] = -1;
}

void map_view(int32_t p, int32_t r) {
    tqMapViewExec(p, r == -4 ? 1 : 0);
}

} // namespace

extern "C" {
int32_t tqCapsuleRingKinds(int32_t player, int32_t* out) {
    if (!player_ok(player) || !out)
        return 0;
    int32_t n = 0;
    if (s_fixed) {
        out[n++] = kKindRoll;
        out[n++] = kKindQuit;
    }
    // Slots come from saves: only the filled ones are listed.
    const int32_t room = TQ_RING_ENTRY_MAX - (s_fixed ? 2 : 1);
    int32_t held = 0;
    for (int32_t s = 0; s < tqPlayerCapsuleMax() && held < room; ++s) {
        const int32_t k = tqPlayerCapsuleGet(player, s);
        if (k == TQ_CAPSULE_EMPTY)
            continue;
        out[n++] = k;
        ++held;
    }
    if (!s_fixed && s_pending[player] >= 0)
        out[n++] = s_pending[player];
    return n;
}

int32_t tqCapsuleRingEntries(int32_t player, int32_t confirm) {
    int32_t kinds[TQ_RING_ENTRY_MAX];
    const int32_t n = tqCapsuleRingKinds(player, kinds);
    return confirm ? tqCapsuleComDiscardChoice(player, kinds, n)
                   : tqCapsuleComUseChoice(player, kinds, n);
}

float tqCapsuleRingModelLerp(const Vec3* from, const Vec3* to, int32_t model, float t,
                             float factor) {
    const int16_t m = static_cast<int16_t>(model);
    if (from && to)
        tqModelPosSet(m, from->x + (to->x - from->x) * t,
                      from->y + (to->y - from->y) * sin_d(90.0f * t),
                      from->z + (to->z - from->z) * t);
    const float s = model != -1 && model == s_highlight ? 1.0f : t;
    scale_set(m, factor * s);
    return s;
}

void tqCapsuleRingRun(CapsuleRingWork* work) {
    if (!work || !player_ok(work->player))
        return;
    CapsuleRingWork& w = *work;
    const int32_t p = w.player;
    int32_t kinds[TQ_RING_ENTRY_MAX];
    w.count = tqCapsuleRingKinds(p, kinds);
    // Nothing to list: the ring closes at once.
    if (w.count <= 0) {
        s_result[p] = static_cast<int8_t>(TQ_RING_CANCEL);
        return;
    }
    const int32_t held = s_fixed ? w.count - 2 : w.count - (s_pending[p] >= 0 ? 1 : 0);
    w.cursor = 0;
    w.classWin = -1;
    w.nameWin[0] = w.nameWin[1] = -1;
    w.arrowL = w.arrowR = -1;
    w.comTarget = -2;
    if (is_computer(p)) {
        w.comTarget = com_target(w, held);
        w.comDelay = static_cast<int16_t>(tq_scripted() ? 120 : 30);
    }
    if (!w.confirm)
        tqStatusPanelMoveDef(p, 1);
    const int32_t reuse = s_pickModel[p];
    const int32_t d = s_pickIndex[p] < w.count ? s_pickIndex[p] : -1;
    s_highlight = reuse;
    Vec3 pp{};
    tqPlayerPosGet(p, &pp);
    const float y = pp.y + kCentreHeight;
    for (int16_t& m : w.model)
        m = -1;
    const float step = 360.0f / static_cast<float>(w.count);
    float offset = 0.0f;
    if (w.pendingKind >= 0) {
        w.cursor = w.count - 1;
        offset = step * static_cast<float>(w.count - 1);
    }
    if (d != -1) {
        w.cursor = d;
        offset = step * static_cast<float>(d);
    }
    Vec3 start[TQ_RING_ENTRY_MAX], target[TQ_RING_ENTRY_MAX];
    for (int32_t i = 0; i < w.count; ++i) {
        target[i] = circle_point(pp, y, 360.0f - step * static_cast<float>(i) + offset);
        start[i] = {pp.x, y, pp.z};
        if (i == d && reuse != -1) {
            w.model[i] = static_cast<int16_t>(reuse);
            tqModelLayerSet(w.model[i], 4);
            tqModelAttrSet(w.model[i], kAttrLoop);
            tqModelPosGet(w.model[i], &start[i]);
        } else {
            w.model[i] = tqCapsuleModelCreate(kinds[i], 0);
            tqModelLayerSet(w.model[i], 4);
            tqModelCameraSet(w.model[i], 2);
            tqModelAttrSet(w.model[i], kAttrLoop);
            tqModelMotionSpeedSet(w.model[i], 0.0f);
        }
    }
    w.arrowL = KyESprCreate(kArrowNum, 1400, 0);
    w.arrowR = KyESprCreate(kArrowNum, 1400, 0);
    const float arrowRot[2] = {180.0f, 360.0f};
    for (int32_t a = 0; a < 2; ++a) {
        const int16_t spr = a ? w.arrowR : w.arrowL;
        if (spr < 0)
            continue;
        KyESprDispOff(spr);
        KyESprScaleSet(spr, 0.5f, 0.5f);
        KyESprLayerSet(spr, 32);
        KyESprZRotSet(spr, arrowRot[a]);
    }
    tqSePlay(kSeOpen);
    for (int32_t k = 0; k < kTurnFrames; ++k) {
        const float t = static_cast<float>(k) / 12.0f;
        for (int32_t i = 0; i < w.count; ++i)
            w.base[i] = tqCapsuleRingModelLerp(&start[i], &target[i], w.model[i], t,
                                               i == w.cursor ? 1.0f : kSmall);
        KyPrcYield();
    }
    int32_t shownKind = kinds[w.cursor];
    if (!w.confirm)
        w.classWin = class_win_open(shownKind, false);
    else
        w.classWin = class_win_open(shownKind, true);
    arrows_place(w);
    w.nameWin[0] = static_cast<int16_t>(tqCapsuleNameWinOpen(kinds[w.cursor]));
    float winPos[2] = {};
    if (w.nameWin[0] >= 0)
        tqWinPosGet(w.nameWin[0], winPos);
    w.winToggle = 1;
    w.pulse = 0;

    int32_t lastCursor = w.cursor;
    int32_t lastKind = kinds[w.cursor];
    uint8_t result = TQ_RING_UNDECIDED;
    for (;;) {
        arrows_show(w, w.count >= 2);
        const uint32_t bits = ring_input(w, held);
        int32_t direction = 0;
        if (!tqPauseActive()) {
            if (w.count >= 2) {
                if (bits & kPadLeft) {
                    tqSePlay(kSeMove);
                    w.cursor = w.cursor > 0 ? w.cursor - 1 : w.count - 1;
                    direction = -1;
                }
                if (bits & kPadRight) {
                    tqSePlay(kSeMove);
                    w.cursor = w.cursor + 1 < w.count ? w.cursor + 1 : 0;
                    direction = 1;
                }
            }
            if (bits & kPadA) {
                result = TQ_RING_A;
                tqSePlay(kSeDecide);
            } else if ((bits & kPadY) && tq_party()) {
                result = TQ_RING_MAP_ALL;
                tqSePlay(kSeDecide);
            } else if (bits & kPadX) {
                result = TQ_RING_MAP;
                tqSePlay(kSeDecide);
            } else if (bits & kPadB) {
                result = TQ_RING_CANCEL;
                tqSePlay(kSeCancel);
            }
        }
        if (result == TQ_RING_A) {
            result = static_cast<uint8_t>(kinds[w.cursor]);
            break;
        }
        if (result == TQ_RING_CANCEL || result >= 0xFB)
            break;
        if (w.cursor != lastCursor || kinds[w.cursor] != lastKind) {
            ring_turn(w, kinds, pp, y, lastCursor, direction, winPos);
            lastCursor = w.cursor;
            lastKind = kinds[w.cursor];
        }
        if (kinds[w.cursor] != kKindRoll && w.model[w.cursor] >= 0)
            tqModelMotionSpeedSet(w.model[w.cursor], 1.0f);
        if (kinds[w.cursor] != shownKind) {
            shownKind = kinds[w.cursor];
            if (!w.confirm) {
                win_close(w.classWin);
                w.classWin = class_win_open(shownKind, false);
            }
        }
        const float s = std::fabs(sin_d(7.5f * static_cast<float>(w.pulse)));
        scale_set(w.model[w.cursor], w.base[w.cursor] * (1.0f + 0.2f * s));
        for (int16_t a : {w.arrowL, w.arrowR})
            if (a >= 0)
                KyESprScaleSet(a, 0.5f + 0.1f * s, 0.5f + 0.1f * s);
        ++w.pulse;
        KyPrcYield();
    }
    s_result[p] = static_cast<int8_t>(result);

    arrows_show(w, false);
    const bool picked = static_cast<int8_t>(result) >= 0;
    s_pickModel[p] = picked ? w.model[w.cursor] : -1;
    s_pickIndex[p] = picked ? w.cursor : -1;
    s_highlight = s_pickModel[p];
    tqSePlay(kSeClose);
    fold_start(w, s_pickModel[p], pp, y);

    win_close(w.classWin);
    win_close(w.nameWin[0]);
    win_close(w.nameWin[1]);
    for (int16_t* a : {&w.arrowL, &w.arrowR}) {
        if (*a >= 0)
            KyESprKill(*a);
        *a = -1;
    }
    if (tq_scripted())
        tqScriptSync(16);
    if (!w.confirm && tq_party() && result != TQ_RING_MAP_ALL && result != TQ_RING_MAP)
        tqStatusPanelMoveDef(p, 0);
}

int32_t tqCapsuleRingExec(void) {
    const int32_t p = GwSystem.curPlayer;
    if (!player_ok(p))
        return -7;
    s_pickModel[p] = s_pickIndex[p] = -1;
    s_highlight = -1;
    if (tq_party()) {
        tqStatusMoveAll(0);
        while (!tqStatusIdleAll())
            KyPrcYield();
    }
    for (;;) {
        wait_idle(p);
        auto* w = static_cast<CapsuleRingWork*>(tqMemAllocZero(sizeof(CapsuleRingWork)));
        w->player = p;
        w->pendingKind = -1;
        w->confirm = 0;
        s_fixed = tq_party() ? 0 : 1;
        s_pending[p] = -1;
        s_result[p] = static_cast<int8_t>(TQ_RING_UNDECIDED);
        tqCapsuleRingRun(w);
        KyMemDirectFree(w);
        const int32_t r = s_result[p];
        if (r == -3 || r == -4) {
            map_view(p, r);
            continue;
        }
        if (r < 0)
            break;
        if (!tqCapsuleSelectUse(p, r))
            continue;
        s_result[p] = static_cast<int8_t>(TQ_RING_CANCEL);
        if (KyFlagCheck(kFlagUseTaken))
            return -7;
        break;
    }
    wait_idle(p);
    pick_drop(p);
    return s_result[p];
}

int32_t tqCapsuleRingConfirm(int32_t kind, int32_t repeat) {
    const int32_t p = GwSystem.curPlayer;
    if (!player_ok(p))
        return -7;
    s_pickModel[p] = s_pickIndex[p] = -1;
    s_highlight = -1;
    for (;;) {
        wait_idle(p);
        auto* w = static_cast<CapsuleRingWork*>(tqMemAllocZero(sizeof(CapsuleRingWork)));
        w->player = p;
        w->pendingKind = kind;
        w->confirm = 1;
        s_fixed = 0;
        s_pending[p] = kind;
        s_result[p] = static_cast<int8_t>(TQ_RING_UNDECIDED);
        tqCapsuleRingRun(w);
        KyMemDirectFree(w);
        wait_idle(p);
        const int32_t r = s_result[p];
        if (r == -3 || r == -4) {
            map_view(p, r);
            continue;
        }
        if (r < 0)
            break;
        const int32_t slot = tqWinOpenChoice(3, 0x3A0002, -1, 0);
        int32_t choice = -1;
        if (slot >= 0) {
            tqWinInsertSet(slot, tqCapsuleDescMesGet(r), 0);
            if (GwPlayer[p].flag1 & 4)
                tqCoinWinSet1();
            tqWinWait(slot);
            choice = tqWinChoiceGet();
        }
        if (choice == 1 || choice == -1) {
            if (!repeat) {
                s_result[p] = static_cast<int8_t>(TQ_RING_NO);
                break;
            }
            s_result[p] = static_cast<int8_t>(TQ_RING_UNDECIDED);
            continue;
        }
        discard_burst(s_pickModel[p]);
        omPlayerRumble(p, 20, 4, 4);
        if (!tq_party())
            tqSoloEventNotify(6, 0);
        break;
    }
    s_pending[p] = -1;
    pick_drop(p);
    return s_result[p];
}

void tqCapsuleRingReset(void) {
    for (int32_t i = 0; i < 4; ++i) {
        s_result[i] = -1;
        s_pickModel[i] = s_pickIndex[i] = s_pending[i] = -1;
        s_fold[i] = nullptr;
    }
    s_highlight = -1;
    s_fixed = 0;
}

int32_t tqCapsuleRingIdle(int32_t player) {
    return !player_ok(player) || !s_fold[player] ? 1 : 0;
}

void tqCapsuleRingPickSet(int32_t player, int32_t model, int32_t index) {
    if (!player_ok(player))
        return;
    s_pickModel[player] = model;
    s_pickIndex[player] = index;
}

void tqCapsuleRingPickGet(int32_t player, int32_t* model, int32_t* index) {
    if (model)
        *model = player_ok(player) ? s_pickModel[player] : -1;
    if (index)
        *index = player_ok(player) ? s_pickIndex[player] : -1;
}

void tqCapsuleRingPickReset(int32_t player) {
    tqCapsuleRingPickSet(player, -1, -1);
}

int32_t tqCapsuleRingResultGet(int32_t player) {
    return player_ok(player) ? s_result[player] : -1;
}
int32_t tqCapsuleRingPendingGet(int32_t player) {
    return player_ok(player) ? s_pending[player] : -1;
}
KYPROCESS* tqCapsuleRingFoldGet(int32_t player) {
    return player_ok(player) ? s_fold[player] : nullptr;
}
int32_t tqCapsuleRingHighlightGet(void) {
    return s_highlight;
}
int32_t tqCapsuleRingFixedGet(void) {
    return s_fixed;
}
void tqCapsuleRingPendingSet(int32_t player, int32_t kind) {
    if (player_ok(player))
        s_pending[player] = kind;
}
void tqCapsuleRingFixedSet(int32_t on) {
    s_fixed = on ? 1 : 0;
}
}

void tq_ring_fold_clear(int32_t player, KYPROCESS* proc) {
    if (player_ok(player) && s_fold[player] == proc)
        s_fold[player] = nullptr;
}

extern "C" {
void tqCapsuleRingNop(void) {}
void tqCapsuleRingNop2(void) {}
void tqCapsuleRingNop3(void) {}
void tqCapsuleRingNop4(void) {}
void tqCapsuleRingNop5(void) {}
void tqCapsuleRingNop6(void) {}
}
