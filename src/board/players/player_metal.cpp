// The metal look: the player's model fades into its metal material with sparkles on its
// largest mesh, and fades back once the metal bit clears; the footsteps ring as metal.
#include "src/board/host/host_scripts.h"
#include "src/board/players/player_look.h"

#include "characters/character.h"
#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint16_t kMetalBit = 0x20;
constexpr uint32_t kSheet = 0x5006A;
constexpr int16_t kFade = 20;

const tq_cling_style kSparkle = {
    {{120, 120}, {120, 120}, {120, 120}}, {100, 48}, {30.0f, 60.0f}, {30, 30}, 2, 200.0f,
    true, false, 0.0f};

void metal_func(OMOBJECT* o);

tqMetalWork* work_of(OMOBJECT* o) {
    if (!o || o->stat == OM_STAT_FREE || o->func != metal_func)
        return nullptr;
    return static_cast<tqMetalWork*>(o->data);
}

int32_t player_of(const tqMetalWork* w) {
    return (w->flags >> TQ_METAL_PLAYER_SHIFT) & 3;
}

int16_t model_of(int32_t player) {
    return static_cast<int16_t>(tqPlayerModelGet(player));
}

void step_sound(int32_t player, uint8_t kind) {
    int32_t c = tqPlayerCharGet(player);
    if (c >= 0 && c < 14)
        CharStepSoundSet(static_cast<int16_t>(c), kind);
}

void sparkle_hook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    auto* m = static_cast<const tqMetalWork*>(tq_cling_owner_of(w));
    if (!m)
        return;
    tq_cling_owner o = m->owner;
    o.noStart = (m->flags & TQ_METAL_FADING) != 0;
    tq_cling_run(w, frame, kSparkle, o);
}

void metal_func(OMOBJECT* o) {
    tqMetalWork* w = work_of(o);
    if (!w)
        return;
    int32_t p = player_of(w);
    if (tqBoardClosing())
        w->flags |= TQ_METAL_END;
    if (!(w->flags & TQ_METAL_END)) {
        if (!(GwPlayer[p].flag2 & kMetalBit) && !(w->flags & TQ_METAL_FADING)) {
            w->flags |= TQ_METAL_FADING;
            w->counter = 0;
            w->length = kFade;
        }
        float t;
        if (w->flags & TQ_METAL_FADING) {
            ++w->counter;
            t = 1.0f - std::min(1.0f, static_cast<float>(w->counter) / w->length);
            tqModelFxTv01ParamSet(model_of(p), t);
            if (w->counter >= w->length)
                w->flags |= TQ_METAL_END;
        } else if (!(w->flags & TQ_METAL_SHOWN)) {
            ++w->counter;
            t = std::min(1.0f, static_cast<float>(w->counter) / w->length);
            tqModelFxTv01ParamSet(model_of(p), t);
            if (w->counter >= w->length)
                w->flags |= TQ_METAL_SHOWN;
        }
    }
    if (w->eff >= 0) {
        if (tqPlayerDispGet(p) && (w->flags & TQ_METAL_VISIBLE))
            Ky3DModelAttrReset(w->eff, KY3D_ATTR_DISPOFF);
        else
            Ky3DModelAttrSet(w->eff, KY3D_ATTR_DISPOFF);
    }
    if (!(w->flags & TQ_METAL_END))
        return;
    if (tqPlayerWork[p].metalObj == o) {
        tqModelFxTv01Kill(model_of(p));
        if (w->eff >= 0)
            tqEffKill(w->eff);
        tqPlayerWork[p].metalObj = nullptr;
    }
    w->eff = -1;
    tq_vertex_grid_free(w->grid);
    w->grid = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}
} // namespace

extern "C" void tqPlayerMetalSet(int32_t player, int32_t on) {
    if (player < 0 || player > 3)
        return;
    if (!on) {
        GwPlayer[player].flag2 &= static_cast<uint16_t>(~kMetalBit);
        step_sound(player, 0);
        return;
    }
    OMOBJECT* o = tqPlayerWork[player].metalObj;
    tqMetalWork* w = work_of(o);
    int16_t m = model_of(player);
    if (w) {
        printf("[BOARD] player %d is already metal\n", static_cast<int>(player));
        fflush(stdout);
    } else {
        o = omAddObj(tqBoardObjManGet(), 256, 1, 0, -1, metal_func);
        if (!o)
            return;
        omObjStatSet(o, OM_STAT_NOCOPY);
        w = static_cast<tqMetalWork*>(tqMemAllocZero(sizeof(tqMetalWork)));
        o->data = w;
        w->eff = -1;
        tqPlayerWork[player].metalObj = o;
        tqModelFxTv01Create(m);
        tqModelFxTv01ParamSet(m, 0.0f);
        uint32_t a = 0, b = 0;
        tqPlayerMetalColorGet(&a, &b);
        tqModelFxTv01ValueSet(m, a, b);
    }
    GwPlayer[player].flag2 |= kMetalBit;
    w->flags = static_cast<uint8_t>((w->flags & TQ_METAL_END) | (player << TQ_METAL_PLAYER_SHIFT) |
                                    TQ_METAL_VISIBLE);
    w->counter = 0;
    w->length = kFade;
    if (w->eff < 0) {
        w->owner.engineModel = tqModelIdGet(m);
        tq_vertex_grid_free(w->grid);
        w->grid = tq_vertex_grid_build(w->owner.engineModel, &w->owner.mesh, &w->owner.cellNum);
        w->owner.grid = w->grid;
        w->eff = tq_cling_create(kSheet, 5, sparkle_hook, 5, w);
        o->model[0] = w->eff;
    }
    step_sound(player, 6);
}
