// The roulette: a wheel of three entries in the middle of the screen whose pointer the
// spinner (or the computer) stops; the rival wheel holds the three other players, the
// value wheel the values 0, 1 and 2. One board object; one roulette at a time.
#pragma once

#include <cstdint>

struct OMOBJECT;

enum { TQ_ROULETTE_PRIO = 259, TQ_ROULETTE_MEMBERS = 12 };

// Object work flags: bit 0 kill, bit 1 stop requested, bits 2..5 the state.
enum : uint32_t {
    TQ_ROULETTE_KILL = 0x1,
    TQ_ROULETTE_STOP = 0x2,
    TQ_ROULETTE_STATE_SHIFT = 2,
    TQ_ROULETTE_STATE_MASK = 0x3C,
};

struct tqRouletteState {
    OMOBJECT* object; // null when no roulette runs
    int8_t entries[4]; // -1 past the entry count
    float slow;        // per-frame factor after the stop
    uint8_t valueWheel;
    float top; // degrees per frame
    uint8_t forced;
    int16_t forcedValue;
    int16_t frame; // since the start, up to the frame limit
    int16_t comAim;
    float forcedAim; // -180..180
    int8_t result;   // entry index under the pointer
    int16_t group;
    int32_t se; // spinning sound, -1 none
};

// The object's work words, in order.
struct tqRouletteWork {
    uint32_t flags;
    uint8_t count;
    int8_t spinner;
    uint8_t zoom;  // degrees of the scale curve, 0..90
    uint8_t blink; // 0..90
    int16_t limit; // frames
    int16_t angle; // 1/16 degree
    int16_t speed; // 1/16 degree a frame
};

extern "C" {
int32_t tqRouletteStart(int32_t player);
int32_t tqRouletteStartRandom(int32_t player);
int32_t tqRouletteDone(void);
void tqRouletteWait(void);
int32_t tqRouletteResultGet(void);
void tqRouletteSpeedSet(float speed);
void tqRouletteForce(int16_t value);
void tqRouletteObj(OMOBJECT* object);
void tqRoulettePauseHook(int32_t closed);

tqRouletteState* tqRouletteStateGet(void);
// The running roulette's work (a copy), false when none runs.
bool tq_roulette_work(tqRouletteWork* out);
}
