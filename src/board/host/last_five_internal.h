// What the last-five-turns event's files share: the bonus wheel and the outcomes.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;

enum { TQ_WHEEL_ENTRIES = 10 };

// Wheel flags.
enum : uint8_t {
    TQ_WHEEL_REMOVE = 0x02,
    TQ_WHEEL_SPIN = 0x10,
    TQ_WHEEL_STOPPED = 0x20,
    TQ_WHEEL_FACE = 0x40,
};

enum : int32_t {
    TQ_OUTCOME_TRIPLE = 0,
    TQ_OUTCOME_SHOWER = 1,
    TQ_OUTCOME_CAPSULES = 2,
    TQ_OUTCOME_EVEN = 3,
};

struct tqWheelWork {
    uint8_t flags;
    int8_t* list; // the outcomes, undrawn ones first
    int8_t left;  // entries not yet drawn
    int8_t last;  // the last outcome drawn
    int16_t counter;
    int16_t model[3]; // base, piece, face
};

// The wheel at a point (the outcomes drawn 20 times); the live wheel or null.
OMOBJECT* tq_wheel_create(const Vec3* at);
tqWheelWork* tq_wheel_get(void);
int32_t tq_wheel_draw(tqWheelWork* w);
// The face attached and spinning; stopped; shown or hidden; removed at its next frame.
void tq_wheel_spin(void);
void tq_wheel_stop(void);
void tq_wheel_disp(int32_t on);
void tq_wheel_remove(void);

// One outcome played out for the chosen player, the host speaking.
void tq_last_five_outcome(int32_t outcome, int32_t chosen, OMOBJECT* host);
// The coins evened out to the average (party: the four players; team: the two pools).
void tq_last_five_even_out(int32_t chosen);
// Forty coins rain onto the player, who gains them.
void tq_last_five_shower(int32_t chosen);
