// The board's option menu with its panel pool, the quit question, the computer's answers
// in choice windows, the taunt watcher and the phase banner, as the rest of the board
// calls them.
#pragma once

#include "src/board/events/events.h"
#include "src/game/anm_native.h"

#include <cstdint>

struct KYPROCESS;
struct OMOBJECT;

enum { TQ_FX_POOL_ENTRIES = 20 };

// Pool animation kinds.
enum : int16_t {
    TQ_FX_NONE = 0,
    TQ_FX_MOVE = 1,
    TQ_FX_SCALE = 2,
    TQ_FX_APPEAR = 4,
    TQ_FX_DISAPPEAR = 5,
};

// One 3D panel of the pool; in use while its panel model is non-zero.
struct tqFxPoolEntry {
    int32_t panel;   // board model, 0 free
    int32_t marker;  // board model drawn over the panel
    int32_t label;   // effect sprite, -1 none
    KYANM* face;     // the face pictures, one reference held
    int16_t faceTex[2]; // front and back texture animations, -1 none
    float pos[3];    // screen-relative x, y and the depth
    float start[3];
    float target[3];
    int32_t markShown;
    float scale;
    float scaleStart;
    float scaleEnd;
    float factor;
    int16_t bank;
    int16_t kind;
    int16_t counter;
    int16_t frames;
    int16_t delay;
    int16_t flipCounter;
    int16_t flipFrames;
    int16_t flipBank; // the face shown before the flip
};

extern "C" {
// The panel pool: its process runs while the board's processes are paused.
void tqFxPoolCreate(void);
void tqFxPoolStop(void);
void tqFxPoolProc(void);
void tqFxPoolProcEnd(void);
// One frame of every panel's animation (the process's pass).
void tqFxPoolUpdate(void);
tqFxPoolEntry* tqFxPoolGet(int32_t entry); // null for a free or unknown entry
KYPROCESS* tqFxPoolProcGet(void);
// An entry 1-19, or 0 when all are in use (nothing is made then).
int32_t tqFxPoolAlloc(uint32_t face, uint32_t label);
void tqFxPoolFree(int32_t entry);
void tqFxPoolPosSet(int32_t entry, float x, float y);
void tqFxPoolPosGet(int32_t entry, float* out);
void tqFxPoolScaleSet(int32_t entry, float s);
float tqFxPoolScaleGet(int32_t entry);
void tqFxPoolRotSet(int32_t entry, float x, float y, float z);
void tqFxPoolBankSet(int32_t entry, int16_t bank);
void tqFxPoolMarkSet(int32_t entry, int32_t on);
int32_t tqFxPoolIdle(int32_t entry);
void tqFxPoolHalt(int32_t entry);
void tqFxPoolMove(int32_t entry, int16_t frames, const float* point);
void tqFxPoolScaleTo(int32_t entry, int16_t frames, float s);
void tqFxPoolAppear(int32_t entry, int16_t frames, int16_t delay, float factor);
void tqFxPoolDisappear(int32_t entry, int16_t frames, int16_t delay);
void tqFxPoolFlip(int32_t entry, int16_t frames, int16_t bank);

// The quit question answered by the player (a party's save notice first): the entry
// chosen, 0 for the first or when the player's pad failed.
int32_t tqQuitQuestion(int32_t player);
// The quit's ending after a yes (`answer` above 0): outside a party the single-player end
// routine (entry 1 a failed game, any other abandoned); then, unless `result` (when given)
// no longer holds 1, the black fade-out and game flag 0x10021. True when the board is to
// end: the caller requests the end once its own screen is down.
bool tqQuitEnd(int32_t answer, const uint8_t* result);

// Computer answers: the presses queued by the hook on the most recent window.
void tqWinComChoiceRow(int32_t n);
void tqWinComChoiceCol(int32_t n);
void tqWinComChoice(int32_t right, int32_t down);
void tqWinComChoiceHook(void);

void tqTauntObj(OMOBJECT* object);
// The voice of a character, -1 outside 0-13.
int32_t tqTauntVoiceGet(int32_t character);
// The banner's per-frame function.
void tqTurnBannerProc(OMOBJECT* object);
OMOBJECT* tqTurnBannerGet(void);
// Forgets a banner of an earlier board, gone with that board's object manager.
void tqTurnBannerForget(void);
}
