// The module's sprites made from its sprite table, and group-wide attribute helpers.
#include "src/REL/modhelper/modhelper.h"

#include "src/game/data.h"
#include "src/game/sprite.h"

namespace {
int16_t members(int16_t grp) {
    return grp >= 0 && grp < KYSPRGRP_MAX ? KySprGrpWork[grp].num : int16_t{0};
}
} // namespace

extern "C" {
void ModSprInit(void) {
    MODHELPER& m = *ModHelperCur;
    for (int16_t i = 0; i < m.sprRowNum; ++i) {
        const MODSPRROW& r = m.sprRow[i];
        void* data = KyDataSelHeapReadNum(r.data, OM_OVL_TAG, 2);
        KYANM* anim = data ? KySprAnimRead(data) : nullptr;
        m.sprAnim[r.anim] = anim;
        int16_t grp = KySprGrpCreate(r.count);
        m.sprGrp[r.grp] = grp;
        int16_t spr = anim ? KySprCreate(anim, r.pri, static_cast<int16_t>(r.bank)) : int16_t{-1};
        m.sprId[i] = spr;
        if (grp < 0)
            continue;
        if (spr >= 0)
            KySprGrpMemberSet(grp, r.member, spr);
        KySprPosSet(grp, r.member, r.x, r.y);
        KySprScaleSet(grp, r.member, r.sx, r.sy);
        KySprZRotSet(grp, r.member, r.zrot);
        ModSprGrpAttrSet(grp, 4);
    }
}

void ModSprGrpAttrSet(int16_t grp, uint16_t bits) {
    for (int16_t i = 0; i < members(grp); ++i)
        KySprAttrSet(grp, i, bits);
}

void ModSprGrpAttrReset(int16_t grp, uint16_t bits) {
    for (int16_t i = 0; i < members(grp); ++i)
        KySprAttrReset(grp, i, bits);
}
}
