// Links between spaces, lists over the current layer, the board map module's space hooks
// and the bit gather and scatter helpers.
#include "src/board/players/turns.h"
#include "src/board/spaces/masu_internal.h"
#include "src/board/spaces/spaces.h"

namespace {
tqMasuHook s_stepHook, s_passHook, s_landHook;
tqMasuLinkHook s_linkHook;

template <typename Match>
int32_t link_first(int32_t space, Match match) {
    const tqMasuData* r = tqMasuGet(space);
    if (!r)
        return -1;
    for (int n = 0; n < r->linkNum; ++n) {
        const tqMasuData* to = tqMasuGet(r->link[n]);
        if (to && match(*to))
            return r->link[n];
    }
    return -1;
}

template <typename Match>
int32_t list_all(int16_t* out, Match match) {
    int32_t found = 0;
    for (int k = 1; k < tqMasuNumGet(); ++k) {
        const tqMasuData* r = tqMasuGet(k);
        if (r && match(*r)) {
            if (out)
                out[found] = static_cast<int16_t>(k);
            ++found;
        }
    }
    return found;
}
} // namespace

void tq_masu_hooks_clear(void) {
    s_stepHook = s_passHook = s_landHook = nullptr;
    s_linkHook = nullptr;
}

tqMasuHook tq_masu_step_hook(void) {
    return s_stepHook;
}
tqMasuHook tq_masu_pass_hook(void) {
    return s_passHook;
}
tqMasuHook tq_masu_land_hook(void) {
    return s_landHook;
}

extern "C" {
void tqMasuStepHookSet(tqMasuHook hook) {
    s_stepHook = hook;
}
void tqMasuPassHookSet(tqMasuHook hook) {
    s_passHook = hook;
}
void tqMasuLandHookSet(tqMasuHook hook) {
    s_landHook = hook;
}
void tqMasuLinkHookSet(tqMasuLinkHook hook) {
    s_linkHook = hook;
}

int32_t tqMasuLinkNumGet(int32_t space) {
    const tqMasuData* r = tqMasuGet(space);
    return r ? r->linkNum : 0;
}

int32_t tqMasuLinkGet(int32_t space, int32_t n) {
    const tqMasuData* r = tqMasuGet(space);
    if (!r || n < 0 || n >= r->linkNum)
        return -1;
    return r->link[n];
}

int32_t tqMasuLinkList(int32_t space, int16_t* out) {
    const tqMasuData* r = tqMasuGet(space);
    if (!r)
        return 0;
    const uint32_t flagMask = tqJunctionFlagMaskGet(), attrMask = tqJunctionAttrMaskGet();
    int32_t found = 0;
    for (int n = 0; n < r->linkNum; ++n) {
        const tqMasuData* to = tqMasuGet(r->link[n]);
        if (!to || (to->flag & flagMask) || (to->attr & attrMask))
            continue;
        if (out)
            out[found] = r->link[n];
        ++found;
    }
    return found;
}

int32_t tqMasuLinkListEx(int32_t space, int16_t* out, int32_t option) {
    if (s_linkHook && option) {
        const int32_t n = s_linkHook(space, tqMasuAttrGet(space), out, option);
        // A list holds at most five links, whatever the hook answers.
        if (n > 0)
            return n < TQ_MASU_LINK_MAX ? n : TQ_MASU_LINK_MAX;
    }
    return tqMasuLinkList(space, out);
}

int32_t tqMasuLinkFrom(int32_t space, int16_t* out, int32_t max) {
    int32_t found = 0;
    for (int k = 1; k < tqMasuNumGet(); ++k) {
        const tqMasuData* r = tqMasuGet(k);
        for (int n = 0; r && n < r->linkNum; ++n)
            if (r->link[n] == space) {
                if (out && found >= max)
                    return found;
                if (out)
                    out[found] = static_cast<int16_t>(k);
                ++found;
            }
    }
    return found;
}

int32_t tqMasuLinkByFlag(int32_t space, uint32_t bits) {
    return link_first(space, [&](const tqMasuData& r) { return (r.flag & bits) != 0; });
}
int32_t tqMasuLinkByFlagEq(int32_t space, uint32_t value, uint32_t mask) {
    return link_first(space, [&](const tqMasuData& r) { return (r.flag & mask) == value; });
}
int32_t tqMasuLinkByAttr(int32_t space, uint32_t bits) {
    return link_first(space, [&](const tqMasuData& r) { return (r.attr & bits) != 0; });
}
int32_t tqMasuLinkByAttrEq(int32_t space, uint32_t value, uint32_t mask) {
    return link_first(space, [&](const tqMasuData& r) { return (r.attr & mask) == value; });
}
int32_t tqMasuLinkByType(int32_t space, int32_t type) {
    return link_first(space, [&](const tqMasuData& r) { return r.type == type; });
}

int32_t tqMasuListByAttr(uint32_t bits, int16_t* out) {
    return list_all(out, [&](const tqMasuData& r) { return (r.attr & bits) != 0; });
}
int32_t tqMasuListByType(int32_t type, int16_t* out) {
    return list_all(out, [&](const tqMasuData& r) { return r.type == type; });
}
int32_t tqMasuListByFlag(uint32_t bits, int16_t* out) {
    return list_all(out, [&](const tqMasuData& r) { return (r.flag & bits) != 0; });
}
int32_t tqMasuListByFlagEq(uint32_t value, uint32_t mask, int16_t* out) {
    return list_all(out, [&](const tqMasuData& r) { return (r.flag & mask) == value; });
}
int32_t tqMasuListByAttrEq(uint32_t value, uint32_t mask, int16_t* out) {
    return list_all(out, [&](const tqMasuData& r) { return (r.attr & mask) == value; });
}

uint32_t tqMasuBitsPack(uint32_t value, uint32_t mask) {
    uint32_t out = 0;
    int at = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit)) {
            if (value & (1u << bit))
                out |= 1u << at;
            ++at;
        }
    return out;
}

uint32_t tqMasuBitsUnpack(uint32_t value, uint32_t mask) {
    uint32_t out = 0;
    int at = 0;
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit)) {
            if (value & (1u << at))
                out |= 1u << bit;
            ++at;
        }
    return out;
}
}
