// The capsule system's board state (its start, the family tables, the shared animations
// and the random pool), the capsule state word of the game state, the per-player coin
// bonus shower and the capsule notice hook.
#include "src/board/capsules/capsule_use.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_state.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_events.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/events/events.h"
#include "src/board/screens/windows.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/random.h"

#include <cstdio>
#include <cstring>

namespace {

enum : uint16_t { kShowerPri = 8196 };
enum : uint32_t { kShowerStack = 0x6000 };

// Read in this order into the state's four animation words.
constexpr uint32_t kShareAnim[4] = {0xC0035, 0xC0038, 0xC0031, 0xC0037};

OMOBJECT* s_family[TQ_CAPSULE_FAMILIES][TQ_CAPSULE_FAMILY_SLOTS];
KYANM* s_anim[4];
uint16_t* s_pool;
int32_t s_poolIndex;
CapsuleNoticeHook s_notice;
KYPROCESS* s_shower[4];
int32_t s_showerAmount;
int32_t s_showerWin = -1;
char s_showerText[16];

struct ShowerWork {
    int32_t player;
    int32_t amount;
    int32_t flag;
};

void shower_proc(void) {
    const ShowerWork w = *static_cast<ShowerWork*>(KyPrcSelf()->user);
    s_showerAmount = w.amount;
    s_showerWin = -1;
    OMOBJECT* drop = tqFxCoinDropCreate();
    tqFxCoinDropRainEx(drop, w.player, w.amount, w.flag, tqCapsuleShowerWinOpen);
    tqFxCoinDropRelease(drop);
    if (s_showerWin >= 0)
        tqWinWait(s_showerWin);
    s_showerWin = -1;
    KyPrcEnd();
}

void shower_end(void) {
    KYPROCESS* self = KyPrcSelf();
    auto* w = static_cast<ShowerWork*>(self->user);
    if (!w)
        return;
    if (w->player >= 0 && w->player < 4 && s_shower[w->player] == self)
        s_shower[w->player] = nullptr;
    self->user = nullptr;
    KyMemDirectFree(w);
}

void shower_start(int32_t player, int32_t amount, int32_t wait, int32_t flag) {
    if (player < 0 || player > 3)
        return;
    KYPROCESS* p = KyPrcChildCreate(shower_proc, kShowerPri, kShowerStack, 0, tqBoardMainProcGet());
    if (!p)
        return;
    auto* w = static_cast<ShowerWork*>(tqMemAllocZero(sizeof(ShowerWork)));
    *w = {player, amount, flag};
    p->user = w;
    KyPrcSetDestructorOf(p, shower_end);
    s_shower[player] = p;
    if (wait)
        while (s_shower[player] == p)
            KyPrcYield();
}

void share_anims_read(void) {
    for (int32_t i = 0; i < 4; ++i) {
        void* data = KyDataReadNum(kShareAnim[i], TQ_MEM_TAG);
        s_anim[i] = data ? KySprAnimRead(data) : nullptr;
        if (s_anim[i])
            KySprAnimLock(s_anim[i]);
    }
}

} // namespace

extern "C" {
void tqCapsuleInit(void) {
    tqCapsuleEffectSlotsClear();
    std::memset(s_family, 0, sizeof s_family);
    tqCapsuleListLoad();
    s_notice = nullptr;
    tqShopEnableSet(0);
    tqCapsuleMachineSet(-1);
    tqCapsuleUseShowHookSet(nullptr);
    tqEvent46OptionSet(-1, 0, nullptr, nullptr);
    share_anims_read();
    s_poolIndex = 0;
    s_pool = static_cast<uint16_t*>(KyMemDirectMallocNum(HEAP_HEAP, 2 * TQ_CAPSULE_POOL, TQ_MEM_TAG));
    for (int32_t i = 0; s_pool && i < TQ_CAPSULE_POOL; ++i)
        s_pool[i] = static_cast<uint16_t>(KyRand() & 0x7FFF);
    tqCapsuleTriggerReset();
    std::memset(s_shower, 0, sizeof s_shower);
}

void tqCapsuleStateClear(void) {
    GwSystem.unk00E = 0;
    tqCapsuleStatClear();
}

uint16_t tqCapsuleStateGet(void) {
    return GwSystem.unk00E;
}

OMOBJECT** tqCapsuleFamilyTableGet(int32_t family) {
    return family >= 0 && family < TQ_CAPSULE_FAMILIES ? s_family[family] : nullptr;
}

KYANM* tqCapsuleShareAnimGet(int32_t index) {
    return index >= 0 && index < 4 ? s_anim[index] : nullptr;
}

uint16_t* tqCapsulePoolGet(void) {
    return s_pool;
}

int32_t* tqCapsulePoolIndexGet(void) {
    return &s_poolIndex;
}

void tqCapsuleCoinBonusEx(int32_t player, int32_t kind, int32_t amount, int32_t wait) {
    if (!tq_party() || tq_scripted())
        return;
    if (amount < 0)
        amount = tqCapsuleBonusCoinsGet(player, kind);
    if (amount <= 0)
        return;
    shower_start(player, amount, wait, 1);
}

void tqCapsuleCoinBonus(int32_t player, int32_t kind, int32_t wait) {
    tqCapsuleCoinBonusEx(player, kind, -1, wait);
}

void tqCapsuleCoinShowerStart(int32_t player, int32_t amount, int32_t wait, int32_t flag) {
    shower_start(player, amount, wait, flag);
}

int32_t tqCapsuleCoinShowerIdle(int32_t player) {
    return player >= 0 && player < 4 && s_shower[player] ? 0 : 1;
}

int32_t tqCapsuleShowerAmountGet(void) {
    return s_showerAmount;
}

int32_t tqCapsuleShowerWinGet(void) {
    return s_showerWin;
}

void tqCapsuleShowerWinSet(int32_t slot) {
    s_showerWin = slot;
}

int32_t tqCapsuleShowerWinOpen(void) {
    s_showerWin = tqWinOpen(2, 0x370039, 255);
    snprintf(s_showerText, sizeof s_showerText, "%d", s_showerAmount);
    tqWinInsertSetTop(static_cast<int32_t>(reinterpret_cast<uintptr_t>(s_showerText)), 0);
    return s_showerWin;
}

void tqCapsuleNoticeHookSet(CapsuleNoticeHook hook) {
    s_notice = hook;
}

void tqCapsuleNotice(int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
    if (s_notice)
        s_notice(-1, a1, a2, a3, a4, a5);
}

void tqCapsuleNoticeTurn(int32_t mode, int32_t a2, int32_t a3) {
    if (!s_notice)
        return;
    if (mode == 0)
        s_notice(43, a2, a3, 0, 0, 0);
    else if (mode == 1)
        s_notice(-99, a2, a3, 0, 0, 0);
}
}
