// The dice kinds, the roll entries and the per-slot tables, the roll process that brings
// up the blocks one after the other and waits for their hits, the doubles bonus, the
// merge of several numbers, and the default per-frame hook of a player's roll.
#include "src/board/dice/dice.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/host/host_scripts.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/scene.h"

#include "runtime/memory/game_heaps.h"

#include <cstdio>
#include <cstring>

tqDiceSlot tqDiceSlots[TQ_DICE_SLOTS];

namespace {
struct Kind {
    int8_t party;
    int8_t single;
    int8_t dice;
    uint32_t model;
    bool kept;
    bool noCancel;
    bool number;
};

constexpr Kind kKinds[TQ_DICE_KINDS] = {
    {10, 6, 1, 0x50017, false, false, true}, {10, 6, 2, 0x50018, false, false, true},
    {10, 6, 3, 0x50019, false, false, true}, {5, 3, 1, 0x50022, false, false, true},
    {10, 10, 1, 0x5001C, false, false, true}, {1, 1, 1, 0x50020, false, false, true},
    {1, 1, 1, 0x5001F, false, true, false}, {7, 7, 1, 0x50017, false, true, true},
    {0, 0, 1, 0x5001F, false, true, false}, {0, 0, 1, 0x50017, false, true, false},
    {1, 1, 1, 0x30003, false, true, false}, {5, 5, 1, 0x5001D, true, true, false},
    {5, 5, 1, 0x5001E, true, false, false}, {6, 6, 1, 0x50021, false, true, true},
    {10, 6, 1, 0x5001A, false, false, true}, {10, 10, 1, 0x50017, false, true, true},
    {10, 10, 1, 0x50017, false, false, true}, {10, 10, 1, 0x50017, false, false, true},
    {10, 10, 2, 0x50018, false, false, true}, {10, 10, 2, 0x50017, false, true, true},
    {10, 10, 3, 0x50017, false, true, true},
};

constexpr uint16_t kRollPri = 8203;
constexpr uint32_t kRollStack = 0x6000;
constexpr int32_t kSeCancel = 1;
constexpr uint32_t kSheet = 0x50064, kBurstTex = 0x50062;

bool party() {
    return tq_party();
}

// The player a slot's turn belongs to: its own index, or the current player for slot 4.
int32_t slot_player(int32_t slot) {
    return slot <= 3 ? slot : (GwSystem.curPlayer & 3);
}

// The capsule ring can still be offered instead of this roll.
bool ring_open(int32_t slot) {
    if (tqPlayerCapsuleUsedGet() != -1)
        return false;
    return party() ? tqPlayerCapsuleNum(slot_player(slot)) >= 1 : GwSystem.turn >= 2;
}

int32_t help_mes(const tqDiceWork* w, int32_t die) {
    if (die > 0 || tq_dice_no_cancel(w->kind))
        return 0x260002;
    if (ring_open(w->slot))
        return party() ? 0x260000 : 0x26000D;
    return party() ? 0x260001 : 0x26000E;
}

void roll_end(int32_t slot) {
    tqDiceSlot& s = tqDiceSlots[slot];
    KYPROCESS* p = s.proc;
    auto* w = p ? static_cast<tqDiceWork*>(p->user) : nullptr;
    if (w) {
        if (w->block) {
            auto* b = static_cast<tqDiceBlock*>(w->block->data);
            b->flags |= TQ_BLOCK_KILL;
            // The block outlives the record by a frame.
            b->work = nullptr;
        }
        if (w->burst)
            KyMemDirectFree(w->burst);
        if (w->burstTex)
            KySprAnimKill(w->burstTex);
        p->user = nullptr;
        KyMemDirectFree(w);
    }
    s.proc = nullptr;
    s.hitHook = nullptr;
    s.padHook = nullptr;
    s.actionHook = nullptr;
}

template <int S> void roll_end_of() {
    roll_end(S);
}
constexpr void (*kRollEnd[TQ_DICE_SLOTS])(void) = {roll_end_of<0>, roll_end_of<1>, roll_end_of<2>,
                                                    roll_end_of<3>, roll_end_of<4>};

// Waits until the die's block is ready, then for the press that strikes it or cancels.
// Answers false when the roll was cancelled.
bool die_wait(tqDiceWork* w, int32_t die) {
    tqDiceSlot& s = tqDiceSlots[w->slot];
    while (w->block && tq_block_state(static_cast<tqDiceBlock*>(w->block->data)) == TQ_BLOCK_APPEAR)
        KyPrcYield();
    s.result = 0;
    uint16_t t = 0;
    for (;;) {
        KyPrcYield();
        if (tqPauseActive())
            continue;
        if (s.padHook)
            t = s.padHook(w->slot);
        if (t == TQ_DICE_PAD_A)
            return true;
        if (die != 0 || !KyFlagCheck(TQ_FLAG_GAME_STARTED) || tq_dice_no_cancel(w->kind))
            continue;
        if (t == TQ_DICE_PAD_B && w->slot <= 3 && ring_open(w->slot)) {
            s.result = TQ_DICE_RING;
            return false;
        }
        if (t == TQ_DICE_PAD_Y && party()) {
            s.result = TQ_DICE_MAP_ALL;
            tqSePlay(kSeCancel);
            return false;
        }
        if (t == TQ_DICE_PAD_X) {
            s.result = TQ_DICE_MAP;
            tqSePlay(kSeCancel);
            return false;
        }
    }
}

void doubles_bonus(tqDiceWork* w) {
    tqDiceSlot& s = tqDiceSlots[w->slot];
    int32_t n = w->numbers[0];
    int32_t coins = w->dice == 2 ? (n == 7 ? 30 : 10) : (n == 7 ? 50 : 30);
    int32_t stream = w->dice == 2 ? 40 : 41;
    // Inserts are read from game memory: the text lives in the roll's record.
    char* text = w->coinText;
    snprintf(text, sizeof w->coinText, "%d", coins);
    tqMusicPause(0, 1, 1000);
    Vec3 at = w->pos;
    if (w->slot <= 3)
        tqPlayerPosGet(w->slot, &at);
    for (OMOBJECT* o : s.num) {
        if (!o)
            continue;
        KYANM* sheet = tq_dice_anim_load(kSheet);
        int16_t fx = tqEffCreate(sheet, 100);
        // A fresh read holds no reference of its own: the effect's keeps it.
        if (sheet && fx < 0)
            KySprAnimKill(sheet);
        if (fx >= 0) {
            tqEffHookSet(fx, tqDiceNumSparkleHook);
            Ky3DModelCameraSet(fx, 2);
            Ky3DModelLayerSet(fx, 5);
            Vec3 t;
            tq_num_target_get(o, &t);
            tqEffPosSet(fx, t.x, t.y + 30.000002f, t.z + 50.0f);
        }
        tq_num_celebrate(o, fx);
    }
    KyPrcSleepTicks(10);
    tqStreamWaitEnd(tqStreamPlay(stream));
    tqMusicPause(0, 0, 1000);
    tqVoicePlay(950);
    tqWinOpen(2, 0x26000A, tqHostVoiceGet());
    tqWinInsertSetTop(static_cast<int32_t>(reinterpret_cast<uintptr_t>(text)), 0);
    tqWinWaitTop();
    tq_dice_coin_shower(&at, coins);
    tqCoinAdd(slot_player(w->slot), coins);
    for (OMOBJECT* o : s.num) {
        if (!o)
            continue;
        tq_num_tv02_clear(o);
        tq_num_sparkle_drop(o);
        tq_num_flags(o) &= static_cast<uint8_t>(~TQ_NUM_CELEBRATE);
    }
    while (tq_dice_nums_moving(w->slot))
        KyPrcYield();
    tqMusicPlayBoard();
}

bool doubles(const tqDiceWork* w) {
    if (w->dice < 2 || !party() || !KyFlagCheck(TQ_FLAG_GAME_STARTED) || w->kind > 14)
        return false;
    for (int32_t i = 1; i < w->dice; ++i)
        if (w->numbers[i] != w->numbers[0])
            return false;
    return true;
}

void roll_proc() {
    auto* w = static_cast<tqDiceWork*>(KyPrcSelf()->user);
    tqDiceSlot& s = tqDiceSlots[w->slot];
    memset(w->numbers, 0, sizeof w->numbers);
    w->burst = static_cast<tqDiceBurst*>(tqMemAllocZero(20 * sizeof(tqDiceBurst)));
    tqDiceBurstPrepare(w);
    w->burstTex = tq_dice_anim_load(kBurstTex);
    for (int32_t d = 0; d < w->dice; ++d) {
        w->die = d;
        bool help = w->help != 0 && !tq_scripted();
        if (help)
            tqWinOpenSub(help_mes(w, d));
        tq_dice_block_create(w, d);
        bool struck = die_wait(w, d);
        // Only the window this roll opened is closed.
        if (help)
            tqWinCloseTop();
        if (!struck || (s.result >= -6 && s.result <= -1))
            KyPrcEnd();
        if (s.actionHook)
            s.actionHook(w->slot);
        while (w->block)
            KyPrcYield();
    }
    while (tq_dice_nums_moving(w->slot))
        KyPrcYield();
    if (doubles(w))
        doubles_bonus(w);
    if (w->dice >= 2) {
        KyPrcSleepTicks(30);
        for (OMOBJECT* o : s.num)
            if (o)
                tq_num_merge(o);
        while (tq_dice_nums_moving(w->slot))
            KyPrcYield();
    }
    int32_t sum = 0;
    for (int32_t i = 0; i < w->dice; ++i)
        sum += w->numbers[i];
    s.result = sum;
    KyPrcEnd();
}
} // namespace

bool tq_dice_kind_ok(int32_t kind) {
    return kind >= 0 && kind < TQ_DICE_KINDS;
}
bool tq_dice_kept(int32_t kind) {
    return tq_dice_kind_ok(kind) && kKinds[kind].kept;
}
bool tq_dice_no_cancel(int32_t kind) {
    return tq_dice_kind_ok(kind) && kKinds[kind].noCancel;
}
uint32_t tq_dice_model_num(int32_t kind) {
    return tq_dice_kind_ok(kind) ? kKinds[kind].model : 0;
}
bool tq_dice_shows_number(int32_t kind) {
    return tq_dice_kind_ok(kind) && kKinds[kind].number;
}
bool tq_dice_forced_raw(int32_t kind) {
    return kind == 8 || kind == 9 || kind == 11 || kind == 12;
}
int32_t tq_dice_kind7_number(int32_t n) {
    static constexpr int32_t kMap[7] = {1, 3, 5, 10, 15, 20, 25};
    return n >= 1 && n <= 7 ? kMap[n - 1] : n;
}
int32_t tq_dice_kind13_shown(int32_t n) {
    static constexpr int32_t kMap[6] = {3, 5, 10, 20, 30, 40};
    return n >= 1 && n <= 6 ? kMap[n - 1] : n;
}

KYANM* tq_dice_anim_load(uint32_t num) {
    void* data = KyDataSelHeapReadNum(tqDataNumMap(num), TQ_MEM_TAG, HEAP_MODEL);
    return data ? KySprAnimRead(data) : nullptr;
}

extern "C" {
void tqDiceInit(void) {
    memset(tqDiceSlots, 0, sizeof tqDiceSlots);
}

void tqDiceKillAll(void) {
    for (int32_t i = 0; i < 4; ++i)
        tqDiceCancel(i);
}

void tqDiceCancel(int32_t slot) {
    if (slot < 0 || slot >= TQ_DICE_SLOTS)
        return;
    KYPROCESS* p = tqDiceSlots[slot].proc;
    if (!p)
        return;
    if (auto* w = static_cast<tqDiceWork*>(p->user); w && w->block)
        static_cast<tqDiceBlock*>(w->block->data)->flags |= TQ_BLOCK_KILL;
    KyPrcTerminate(p);
}

int32_t tqDiceRollMulti(int32_t slot, int32_t kind, const int8_t* faces, const int32_t* forced,
                        int32_t help, int32_t wait, const Vec3* pos, int32_t style) {
    // A kind outside the table starts nothing.
    if (!tq_dice_kind_ok(kind))
        return -1;
    int32_t s = tq_dice_slot(slot);
    KYPROCESS* p = KyPrcChildCreate(roll_proc, kRollPri, kRollStack, 0, tqBoardMainProcGet());
    if (!p)
        return -1;
    tqDiceSlot& sl = tqDiceSlots[s];
    sl.proc = p;
    KyPrcSetDestructorOf(p, kRollEnd[s]);
    auto* w = static_cast<tqDiceWork*>(tqMemAllocZero(sizeof(tqDiceWork)));
    p->user = w;
    w->slot = s;
    w->kind = kind;
    w->dice = kKinds[kind].dice;
    w->die = 0;
    if (s <= 3) {
        sl.padHook = tqDiceComPadHook;
        sl.actionHook = tqPlayerDiceHitExec;
        if (pos)
            w->pos = *pos;
        else
            tqPlayerPosGet(s, &w->pos);
    } else {
        sl.padHook = nullptr;
        sl.actionHook = nullptr;
        w->pos = pos ? *pos : Vec3{0.0f, 0.0f, 0.0f};
    }
    int8_t def[TQ_DICE_FACE_MAX + 1];
    if (!faces) {
        int32_t n = tqDiceFacesGet(kind);
        for (int32_t i = 0; i < n; ++i)
            def[i] = static_cast<int8_t>(i);
        def[n] = -1;
        faces = def;
    }
    // The record holds 12 faces; a longer list is cut.
    int32_t n = 0;
    while (n < TQ_DICE_FACE_MAX && faces[n] >= 0) {
        w->faces[n] = faces[n];
        ++n;
    }
    w->faceNum = n;
    for (int32_t i = 0; i < TQ_DICE_MAX; ++i)
        w->forced[i] = forced ? forced[i] : -1;
    w->help = help;
    w->style = style;
    if (s <= 3)
        GwPlayer[s].diceCount = static_cast<uint16_t>(w->dice & 3);
    if (!wait)
        return -1;
    while (sl.proc)
        KyPrcYield();
    return sl.result;
}

int32_t tqDiceRoll(int32_t slot, int32_t kind, const int8_t* faces, int32_t forced, int32_t help,
                   int32_t wait, const Vec3* pos, int32_t style) {
    int32_t values[TQ_DICE_MAX] = {forced, -1, -1};
    return tqDiceRollMulti(slot, kind, faces, forced < 0 ? nullptr : values, help, wait, pos,
                           style);
}

int32_t tqDiceRollSimple(int32_t slot, int32_t kind) {
    return tqDiceRollMulti(slot, kind, nullptr, nullptr, 1, 1, nullptr, 0);
}

int32_t tqDiceRollSevenFace(int32_t slot) {
    static constexpr int8_t kFaces[8] = {0, 1, 2, 3, 4, 5, 6, -1};
    return tqDiceRollMulti(slot, 8, kFaces, nullptr, 1, 1, nullptr, 0);
}

int32_t tqDiceRollChar(int32_t slot, int32_t p0, int32_t p1, int32_t p2, int32_t p3) {
    int8_t faces[5];
    int32_t n = 0;
    for (int32_t p : {p0, p1, p2, p3})
        if (p >= 0)
            faces[n++] = static_cast<int8_t>((GwPlayer[p & 3].flag1 >> 3) & 0xF);
    faces[n] = -1;
    return tqDiceRollMulti(slot, 9, faces, nullptr, 1, 1, nullptr, 0);
}

void tqDiceHookSet(int32_t slot, tqDiceHitHook hook) {
    tqDiceSlots[tq_dice_slot(slot)].hitHook = hook;
}
void tqDiceHook2Set(int32_t slot, tqDicePadHook hook) {
    tqDiceSlots[tq_dice_slot(slot)].padHook = hook;
}
void tqDiceHook3Set(int32_t slot, tqDiceActionHook hook) {
    tqDiceSlots[tq_dice_slot(slot)].actionHook = hook;
}

uint16_t tqDiceComPadHook(int32_t slot) {
    if (slot < 0 || slot > 3)
        return 0;
    const GWPLAYER& pl = GwPlayer[slot];
    if (!(pl.flag1 & 0x4))
        return KyPadState.pressed[pl.padPort & 3];
    tqDiceWork* w = tq_dice_work(slot);
    if (w && w->kind == 14 && w->forced[w->die] >= 0) {
        int32_t v = w->forced[w->die];
        int32_t want = v == 0 ? (party() ? 9 : 5) : v - 1;
        if (tqDiceFaceGet(slot) != want)
            return 0;
        w->forced[w->die] = -1;
    }
    return TQ_DICE_PAD_A;
}

int32_t tqDiceDone(int32_t slot) {
    return tqDiceSlots[tq_dice_slot(slot)].proc == nullptr;
}

int32_t tqDiceAllDone(void) {
    for (int32_t i = 0; i < 4; ++i)
        if (tqDiceSlots[i].proc)
            return 0;
    return 1;
}

int32_t tqDiceResultGet(int32_t slot) {
    return tqDiceSlots[tq_dice_slot(slot)].result;
}

int32_t tqDiceFacesGet(int32_t kind) {
    if (!tq_dice_kind_ok(kind))
        return 0;
    return party() ? kKinds[kind].party : kKinds[kind].single;
}

int32_t tqDiceCountGet(int32_t kind) {
    return tq_dice_kind_ok(kind) ? kKinds[kind].dice : 0;
}

int32_t tqDiceKindGet(int32_t slot) {
    tqDiceWork* w = tq_dice_work(slot);
    return w ? w->kind : -1;
}

void tqDiceForceSet(int32_t slot, int32_t value) {
    if (tqDiceWork* w = tq_dice_work(slot))
        w->forced[w->die] = value;
}

int32_t tqDiceForceGet(int32_t slot) {
    tqDiceWork* w = tq_dice_work(slot);
    return w ? w->forced[w->die] : -1;
}

int32_t tqDiceFaceGet(int32_t slot) {
    tqDiceWork* w = tq_dice_work(slot);
    if (!w || !w->block)
        return 0;
    return static_cast<tqDiceBlock*>(w->block->data)->face;
}
}
