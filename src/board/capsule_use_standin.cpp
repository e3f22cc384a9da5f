// Stand-in for the capsule use until it is built: the board's capsule state is set up,
// a capsule used does nothing, and the space helpers answer from the junction masks.
#include "src/board/capsule.h"
#include "src/board/capsule_use.h"
#include "src/board/shop.h"
#include "src/board/spaces.h"
#include "src/board/turns.h"

extern "C" {
void tqCapsuleInit(void) {
    tqCapsuleListLoad();
    tqCapsuleMachineSet(-1);
    tqCapsuleUseShowHookSet(nullptr);
    tqShopEnableSet(0);
}

void tqCapsuleStateClear(void) {
    tqCapsuleStatClear();
}

int32_t tqCapsuleUse(int32_t, int32_t, int32_t, int32_t) {
    return 0;
}

int32_t tqCapsuleSpaceTrigger(int32_t, int32_t, int32_t) {
    return 0;
}

void tqCapsule21Exec(int32_t) {}

int32_t tqMasuHiddenCheck(int32_t space) {
    const tqMasuData* r = tqMasuGet(space);
    if (!r)
        return 0;
    return (r->flag & tqJunctionFlagMaskGet()) || (r->attr & tqJunctionAttrMaskGet()) ? 1 : 0;
}

int16_t tqMasuNextFirst(int32_t space, Vec3* out) {
    if (space < 1)
        return -1;
    int16_t links[TQ_MASU_LINK_MAX];
    const int32_t n = tqMasuLinkList(space, links);
    const bool skipFirst = (tqMasuFlagGet(space) & 0x4000) && tqMasuLinkNumGet(space) > 1;
    for (int32_t i = skipFirst ? 1 : 0; i < n; ++i)
        if (!tqMasuHiddenCheck(links[i])) {
            if (out)
                tqMasuPosGet(links[i], out);
            return links[i];
        }
    return -1;
}

int16_t tqMasuPrevFirst(int32_t space, Vec3* out) {
    if (space < 1)
        return -1;
    int16_t from[TQ_MASU_MAX + 1];
    const int32_t n = tqMasuLinkFrom(space, from);
    for (int32_t i = 0; i < n; ++i)
        if (!tqMasuHiddenCheck(from[i])) {
            if (out)
                tqMasuPosGet(from[i], out);
            return from[i];
        }
    return -1;
}
}
