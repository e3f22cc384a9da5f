// Pad input as the game reads it: per-port buttons with edges and auto-repeat,
// analog values, direction bits from the sticks, and rumble patterns.
#pragma once

#include <cstdint>

extern "C" {
// What game code reads, per port 0..3.
struct KYPADSTATE {
    uint16_t held[4];
    uint16_t pressed[4];
    uint16_t repeat[4]; // updated at each retrace
    int8_t stickX[4], stickY[4], substickX[4], substickY[4];
    uint8_t triggerL[4], triggerR[4];
    uint8_t dir[4];       // 1 left, 2 right, 4 down, 8 up
    uint8_t dirRepeat[4]; // direction bits with auto-repeat
    uint8_t dirEdge[4];   // direction bits newly set
    int8_t error[4];      // PAD error status, 0 connected
};
extern KYPADSTATE KyPadState;

enum : uint16_t {
    KYPAD_DIR_LEFT = 1,
    KYPAD_DIR_RIGHT = 2,
    KYPAD_DIR_DOWN = 4,
    KYPAD_DIR_UP = 8,
    // The analog triggers beyond their threshold, in bits the PAD layer leaves free.
    KYPAD_TRIGGER_L = 0x4000,
    KYPAD_TRIGGER_R = 0x2000,
};

void KyPadInit(void);
// Once per main-loop pass: copies the live values for the game.
void KyPadRead(void);
// The read callback, run after every retrace.
void KyPadReadCB(uint32_t tick);
// Starts a rumble pattern on a connected port: duration, on and off in frames.
void KyPadRumbleSet(int32_t port, int16_t duration, int16_t on, int16_t off);
void KyPadRumbleAllStop(void);
int32_t KyPadErrGet(int32_t port);
}
