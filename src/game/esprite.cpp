// Effect sprites over the sprite manager: slots map one to one onto the members of
// one group, and animations are shared per data number.
#include "src/game/esprite.h"

#include "src/game/data.h"
#include "src/game/sprite.h"
#include "src/null/shims_manual.h"

int16_t KyESprGrp = -1;
KYESPRSLOT KyESprSlot[KYESPR_MAX];
KYESPRCACHE KyESprCache[KYESPR_MAX];

namespace {
constexpr uint32_t kOverlayTag = 0x10000000;

bool slot_live(int16_t slot) {
    return slot >= 0 && slot < KYESPR_MAX && KyESprSlot[slot].cache >= 0;
}
} // namespace

extern "C" void KyESprInit(void) {
    KyESprGrp = KySprGrpCreate(KYESPR_MAX);
    for (int16_t i = 0; i < KYESPR_MAX; ++i) {
        KyESprSlot[i] = {i, -1};
        KyESprCache[i].use = 0;
    }
}

extern "C" int16_t KyESprCreate(uint32_t num, int16_t pri, int16_t bank) {
    int16_t slot = -1;
    for (int16_t i = 0; i < KYESPR_MAX && slot < 0; ++i)
        if (KyESprSlot[i].cache < 0)
            slot = i;
    if (slot < 0)
        return -1;
    int16_t entry = -1, free_entry = -1;
    for (int16_t i = 0; i < KYESPR_MAX; ++i) {
        if (KyESprCache[i].use != 0 && KyESprCache[i].num == static_cast<int32_t>(num)) {
            entry = i;
            break;
        }
        if (KyESprCache[i].use == 0 && free_entry < 0)
            free_entry = i;
    }
    bool loaded = false;
    if (entry < 0) {
        if (free_entry < 0)
            return -1;
        void* data = KyDataSelHeapReadNum(num, kOverlayTag, 2);
        if (!data)
            return -1;
        entry = free_entry;
        KyESprCache[entry].num = static_cast<int32_t>(num);
        KyESprCache[entry].anim = KySprAnimRead(data);
        loaded = true;
    }
    KYESPRCACHE& c = KyESprCache[entry];
    int16_t s = KySprCreate(c.anim, pri, bank);
    if (s < 0) {
        sdk_report_printf("Error: Esprite Max Over!\n");
        if (loaded) {
            KySprAnimKill(c.anim); // built with no reference: this kill frees it
            c.anim = nullptr;
        }
        return -1;
    }
    ++c.use;
    KyESprSlot[slot].cache = entry;
    KySprGrpMemberSet(KyESprGrp, KyESprSlot[slot].member, s);
    return slot;
}

extern "C" void KyESprKill(int16_t slot) {
    if (!slot_live(slot))
        return; // a free slot has no cache entry to drop
    KySprGrpMemberKill(KyESprGrp, KyESprSlot[slot].member);
    --KyESprCache[KyESprSlot[slot].cache].use;
    KyESprSlot[slot].cache = -1;
}

#define KYESPR_FORWARD(slot, call)                                                                 \
    do {                                                                                           \
        if (slot_live(slot))                                                                       \
            call;                                                                                  \
    } while (0)

extern "C" {
void KyESprDispOn(int16_t slot) {
    KYESPR_FORWARD(slot, KySprAttrReset(KyESprGrp, KyESprSlot[slot].member, KYSPR_ATTR_DISPOFF));
}
void KyESprDispOff(int16_t slot) {
    KYESPR_FORWARD(slot, KySprAttrSet(KyESprGrp, KyESprSlot[slot].member, KYSPR_ATTR_DISPOFF));
}
void KyESprAttrSet(int16_t slot, uint16_t bits) {
    KYESPR_FORWARD(slot, KySprAttrSet(KyESprGrp, KyESprSlot[slot].member, bits));
}
void KyESprAttrReset(int16_t slot, uint16_t bits) {
    KYESPR_FORWARD(slot, KySprAttrReset(KyESprGrp, KyESprSlot[slot].member, bits));
}
void KyESprPosSet(int16_t slot, float x, float y) {
    KYESPR_FORWARD(slot, KySprPosSet(KyESprGrp, KyESprSlot[slot].member, x, y));
}
void KyESprScaleSet(int16_t slot, float sx, float sy) {
    KYESPR_FORWARD(slot, KySprScaleSet(KyESprGrp, KyESprSlot[slot].member, sx, sy));
}
void KyESprZRotSet(int16_t slot, float degrees) {
    KYESPR_FORWARD(slot, KySprZRotSet(KyESprGrp, KyESprSlot[slot].member, degrees));
}
void KyESprTPLvlSet(int16_t slot, float level) {
    KYESPR_FORWARD(slot, KySprTPLvlSet(KyESprGrp, KyESprSlot[slot].member, level));
}
void KyESprColorSet(int16_t slot, uint8_t r, uint8_t g, uint8_t b) {
    KYESPR_FORWARD(slot, KySprColorSet(KyESprGrp, KyESprSlot[slot].member, r, g, b));
}
void KyESprBankSet(int16_t slot, int16_t bank) {
    KYESPR_FORWARD(slot, KySprBankSet(KyESprGrp, KyESprSlot[slot].member, bank));
}
void KyESprLayerSet(int16_t slot, uint8_t layer) {
    KYESPR_FORWARD(slot, KySprLayerSet(KyESprGrp, KyESprSlot[slot].member, layer));
}
void KyESprPriSet(int16_t slot, int16_t pri) {
    KYESPR_FORWARD(slot, KySprPriSet(KyESprGrp, KyESprSlot[slot].member, pri));
}
}
