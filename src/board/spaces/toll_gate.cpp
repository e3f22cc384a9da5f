// Toll gates: a gate stands between a marked space and its first link; a player going on
// through it pays 10 coins and the gate walks aside until the player has left the space,
// and a player who will not or cannot pay takes the space's second link.
#include "src/board/players/turns.h"

#include "runtime/frame/event_log.h"
#include "runtime/memory/game_heaps.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {
constexpr uint16_t kGateFlag = 0x4000;
constexpr uint32_t kGateModel = 0x50008, kStandMotion = 0x50009, kWalkMotion = 0x5000A;
constexpr int16_t kStand = 1, kWalk = 2;
constexpr int32_t kToll = 10, kMoveFrames = 120, kSpeaker = 11;
constexpr int32_t kSeGate = 928, kSeStep = 927;
constexpr uint32_t kMesAsk = 0x290000, kMesPaid = 0x290001, kMesDeclined = 0x290002,
                   kMesPoor = 0x290003;
constexpr uint32_t kLoop = 0x40000001;

struct GateObjWork {
    Vec3 start, end;
    tqGate* gate;
    float walkTime; // the walking motion's frame a frame ago
};

tqGate* s_gates[TQ_GATE_MAX];
int32_t s_count;

float deg(float rad) {
    return rad * (180.0f / 3.14159265358979323846f);
}

GateObjWork* work_of(OMOBJECT* o) {
    return static_cast<GateObjWork*>(o->data);
}

void motion(tqGate* g, int16_t slot, float blend) {
    tqModelMotionShift(g->model, slot, 0.0f, blend, kLoop);
}

void place(tqGate* g, const Vec3* pos) {
    tqModelPosSetV(g->model, pos);
    tqModelRotSet(g->model, 0.0f, g->yaw, 0.0f);
}

// The walking motion steps on its frames 5 and 30.
void step_sound(tqGate* g, GateObjWork* w) {
    if (tqModelMotionNoGet(g->model) != kWalk) {
        w->walkTime = -1.0f;
        return;
    }
    const float t = tqModelMotionTimeGet(g->model);
    for (float f : {5.0f, 30.0f})
        if (t >= f && (w->walkTime < f || w->walkTime > t))
            tqSePlay(kSeStep);
    w->walkTime = t;
}

void message(uint32_t mes) {
    tqWinOpen(2, static_cast<int32_t>(mes), kSpeaker);
    tqWinWaitTop();
}

void camera_back(int32_t player) {
    tqCameraViewPlayer(static_cast<int16_t>(player), 2);
    tqCameraMoveWait();
    tqPlayerRingDispSet(player, 1);
}
} // namespace

extern "C" {
void tqGateInit(void) {
    for (tqGate*& g : s_gates)
        g = nullptr;
    s_count = 0;
}

int32_t tqGateCountGet(void) {
    return s_count;
}

tqGate* tqGateGet(int32_t index) {
    return index >= 0 && index < s_count ? s_gates[index] : nullptr;
}

void tqGateCreateAll(void) {
    const int32_t n = tqMasuCountGet();
    for (int32_t s = 1; s <= n; ++s)
        if (tqMasuFlagGet(s) & kGateFlag)
            tqGateCreate(s);
}

void tqGateCreate(int32_t space) {
    if (s_count >= TQ_GATE_MAX) {
        printf("[BOARD] toll gate on space %d refused: %d gates already\n", space, TQ_GATE_MAX);
        fflush(stdout);
        return;
    }
    int16_t links[TQ_MASU_LINK_MAX];
    const int32_t n = tqMasuLinkList(space, links);
    if (n < 2) {
        printf("[BOARD] toll gate on space %d refused: %d passing links\n", space, n);
        fflush(stdout);
        return;
    }
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    auto* g = static_cast<tqGate*>(tqMemAllocZero(sizeof(tqGate)));
    const uint32_t motions[] = {tqDataNumMap(kStandMotion), tqDataNumMap(kWalkMotion),
                                0xFFFFFFFFu};
    g->model = tqModelCreate(tqDataNumMap(kGateModel), motions, 0);
    g->space = static_cast<int16_t>(space);
    g->player = -1;
    tqModelMotionSet(g->model, kStand, kLoop);
    Vec3 p, q;
    tqMasuPosGet(space, &p);
    tqMasuPosGet(links[0], &q);
    g->yaw = g->homeYaw = g->targetYaw = deg(std::atan2(-(q.x - p.x), -(q.z - p.z)));
    const Vec3 mid = {p.x + (q.x - p.x) / 2.0f, p.y + (q.y - p.y) / 2.0f,
                      p.z + (q.z - p.z) / 2.0f};
    place(g, &mid);
    OMOBJECT* o = omAddObj(man, 260, 0, 0, -1, tqGateProc);
    if (o) {
        auto* w = static_cast<GateObjWork*>(tqMemAllocZero(sizeof(GateObjWork)));
        w->gate = g;
        w->start = w->end = mid;
        w->walkTime = -1.0f;
        o->data = w;
    }
    g->obj = o;
    s_gates[s_count++] = g;
}

void tqGateKill(int32_t index) {
    tqGate* g = tqGateGet(index);
    if (!g)
        return;
    if (g->obj && !tqBoardClosing())
        omDelObj(tqBoardObjManGet(), g->obj);
    tqModelKill(g->model);
    KyMemDirectFree(g);
    for (int32_t i = index; i + 1 < s_count; ++i)
        s_gates[i] = s_gates[i + 1];
    s_gates[--s_count] = nullptr;
}

void tqGateKillAll(void) {
    while (s_count > 0)
        tqGateKill(s_count - 1);
}

int32_t tqGateFind(int32_t space) {
    for (int32_t i = 0; i < s_count; ++i)
        if (s_gates[i]->space == space)
            return i;
    return -1;
}

void tqGateNop(void) {}

int32_t tqGateCheck(int32_t player, int32_t space, int32_t next) {
    if (!(tqMasuFlagGet(space) & kGateFlag) || tqGateFind(space) < 0)
        return next;
    int16_t links[TQ_MASU_LINK_MAX];
    const int32_t n = tqMasuLinkList(space, links);
    if (n >= 2 && next == links[0] && tqGateExec(player) == 0)
        return links[1];
    return next;
}

int32_t tqGateExec(int32_t player) {
    if (player < 0 || player > 3)
        return 0;
    const int32_t space = GwPlayer[player].space;
    tqGate* g = tqGateGet(tqGateFind(space));
    if (!g)
        return 0;
    tqPlayerRingDispSet(player, 0);
    Vec3 at, gatePos;
    tqPlayerPosGet(player, &at);
    tqModelPosGet(g->model, &gatePos);
    tqPlayerTurnTo(player, 90.0f - deg(std::atan2(gatePos.z - at.z, gatePos.x - at.x)), 15);
    while (!tqPlayerTurnDone(player))
        KyPrcYield();
    tqPlayerIdle(player);
    tqCameraViewPlayer(static_cast<int16_t>(player), 0);
    tqCameraMoveWait();
    tqCameraFocusClear();
    tqSePlay(kSeGate);
    uint32_t mes = kMesPoor;
    if (tqPlayerCoinGet(player) >= kToll) {
        tqWinOpenChoice(2, static_cast<int32_t>(kMesAsk), kSpeaker, 0);
        tqWinAttrResetTop(16);
        if (GwPlayer[player].flag1 & 4)
            tqCoinWinSet1();
        tqWinWaitTop();
        const int8_t answer = tqWinChoiceGet();
        if (answer != 1 && answer != -1) {
            event_emit("board.gate", player, "paid");
            tqCoinChange(player, -kToll, 1, 1);
            tqSePlay(kSeGate);
            message(kMesPaid);
            if (g->obj) {
                GateObjWork* w = work_of(g->obj);
                g->flags &= static_cast<uint8_t>(~1u);
                g->state = 1;
                g->player = player;
                g->frame = 0;
                g->length = kMoveFrames;
                motion(g, kWalk, 5.0f);
                tqModelPosGet(g->model, &w->start);
                int16_t links[TQ_MASU_LINK_MAX];
                tqMasuLinkList(space, links);
                Vec3 p, l0, l1;
                tqMasuPosGet(space, &p);
                tqMasuPosGet(links[0], &l0);
                tqMasuPosGet(links[1], &l1);
                w->end = {p.x + (l0.x - p.x) / 2.0f + (l1.x - p.x) / 2.0f,
                          p.y + (l0.y - p.y) / 2.0f + (l1.y - p.y) / 2.0f,
                          p.z + (l0.z - p.z) / 2.0f + (l1.z - p.z) / 2.0f};
                g->targetYaw = deg(std::atan2(w->end.x - w->start.x, w->end.z - w->start.z));
                tqSePlay(0);
                // The gate's object goes with a closing board: the wait ends with it.
                while (!(g->flags & 1) && !tqBoardClosing())
                    KyPrcYield();
                if (tqBoardClosing())
                    return 1;
            }
            camera_back(player);
            return 1;
        }
        tqSePlay(kSeGate);
        mes = kMesDeclined;
    }
    event_emit("board.gate", player, mes == kMesDeclined ? "declined" : "short");
    message(mes);
    camera_back(player);
    return 0;
}

void tqGateProc(OMOBJECT* o) {
    GateObjWork* w = work_of(o);
    tqGate* g = w->gate;
    if (tqBoardClosing()) {
        g->obj = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    step_sound(g, w);
    switch (g->state) {
    case 1:
        if (g->frame > g->length) {
            g->flags |= 1;
            g->state = 2;
            motion(g, kStand, 10.0f);
            break;
        }
        {
            const float t = static_cast<float>(g->frame++) / static_cast<float>(g->length);
            const Vec3 pos = {w->start.x + (w->end.x - w->start.x) * t,
                              w->start.y + (w->end.y - w->start.y) * t,
                              w->start.z + (w->end.z - w->start.z) * t};
            tqAngleChase(&g->yaw, g->targetYaw, 0.1f);
            place(g, &pos);
        }
        break;
    case 2:
        if (g->player < 0 || g->player > 3 || GwPlayer[g->player].space != g->space) {
            g->state = 3;
            g->frame = 0;
            g->length = kMoveFrames;
            g->targetYaw += 180.0f;
            motion(g, kWalk, 5.0f);
        }
        break;
    case 3:
        if (g->frame <= g->length) {
            const float t = static_cast<float>(g->frame++) / static_cast<float>(g->length);
            const Vec3 pos = {w->end.x + (w->start.x - w->end.x) * t,
                              w->end.y + (w->start.y - w->end.y) * t,
                              w->end.z + (w->start.z - w->end.z) * t};
            tqAngleChase(&g->yaw, g->targetYaw, 0.1f);
            place(g, &pos);
        } else {
            const int32_t home = tqAngleChase(&g->yaw, g->homeYaw, 0.2f);
            if (home || std::fabs(tqAngleDiff(g->yaw, g->homeYaw)) < 1.0f) {
                g->yaw = g->homeYaw;
                g->state = 0;
                motion(g, kStand, 5.0f);
                tqSePlay(kSeStep);
            }
            tqModelRotSet(g->model, 0.0f, g->yaw, 0.0f);
        }
        break;
    default:
        break;
    }
}
}
