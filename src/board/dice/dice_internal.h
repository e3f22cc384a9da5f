// What the roll, the blocks and the number displays share: the per-slot tables, the roll
// work record and the block object's fields.
#pragma once

#include "src/board/dice/dice.h"
#include "src/game/objman.h"

#include <cstdint>

struct KYANM;
struct KYPROCESS;

// One streak of a block's burst ring.
struct tqDiceBurst {
    Vec3 rot;      // (0, heading, 0)
    float dist;    // how far it travels out
    Vec3 factor;   // (size, 1, depth factor)
};

struct tqDiceWork {
    int32_t slot;
    int32_t kind;
    int32_t dice;
    int32_t die;
    int8_t faces[TQ_DICE_FACE_MAX];
    int32_t faceNum;
    int32_t forced[TQ_DICE_MAX];
    int32_t help;
    int8_t numbers[TQ_DICE_MAX];
    Vec3 pos;
    int32_t style;
    OMOBJECT* block;
    tqDiceBurst* burst; // 20 records
    KYANM* burstTex;
    uint8_t burstCnt;
    char coinText[16]; // the bonus's window insert
};

// Block flags.
enum : uint8_t {
    TQ_BLOCK_KILL = 0x01,
    TQ_BLOCK_STRUCK = 0x02,
    TQ_BLOCK_KEPT = 0x04,
    TQ_BLOCK_STATE_SHIFT = 3,
    TQ_BLOCK_STATE_MASK = 0x38,
    TQ_BLOCK_DIE_SHIFT = 6,
};

enum : int32_t {
    TQ_BLOCK_APPEAR = 0,
    TQ_BLOCK_WAIT = 1,
    TQ_BLOCK_BOUNCE = 2,
    TQ_BLOCK_LEAVE = 3,
};

// The block object's fields (its object's data).
struct tqDiceBlock {
    uint8_t flags;
    int16_t faceTimer;
    int16_t counter;
    int16_t limit;
    int16_t face;
    int32_t sound;
    Vec3 pos;
    int16_t model;    // board model
    int16_t confetti; // effect objects
    int16_t spark;
    int16_t burst;    // engine hook model
    tqDiceWork* work;
};

// Number display flags (the first byte of work[0]).
enum : uint8_t {
    TQ_NUM_KILL = 0x01,
    TQ_NUM_FADE = 0x02,
    TQ_NUM_MOVING = 0x04,
    TQ_NUM_DIGITS_SHIFT = 3,
    TQ_NUM_CELEBRATE = 0x20,
};

// The per-slot tables.
struct tqDiceSlot {
    KYPROCESS* proc;
    tqDiceHitHook hitHook;
    tqDicePadHook padHook;
    tqDiceActionHook actionHook;
    OMOBJECT* kept;
    OMOBJECT* num[TQ_DICE_MAX];
    int32_t result;
};

extern tqDiceSlot tqDiceSlots[TQ_DICE_SLOTS];

// A negative slot is slot 4.
inline int32_t tq_dice_slot(int32_t slot) {
    return slot < 0 || slot >= TQ_DICE_SLOTS ? 4 : slot;
}
inline tqDiceWork* tq_dice_work(int32_t slot) {
    KYPROCESS* p = tqDiceSlots[tq_dice_slot(slot)].proc;
    return p ? static_cast<tqDiceWork*>(p->user) : nullptr;
}
inline int32_t tq_block_state(const tqDiceBlock* b) {
    return (b->flags & TQ_BLOCK_STATE_MASK) >> TQ_BLOCK_STATE_SHIFT;
}
inline void tq_block_state_set(tqDiceBlock* b, int32_t s) {
    b->flags = static_cast<uint8_t>((b->flags & ~TQ_BLOCK_STATE_MASK) | (s << TQ_BLOCK_STATE_SHIFT));
}

// Kind table columns.
bool tq_dice_kind_ok(int32_t kind);
bool tq_dice_kept(int32_t kind);
bool tq_dice_no_cancel(int32_t kind);
uint32_t tq_dice_model_num(int32_t kind);
bool tq_dice_shows_number(int32_t kind);
// Kinds whose forced value is the number itself.
bool tq_dice_forced_raw(int32_t kind);
int32_t tq_dice_kind7_number(int32_t n);
int32_t tq_dice_kind13_shown(int32_t n);

// The block object (dice_block.cpp).
OMOBJECT* tq_dice_block_create(tqDiceWork* work, int32_t die);
void tq_dice_coin_shower(const Vec3* at, int32_t coins);

// Number display fields over the object's words (dice_num.cpp).
uint8_t& tq_num_flags(OMOBJECT* o);
uint8_t tq_num_number(OMOBJECT* o);
void tq_num_target_get(OMOBJECT* o, Vec3* out);
void tq_num_celebrate(OMOBJECT* o, int16_t sparkle);
void tq_num_merge(OMOBJECT* o);
void tq_num_tv02_clear(OMOBJECT* o);
void tq_num_sparkle_drop(OMOBJECT* o);
bool tq_dice_nums_moving(int32_t slot);

struct KY3DMODEL;
struct tqEffWork;
// The per-frame hook of a celebrating display's sparkles.
void tqDiceNumSparkleHook(KY3DMODEL* model, tqEffWork* work, Mtx34 mtx, int32_t frame);
