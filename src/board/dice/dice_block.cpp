// The dice block: its object (appear, wait with the faces cycling, bounce, leave), the
// hit that fixes the die's number, the kept block of the capsule kinds, and the coin
// shower of the doubles bonus.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/board_state.h"
#include "src/board/coins/coins.h"
#include "src/board/dice/dice_internal.h"
#include "src/board/events/events.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/anm_native.h"
#include "src/game/gamework.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/sysobj.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint16_t kBlockPri = 258;
constexpr int32_t kSeAppear = 1007, kSeWait = 1005, kSeHit = 1008;
constexpr uint32_t kSheet = 0x50064;
constexpr float kPi = 3.14159265f;

float sin_deg(float d) {
    return std::sin(d * kPi / 180.0f);
}

tqDiceBlock* block_of(OMOBJECT* o) {
    return static_cast<tqDiceBlock*>(o->data);
}

void face_show(tqDiceBlock* b) {
    const tqDiceWork* w = b->work;
    float face = w && w->faceNum > 0 ? static_cast<float>(w->faces[b->face]) : 0.0f;
    tqModelMotionTimeSet(b->model, face + 0.5f);
}

void block_kill(OMOBJECT* o) {
    tqDiceBlock* b = block_of(o);
    if (b->sound >= 0)
        tqSeStop(b->sound);
    if (b->model != -1)
        tqModelKill(b->model);
    if (b->confetti >= 0)
        tqEffKill(b->confetti);
    if (b->spark >= 0)
        tqEffKill(b->spark);
    if (b->burst >= 0)
        Ky3DModelKill(b->burst);
    if (b->work && b->work->block == o)
        b->work->block = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}

// Kinds 11 and 12 leave their block pulsing on the board.
struct Kept {
    int16_t model;
    int16_t phase;   // 0..29
    int16_t counter; // of the fade
    uint8_t fading;
    uint8_t slot;
};

void kept_kill(OMOBJECT* o) {
    auto* k = static_cast<Kept*>(o->data);
    tqModelKill(k->model);
    if (tqDiceSlots[k->slot].kept == o)
        tqDiceSlots[k->slot].kept = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}

void kept_func(OMOBJECT* o) {
    auto* k = static_cast<Kept*>(o->data);
    if (tqBoardClosing()) {
        kept_kill(o);
        return;
    }
    float s = 1.15f + 0.15f * sin_deg(12.0f * static_cast<float>(k->phase) - 90.0f);
    k->phase = static_cast<int16_t>((k->phase + 1) % 30);
    tqModelScaleSet(k->model, s, s, s);
    if (!k->fading)
        return;
    int16_t old = k->counter++;
    tqModelAlphaSet(k->model, static_cast<uint8_t>(
                                  (1.0f - std::min(1.0f, static_cast<float>(old) / 15.0f)) * 255.0f));
    if (k->counter > 16)
        kept_kill(o);
}

void kept_make(tqDiceBlock* b, int32_t slot) {
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kBlockPri, 2, 0, -1, kept_func);
    if (!o)
        return;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* k = static_cast<Kept*>(tqMemAllocZero(sizeof(Kept)));
    o->data = k;
    k->model = b->model;
    k->slot = static_cast<uint8_t>(slot);
    o->model[0] = b->model;
    b->model = -1;
    tqDiceSlots[slot].kept = o;
}

// The number flies out of the block toward its place above the player.
void number_make(tqDiceBlock* b) {
    tqDiceWork* w = b->work;
    if (!w)
        return;
    int32_t kind = w->kind;
    if (!tq_dice_shows_number(kind))
        return;
    int32_t die = b->flags >> TQ_BLOCK_DIE_SHIFT;
    Vec3 start, target = w->pos;
    tqModelPosGet(b->model, &start);
    if (w->slot <= 3)
        tqPlayerPosGet(w->slot, &target);
    static constexpr float kOffX[3][3] = {{0, 0, 0}, {-200, 200, 0}, {-200, 200, 0}};
    int32_t row = std::clamp(w->dice, 1, 3) - 1;
    target.x += kOffX[row][die];
    target.y += 300.0f;
    if (die == 2)
        target.z += 100.0f;
    int32_t n = w->numbers[die];
    if (kind == 13)
        n = tq_dice_kind13_shown(n);
    tqDiceSlots[w->slot].num[die] = tqDiceNumCreate(w->slot, &start, &target, n, w->style);
}

void cycle(tqDiceBlock* b) {
    const tqDiceWork* w = b->work;
    if (!w || w->faceNum < 2)
        return;
    if (w->kind == 14) {
        if (b->faceTimer >= 21) {
            b->faceTimer = 0;
            b->face = static_cast<int16_t>((b->face + 1) % w->faceNum);
        } else {
            ++b->faceTimer;
        }
    } else if (b->faceTimer >= 5) {
        b->faceTimer = 0;
        int32_t r = static_cast<int32_t>(tqRand(static_cast<uint32_t>(w->faceNum - 1)));
        b->face = static_cast<int16_t>(r < b->face ? r : r + 1);
    } else {
        ++b->faceTimer;
    }
    face_show(b);
}

void block_func(OMOBJECT* o) {
    tqDiceBlock* b = block_of(o);
    if ((b->flags & TQ_BLOCK_KILL) || tqBoardClosing()) {
        block_kill(o);
        return;
    }
    switch (tq_block_state(b)) {
    case TQ_BLOCK_APPEAR:
        tqModelAlphaSet(b->model, static_cast<uint8_t>(static_cast<float>(b->counter) /
                                                       static_cast<float>(b->limit) * 255.0f));
        if (++b->counter > b->limit) {
            tq_block_state_set(b, TQ_BLOCK_WAIT);
            b->counter = 0;
            b->limit = 12;
            b->sound = tqSePlay(kSeWait);
        }
        break;
    case TQ_BLOCK_BOUNCE: {
        float x = sin_deg(std::min(1.0f, static_cast<float>(b->counter) /
                                             static_cast<float>(b->limit)) * 180.0f);
        ++b->counter;
        tqModelScaleSet(b->model, 1.0f + x, 1.0f - 0.5f * x, 1.0f + x);
        tqModelPosSet(b->model, b->pos.x, b->pos.y + 150.0f * x, b->pos.z);
        if (b->counter == 8)
            number_make(b);
        if (b->counter > b->limit) {
            tq_block_state_set(b, TQ_BLOCK_LEAVE);
            b->counter = 0;
            b->limit = 18;
        }
        break;
    }
    case TQ_BLOCK_LEAVE: {
        int16_t old = b->counter++;
        bool kept = (b->flags & TQ_BLOCK_KEPT) != 0;
        if (!kept)
            tqModelAlphaSet(b->model,
                            static_cast<uint8_t>(
                                (1.0f - std::min(1.0f, static_cast<float>(old) / 15.0f)) * 255.0f));
        if (b->counter > b->limit) {
            if (kept && b->work)
                kept_make(b, b->work->slot);
            b->flags |= TQ_BLOCK_KILL;
        }
        break;
    }
    default:
        break;
    }
    int32_t st = tq_block_state(b);
    if (!(b->flags & TQ_BLOCK_STRUCK) && st != TQ_BLOCK_BOUNCE && st != TQ_BLOCK_LEAVE)
        cycle(b);
}

int16_t effect_make(KYANM* sheet, int16_t count, tqEffHook hook, const Vec3& at) {
    int16_t id = tqEffCreate(sheet, count);
    if (id < 0)
        return -1;
    tqEffHookSet(id, hook);
    Ky3DModelLayerSet(id, 5);
    tqEffPosSet(id, at.x, at.y, at.z);
    return id;
}
} // namespace

OMOBJECT* tq_dice_block_create(tqDiceWork* w, int32_t die) {
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kBlockPri, 4, 0, -1, block_func);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* b = static_cast<tqDiceBlock*>(tqMemAllocZero(sizeof(tqDiceBlock)));
    o->data = b;
    b->work = w;
    w->block = o;
    b->sound = -1;
    b->confetti = b->spark = b->burst = -1;
    b->model = tqModelCreate(tqDataNumMap(w->kind == 10 ? 0x30003 : tq_dice_model_num(w->kind)),
                             nullptr, 0);
    tqModelLayerSet(b->model, 4);
    tqModelCameraSet(b->model, 2);
    tqSePlay(kSeAppear);
    if (tqModelWork* r = tqModelWorkGet(b->model); r && r->motion[0] != -1) {
        tqModelMotionSet(b->model, 0, 0);
        tqModelMotionSpeedSet(b->model, 0.0f);
    }
    b->face = static_cast<int16_t>(tqRand(static_cast<uint32_t>(w->faceNum)));
    face_show(b);
    tqModelAlphaSet(b->model, 0);
    b->flags = static_cast<uint8_t>((tq_dice_kept(w->kind) ? TQ_BLOCK_KEPT : 0) |
                                    ((die & 3) << TQ_BLOCK_DIE_SHIFT));
    tq_block_state_set(b, TQ_BLOCK_APPEAR);
    b->limit = 20;
    b->pos = {w->pos.x, w->pos.y + 250.0f, w->pos.z};
    tqModelPosSetV(b->model, &b->pos);
    KYANM* sheet = tq_dice_anim_load(kSheet);
    b->confetti = effect_make(sheet, 80, tqDiceConfettiHook, b->pos);
    if (b->confetti >= 0) {
        tqEffAttrSet(b->confetti, TQ_EFF_ROT3);
        tqEffSortOn(b->confetti);
    }
    b->spark = effect_make(sheet, 150, tqDiceSparkHook, b->pos);
    // A fresh read holds no reference of its own: the effects' references keep it.
    if (sheet && b->confetti < 0 && b->spark < 0)
        KySprAnimKill(sheet);
    b->burst = Ky3DHookFuncCreate(tqDiceBurstDraw);
    if (b->burst >= 0) {
        Ky3DModelCameraSet(b->burst, 1);
        Ky3DModelLayerSet(b->burst, 5);
        Ky3DModelAttrSet(b->burst, KY3D_ATTR_DISPOFF);
        Ky3DModelUserPtrSet(b->burst, o);
    }
    w->burstCnt = 0;
    o->model[0] = b->model;
    o->model[1] = b->confetti;
    o->model[2] = b->spark;
    o->model[3] = b->burst;
    return o;
}

void tq_dice_coin_shower(const Vec3* at, int32_t coins) {
    struct Coin {
        uint16_t handle;
        bool falling;
        Vec3 pos;
        float speed;
    };
    Coin slots[64] = {};
    int32_t left = coins, falling = 0;
    while (left > 0 || falling > 0) {
        if (left > 0) {
            for (Coin& c : slots) {
                if (c.falling)
                    continue;
                c.handle = tqCoinEffAlloc();
                float rx = KyRandF(), ry = KyRandF(), rz = KyRandF();
                c.pos = {at->x + (rx - 0.5f) * 60.000004f, at->y + ry * 50.0f + 800.0f,
                         at->z + (rz - 0.5f) * 60.000004f};
                tqCoinEffPosSet(c.handle, c.pos.x, c.pos.y, c.pos.z);
                float a = KyRandF(), h = KyRandF();
                tqCoinEffVelSet(c.handle, (a - 0.5f) * 40.0f, h * 360.0f, 0.0f);
                tqCoinEffAccelSet(c.handle, 0.7f, 0.7f, 0.7f);
                c.speed = -13.333334f;
                c.falling = true;
                ++falling;
                --left;
                break;
            }
        }
        for (Coin& c : slots) {
            if (!c.falling)
                continue;
            c.speed -= 0.5444445f;
            c.pos.y += c.speed;
            tqCoinEffPosSet(c.handle, c.pos.x, c.pos.y, c.pos.z);
            if (c.pos.y < at->y + 100.0f) {
                tqCoinEffBurstFree(c.handle);
                c.falling = false;
                --falling;
            }
        }
        KyPrcYield();
    }
}

extern "C" {
void tqDiceHit(int32_t slot) {
    int32_t s = tq_dice_slot(slot);
    tqDiceWork* w = tq_dice_work(s);
    if (!w || !w->block)
        return;
    tqDiceBlock* b = block_of(w->block);
    b->flags = static_cast<uint8_t>((b->flags & (TQ_BLOCK_KILL | TQ_BLOCK_KEPT | 0xC0)) |
                                    TQ_BLOCK_STRUCK);
    tq_block_state_set(b, TQ_BLOCK_BOUNCE);
    b->counter = 0;
    b->limit = 12;
    if (s <= 3)
        omPlayerRumble(s, 20, 7, 3);
    if (b->sound >= 0)
        tqSeStop(b->sound);
    b->sound = -1;
    for (int16_t fx : {b->confetti, b->spark})
        if (tqEffWork* e = tqEffWorkGet(fx)) {
            e->user0 = 1;
            e->user1 = 1;
        }
    if (b->burst >= 0)
        Ky3DModelAttrReset(b->burst, KY3D_ATTR_DISPOFF);
    int32_t die = b->flags >> TQ_BLOCK_DIE_SHIFT;
    int32_t number;
    if (tq_dice_forced_raw(w->kind)) {
        int32_t v = w->forced[die];
        if (v >= 0) {
            number = v;
            tqModelMotionTimeSet(b->model, static_cast<float>(v) + 0.5f);
        } else {
            number = static_cast<int32_t>(tqModelMotionTimeGet(b->model) + 0.5f);
        }
    } else {
        if (!tq_party() && s == 0 && !tq_scripted())
            w->forced[die] = tqSoloEventNotify(2, -1);
        int32_t v = w->forced[die];
        if (v >= 0) {
            number = v + 1;
            tqModelMotionTimeSet(b->model, static_cast<float>(v) + 0.5f);
        } else {
            number = (w->faceNum > 0 ? w->faces[b->face] : 0) + 1;
        }
        if (w->kind == 7)
            number = tq_dice_kind7_number(number);
    }
    w->numbers[die] = static_cast<int8_t>(number);
    tqSePlay(kSeHit);
    if (tqDiceSlots[s].hitHook)
        tqDiceSlots[s].hitHook(number);
}

void tqDiceStop(int32_t slot) {
    OMOBJECT* o = tqDiceSlots[tq_dice_slot(slot)].kept;
    if (!o)
        return;
    auto* k = static_cast<Kept*>(o->data);
    k->fading = 1;
    k->counter = 0;
}
}
