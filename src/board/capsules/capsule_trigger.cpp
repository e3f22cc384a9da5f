// Capsules lying on spaces: the step-onto trigger that fires a class-2 capsule before
// the player moves onto its space, taking a capsule off a space, the passing and landing
// skip pairs, the fired-capsule record and the space burst's start.
#include "src/board/capsules/capsule_use.h"

#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"

namespace {

enum : uint16_t { kBurstPri = 8196 };
enum : uint32_t { kBurstStack = 0x6000 };
constexpr uint16_t kElectrified = 0x10;

struct Pair {
    int32_t player = -1;
    int32_t space = -1;
};

Pair s_skip[2]; // passing, landing

struct Fired {
    int32_t player = -1;
    int32_t space = -1;
    int32_t owner = -1;
    int32_t kind = -1;
};
Fired s_fired;

void fired_store(int32_t player, int32_t space) {
    s_fired = {player, space, tqSpaceCapsuleOwnerGet(space), tqMasuCapsuleKindGet(space)};
}

} // namespace

extern "C" {
void tqCapsuleTriggerReset(void) {
    s_skip[0] = {};
    s_skip[1] = {};
    s_fired = {};
}

void tqCapsulePassSkipSet(int32_t player, int32_t space) {
    s_skip[0] = {player, space};
}

void tqCapsuleLandSkipSet(int32_t player, int32_t space) {
    s_skip[1] = {player, space};
}

int32_t tqCapsuleSkipTake(int32_t landing, int32_t player, int32_t space) {
    Pair& p = s_skip[landing ? 1 : 0];
    const bool hit = p.player == player && p.space == space;
    p = {};
    return hit ? 1 : 0;
}

int32_t tqCapsuleFiredTake(int32_t player, int32_t space) {
    const Fired f = s_fired;
    s_fired = {};
    if (f.player != player || f.space != space)
        return -1;
    return (f.owner & 0xFF) << 8 | (f.kind & 0xFF);
}

void tqCapsuleSpaceBurstStart(int32_t space, int32_t frames, int32_t mode, const float* offset) {
    KYPROCESS* p = KyPrcChildCreate(tqCapsuleSpaceBurstProc, kBurstPri, kBurstStack, 0,
                                    tqBoardMainProcGet());
    if (!p)
        return;
    auto* b = static_cast<CapsuleSpaceBurst*>(tqMemAllocZero(sizeof(CapsuleSpaceBurst)));
    b->space = space;
    b->frames = frames;
    b->mode = mode;
    for (int32_t k = 0; k < 3; ++k)
        b->offset[k] = offset ? offset[k] : 0.0f;
    p->user = b;
    KyPrcSetDestructorOf(p, tqCapsuleSpaceBurstKill);
}

int32_t tqCapsuleSpaceTrigger(int32_t player, int32_t fromSpace, int32_t space) {
    if (tqSpaceCapsuleClassGet(space) != 2)
        return 0;
    const int32_t owner = tqSpaceCapsuleOwnerGet(space);
    if (tqPlayerSameSide(owner, player))
        return 1;
    const int32_t kind = tqMasuCapsuleKindGet(space);
    tqSePlay(1035);
    if (player >= 0 && player < 4 && (GwPlayer[player].flag2 & kElectrified))
        tqCapsule21TimerSet(60);
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, player, kind);
    work.space = fromSpace;
    work.triggerSpace = space;
    work.direct = 1;
    work.spaceTrigger = 1;
    const float up[3] = {0.0f, 100.0f, 0.0f};
    tqCapsuleSpaceBurstStart(space, 25, 0, up);
    fired_store(player, space);
    tqMasuCapsuleSet(space, -1);
    if (kind >= 20 && kind <= 24)
        tqCapsuleEffectStart(&work, 0);
    return 1;
}

void tqCapsuleSpaceTake(int32_t player, int32_t space, int32_t withBurst, int32_t landing,
                        int32_t keep) {
    if (withBurst) {
        const float none[3] = {0.0f, 0.0f, 0.0f};
        const float up[3] = {0.0f, 100.0f, 0.0f};
        tqCapsuleSpaceBurstStart(space, 25, landing ? 1 : 0, landing ? none : up);
    }
    if (!landing) {
        fired_store(player, space);
        tqMasuCapsuleSet(space, -1);
    } else if (!keep) {
        tqMasuCapsuleSet(space, -1);
    }
}
}
