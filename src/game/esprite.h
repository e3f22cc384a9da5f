// Effect sprites: one-shot pictures made by data number, sharing one animation per
// data number, as members of one 400-member group.
#pragma once

#include "src/game/anm_native.h"

#include <cstdint>

enum { KYESPR_MAX = 400 };

struct KYESPRSLOT {
    int16_t member;
    int16_t cache; // -1: free slot
};
struct KYESPRCACHE {
    int32_t num;
    int16_t use; // 0: free entry
    KYANM* anim;
};

extern "C" {
extern int16_t KyESprGrp;
extern KYESPRSLOT KyESprSlot[KYESPR_MAX];
extern KYESPRCACHE KyESprCache[KYESPR_MAX];

// Creates the effect group for the starting overlay.
void KyESprInit(void);
int16_t KyESprCreate(uint32_t num, int16_t pri, int16_t bank);
void KyESprKill(int16_t slot);
void KyESprDispOn(int16_t slot);
void KyESprDispOff(int16_t slot);
void KyESprAttrSet(int16_t slot, uint16_t bits);
void KyESprAttrReset(int16_t slot, uint16_t bits);
void KyESprPosSet(int16_t slot, float x, float y);
void KyESprScaleSet(int16_t slot, float sx, float sy);
void KyESprZRotSet(int16_t slot, float degrees);
void KyESprTPLvlSet(int16_t slot, float level);
void KyESprColorSet(int16_t slot, uint8_t r, uint8_t g, uint8_t b);
void KyESprBankSet(int16_t slot, int16_t bank);
void KyESprLayerSet(int16_t slot, uint8_t layer);
void KyESprPriSet(int16_t slot, int16_t pri);
}
