// The capsule dispensers: a bobbing capsule over every type-8 space that hands its
// capsule to a player passing by (the capsule spirals into the player; with full slots
// the player gives one up in the ring), vanishes and grows back once the space is free.
#include "src/board/capsules/capsule_ring.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/events/events.h"
#include "src/board/host/host_scripts.h"
#include "src/board/players/players.h"
#include "src/board/scene/audio.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/random.h"

#include <cstdio>

namespace {

enum : uint16_t { kDispenserPri = 260 };
enum : uint32_t { kDispenserNum = 0xC0021 };
enum : int32_t { kTypeDispenser = 8, kSeGive = 1040, kSeTaken = 1145 };
enum : int32_t { kMesGot = 0x3A0000, kMesFull = 0x3A0001, kMesSwapped = 0x3A0003,
                 kMesKept = 0x3A0004 };
constexpr uint32_t kAttrLoop = 0x40000001;
// Steps of 1/15 from 1 leave a rounding residue above 0: it counts as gone.
constexpr float kScaleEps = 1e-5f;

OMOBJECT* s_slot[TQ_DISPENSER_MAX];
int32_t s_enabled;

bool last_turn(void) {
    return GwSystem.turn >= GwSystem.lastTurn;
}

bool someone_on(int32_t space) {
    for (const GWPLAYER& p : GwPlayer)
        if (p.space == space)
            return true;
    return false;
}

CapsuleDispenser* record_of(OMOBJECT* o) {
    return o ? static_cast<CapsuleDispenser*>(o->data) : nullptr;
}

void disp_set(const CapsuleDispenser& d, int32_t on) {
    tqModelDispSet(static_cast<int16_t>(d.model), on);
}

void window_with(int32_t mes, int32_t first, int32_t second) {
    const int32_t slot = tqWinOpen(2, mes, -1);
    if (slot < 0)
        return;
    tqWinInsertSet(slot, tqCapsuleDescMesGet(first), 0);
    if (second >= 0)
        tqWinInsertSet(slot, tqCapsuleDescMesGet(second), 1);
    tqWinWait(slot);
}

// The new capsule in the first free slot, counted, with the player's cheer.
void capsule_take(int32_t player, int32_t kind) {
    tqPlayerCapsuleFree(player, kind);
    tqCapsuleStatCount(kind, 0);
    tqPlayerCharVoice(player, 12, 0x243);
    tqPlayerMotionShift(player, 12, 0, 8, 0);
}

// Full slots: the player names the capsule to give up, or keeps what they hold.
void give_up_choose(int32_t player, int32_t kind) {
    window_with(kMesGot, kind, -1);
    tqCameraViewPlayer(static_cast<int16_t>(player), 0);
    window_with(kMesFull, kind, -1);
    for (;;) {
        const int32_t r = tqCapsuleRingConfirm(kind, 1);
        if (r == -4 || r == -3) {
            tqMapViewExec(player, r == -4 ? 1 : 0);
            continue;
        }
        if (r < 0 || r == kind) {
            window_with(kMesKept, kind, -1);
            return;
        }
        const int32_t slot = tqPlayerCapsuleFindLast(player, r);
        if (slot < 0)
            continue;
        tqPlayerCapsuleDel(player, slot);
        capsule_take(player, kind);
        window_with(kMesSwapped, r, kind);
        return;
    }
}

} // namespace

extern "C" {
void tqCapsuleDispenserInit(void) {
    // A new board: the last board's objects and processes are gone with it.
    tqCapsuleRingReset();
    for (OMOBJECT*& o : s_slot)
        o = nullptr;
    tqCapsuleDispenserScan();
    s_enabled = 1;
}

void tqCapsuleDispenserScan(void) {
    const int32_t n = tqMasuCountGet();
    for (int32_t space = 1; space <= n; ++space)
        if (tqMasuTypeGet(space) == kTypeDispenser)
            tqCapsuleDispenserCreate(space);
}

void tqCapsuleDispenserClear(void) {
    for (OMOBJECT*& o : s_slot)
        o = nullptr;
}

void tqCapsuleDispenserEnable(int32_t flag) {
    s_enabled = flag;
}

int32_t tqCapsuleDispenserEnabled(void) {
    return s_enabled;
}

CapsuleDispenser* tqCapsuleDispenserGet(int32_t slot) {
    return slot >= 0 && slot < TQ_DISPENSER_MAX ? record_of(s_slot[slot]) : nullptr;
}

void tqCapsuleDispenserCreate(int32_t space) {
    int32_t slot = 0;
    while (slot < TQ_DISPENSER_MAX && s_slot[slot])
        ++slot;
    if (slot == TQ_DISPENSER_MAX) {
        printf("[CAPSULE] dispenser on space %d refused: %d dispensers already\n",
               static_cast<int>(space), static_cast<int>(TQ_DISPENSER_MAX));
        fflush(stdout);
        return;
    }
    KYPROCESS* man = tqBoardObjManGet();
    if (!man)
        return;
    OMOBJECT* o = omAddObj(man, kDispenserPri, 0, 0, -1, tqCapsuleDispenserObjFunc);
    if (!o)
        return;
    s_slot[slot] = o;
    auto* d = static_cast<CapsuleDispenser*>(tqMemAllocZero(sizeof(CapsuleDispenser)));
    o->data = d;
    d->slot = slot;
    d->space = space;
    const int16_t m = tqModelCreate(kDispenserNum, nullptr, 1);
    d->model = m;
    tqModelLayerSet(m, 3);
    tqModelAttrSet(m, kAttrLoop);
    d->phase = static_cast<int32_t>(KyRand() & 0x7FFF);
    d->player = -1;
    d->hidden = 0;
    d->scale = 1.0f;
    tqMasuPosGet(space, &d->pos);
    tqModelPosSetV(m, &d->pos);
    if (someone_on(space) || last_turn()) {
        d->hidden = 1;
        d->scale = 0.0f;
        disp_set(*d, 0);
    }
}

void tqCapsuleDispenserObjFunc(OMOBJECT* object) {
    CapsuleDispenser* d = record_of(object);
    const bool slotEmptied = !d || s_slot[d->slot] != object;
    if (tqBoardClosing() || slotEmptied) {
        // An emptied slot's model would stay over its space: it goes with the object.
        if (d && slotEmptied && !tqBoardClosing())
            tqModelKill(static_cast<int16_t>(d->model));
        omDelObj(tqBoardObjManGet(), object);
        return;
    }
    if (d->hidden && !someone_on(d->space) && !last_turn() && s_enabled) {
        d->scale += 1.0f / 30.0f;
        disp_set(*d, 1);
        if (d->scale >= 1.0f - kScaleEps) {
            d->hidden = 0;
            d->scale = 1.0f;
        }
    }
    if (last_turn())
        s_enabled = 0;
    bool awaited = false;
    for (int32_t i = 0; i < 4; ++i)
        awaited |= i != GwSystem.curPlayer && GwPlayer[i].stepDest == d->space;
    if (awaited || !s_enabled) {
        d->scale -= 1.0f / 15.0f;
        disp_set(*d, 1);
        if (d->scale <= kScaleEps) {
            disp_set(*d, 0);
            d->hidden = 1;
            d->scale = 0.0f;
        }
    }
    tqMasuPosGet(d->space, &d->pos);
    d->pos.y += 100.0f * d->scale + 10.0f * d->scale * tqSinD(static_cast<float>(d->phase));
    const int16_t m = static_cast<int16_t>(d->model);
    tqModelPosSetV(m, &d->pos);
    tqModelScaleSet(m, d->scale, d->scale, d->scale);
    d->phase = d->phase + 2 < 361 ? d->phase + 2 : d->phase - 358;
}

void tqCapsuleDispenserExec(int32_t player, int32_t space) {
    if (last_turn() || player < 0 || player > 3)
        return;
    CapsuleDispenser* d = nullptr;
    for (int32_t i = 0; i < TQ_DISPENSER_MAX && !d; ++i)
        if (CapsuleDispenser* c = record_of(s_slot[i]); c && c->space == space)
            d = c;
    // A type-8 space the table had no room for hands nothing out.
    if (!d)
        return;
    d->player = player;
    d->hidden = 1;
    d->scale = 0.0f;
    disp_set(*d, 0);
    int32_t kind = -1;
    if (tq_scripted())
        kind = tqScriptSync(21);
    if (kind < 0)
        kind = tqCapsuleListPick(player);
    // The board's list offers nothing to this player.
    if (kind < 0)
        return;
    tqPlayerRingDispSet(player, 0);
    tqPlayerMotionShift(player, 1, 0, 8, kAttrLoop);
    tqPlayerTurnTo(player, 0.0f, 15);
    while (!tqPlayerTurnDone(player))
        KyPrcYield();
    tqCapsuleGiveAnim(player, kind);
    if (!tq_party())
        tqSoloEventNotify(5, kind);
    const bool full = tqPlayerCapsuleNum(player) >= tqPlayerCapsuleMax();
    if (!full) {
        capsule_take(player, kind);
        window_with(kMesGot, kind, -1);
        while (!tqPlayerMotionEnd(player))
            KyPrcYield();
    } else {
        give_up_choose(player, kind);
    }
    if (tq_scripted())
        tqScriptSync(22);
    tqPlayerRingDispSet(player, 1);
    if (full)
        tqCameraViewPlayer(static_cast<int16_t>(player), 2);
}

void tqCapsuleGiveAnim(int32_t player, int32_t kind) {
    const int16_t m = tqCapsuleModelCreate(kind, 0);
    tqModelAttrSet(m, kAttrLoop);
    tqModelCameraSet(m, 2);
    tqModelLayerSet(m, 4);
    Vec3 p{};
    tqPlayerPosGet(player, &p);
    tqModelPosSet(m, p.x, p.y + 250.0f, p.z);
    for (int32_t i = 0; i <= 15; ++i) {
        const float s = static_cast<float>(i) / 15.0f;
        tqModelScaleSet(m, s, s, s);
        KyPrcYield();
    }
    for (int32_t i = 0; i < 15; ++i)
        KyPrcYield();
    tqSePlay(kSeGive);
    for (int32_t i = 0; i <= 32; ++i) {
        const float t = static_cast<float>(i) / 33.0f;
        const float a = 90.0f * t;
        const float b = 270.0f * tqSinD(a);
        const float w = 180.0f * t;
        tqModelPosSet(m, p.x + 200.0f * tqSinD(w) * tqSinD(b), p.y + 250.0f - 150.0f * tqSinD(a),
                      p.z + 200.0f * tqSinD(w) * tqCosD(b));
        const float s = tqCosD(a);
        tqModelScaleSet(m, s, s, s);
        KyPrcYield();
    }
    tqSePlay(kSeTaken);
    tqCapsuleModelKill(m);
}
}
