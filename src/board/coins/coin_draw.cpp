// The coin effect entries drawn: each entry of the hook's cameras shows its slot's named
// object at its own scale, rotation and position, with the slot model's opacity and, for
// the digits and signs, the motion frame of its style.
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/model.h"
#include "src/game/scene3d/draw.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"

#include "graphics/gx_front/mtx_columns.h"

#include <algorithm>

namespace {
constexpr float kStyleFrame[3] = {0.5f, 1.5f, 2.5f};

bool hidden(uint32_t flags, uint16_t mask, const tqCoinEff& c) {
    return !(flags & TQ_COIN_DISP) || !(flags & mask & TQ_COIN_CAMERA_MASK) ||
           !(c.opacity > 0.0f) || c.scale.x == 0.0f || c.scale.y == 0.0f || c.scale.z == 0.0f;
}

// Scale, then the rotations about x, y and z (each only when set), then the position.
void entry_mtx(const tqCoinEff& c, Mtx34 out) {
    PSMTXScale(out, c.scale.x, c.scale.y, c.scale.z);
    if (c.rot.x != 0.0f)
        tqMtxRotXD(out, c.rot.x);
    if (c.rot.y != 0.0f)
        tqMtxRotYD(out, c.rot.y);
    if (c.rot.z != 0.0f)
        tqMtxRotZD(out, c.rot.z);
    out[0][3] += c.pos.x;
    out[1][3] += c.pos.y;
    out[2][3] += c.pos.z;
}
} // namespace

extern "C" void tqCoinEffDraw(KY3DMODEL* model, Mtx34 mtx) {
    Ky3DDrawCacheReset();
    int32_t opacity[TQ_COIN_MODELS], style[TQ_COIN_MODELS];
    std::fill(opacity, opacity + TQ_COIN_MODELS, -1);
    std::fill(style, style + TQ_COIN_MODELS, -1);
    const uint16_t mask = model->camBit;
    MtxColumns view;
    mtx_columns(mtx, &view);
    // Each slot's model, object and engine model, looked up once rather than per entry.
    struct Slot {
        int16_t handle, id;
        VXMObject* obj;
    } slots[TQ_COIN_MODELS];
    for (int32_t s = 0; s < TQ_COIN_MODELS; ++s) {
        slots[s].handle = tqCoinModelGet(s);
        slots[s].obj = tqCoinModelObjGet(s);
        slots[s].id = tqModelIdGet(slots[s].handle);
    }
    // The slot the last entry drew: the next entry of that slot with nothing changed
    // reuses its set-up.
    int32_t lastSlot = -1;
    tqCoinPool** pools = tqCoinPoolTableGet();
    for (int32_t p = 0; p < TQ_COIN_POOLS; ++p) {
        const tqCoinPool* pool = pools[p];
        if (!pool || pool->used <= 0)
            continue;
        for (int32_t e = 0; e < TQ_COIN_POOL_ENTRIES; ++e) {
            const uint32_t flags = pool->flags[e];
            const tqCoinEff& c = pool->entry[e];
            if (hidden(flags, mask, c))
                continue;
            const int32_t slot = static_cast<int32_t>((flags & TQ_COIN_SLOT_MASK) >> TQ_COIN_SLOT_SHIFT);
            if (slot >= TQ_COIN_MODELS)
                continue;
            const int16_t handle = slots[slot].handle;
            VXMObject* obj = slots[slot].obj;
            if (handle < 0 || !obj)
                continue;
            Mtx34 local, m;
            entry_mtx(c, local);
            mtx_concat_columns(view, local, m);
            bool same = slot == lastSlot;
            const int32_t o = std::min(255, static_cast<int32_t>(c.opacity * 255.0f));
            if (o != opacity[slot]) {
                opacity[slot] = o;
                tqModelAlphaSet(handle, static_cast<uint8_t>(o));
                same = false;
            }
            const int16_t id = slots[slot].id;
            const int32_t st = pool->style[e] <= 2 ? pool->style[e] : 0;
            if (slot >= 2 && st != style[slot]) {
                style[slot] = st;
                Ky3DMotionExec(id, tqModelMotionSlotIdGet(handle, 0), kStyleFrame[st], 0);
                same = false;
            }
            if (same)
                Ky3DObjDrawMtxAgain(id, obj, m);
            else
                Ky3DObjDrawMtx(id, obj, m);
            lastSlot = slot;
        }
    }
}
