// The board players, as the rest of the board calls them.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct OMOBJECT;
struct KYPROCESS;

// A board player's own record, one per player index.
struct TQPLAYERWORK {
    int16_t model;  // board model id, -1 when killed
    int16_t motion; // motion slot started on the model (1 idle)
    int8_t slot;    // standing slot on the space
    int16_t nextSpace;
    int16_t stepLeft;   // frames left in the step in progress
    int16_t stepReport; // nonzero while the step code keeps stepLeft
    int16_t walkState;
    int16_t comTarget;
    uint8_t flags;
    OMOBJECT* turnObj;
    OMOBJECT* moveObj;
    OMOBJECT* ringObj;
    OMOBJECT* playerObj;
    OMOBJECT* metalObj;
    OMOBJECT* shockObj;
    int32_t (*turnStartFunc)(void);
    int32_t (*turnEndFunc)(void);
    void (*stepFunc)(int32_t player);
    Vec3 anchor;
    KYPROCESS* walkProc;
    void* matCopy;
};

extern "C" {
extern TQPLAYERWORK tqPlayerWork[4];
TQPLAYERWORK* tqPlayerGet(int32_t player);
void tqPlayerPosSetV(int32_t player, const Vec3* pos);
float tqPlayerRotYGet(int32_t player);
void tqPlayerRotYSet(int32_t player, float angle);
// Blends the player's model into the motion of a slot.
void tqPlayerMotionShift(int32_t player, int32_t slot, float start, float blend, uint32_t attr);

void tqPlayerInit(int32_t newGame);
void tqPlayerKill(void);
// Coins of the player (its team's pool in a team game), and of a team's pool.
void tqPlayerCoinSet(int32_t player, int32_t coins);
int32_t tqPlayerCoinGet(int32_t player);
void tqTeamCoinSet(int32_t team, int32_t coins);
// The player's board model (-1 none) and its position.
uint16_t tqPlayerModelGet(int32_t player);
void tqPlayerPosGet(int32_t player, Vec3* out);
}
