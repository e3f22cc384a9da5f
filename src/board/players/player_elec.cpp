// The electrified look: the player's model flashes in its tint, then glows faintly with
// sparks and their white glow on its largest mesh until the electrified bit clears.
#include "src/board/host/host_scripts.h"
#include "src/board/players/player_look.h"

#include "src/board/board.h"
#include "src/board/events/events.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/vxm_data.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint16_t kElecBit = 0x10;
constexpr uint32_t kSpark = 0x5006B, kGlow = 0x5006C;
constexpr int32_t kPattern[4] = {1, 3, 2, 3};

const tq_cling_style kSparkStyle = {
    {{30, 40}, {90, 40}, {180, 40}}, {130, 58}, {30.0f, 60.0f}, {12, 12}, 4, 18.0f,
    false, true, 0.1f};

void elec_func(OMOBJECT* o);

tqElecWork* work_of(OMOBJECT* o) {
    if (!o || o->stat == OM_STAT_FREE || o->func != elec_func)
        return nullptr;
    return static_cast<tqElecWork*>(o->data);
}

int32_t player_of(const tqElecWork* w) {
    return (w->flags >> TQ_ELEC_PLAYER_SHIFT) & 3;
}

int16_t model_of(int32_t player) {
    return static_cast<int16_t>(tqPlayerModelGet(player));
}

void spark_hook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t frame) {
    auto* e = static_cast<const tqElecWork*>(tq_cling_owner_of(w));
    if (!e)
        return;
    tq_cling_owner o = e->owner;
    o.noStart = (e->flags & TQ_ELEC_ENDING) != 0;
    tq_cling_run(w, frame, kSparkStyle, o);
}

// The glow copies the sparks in white, a little more opaque.
void glow_hook(KY3DMODEL*, tqEffWork* w, Mtx34, int32_t) {
    auto* e = static_cast<const tqElecWork*>(tq_cling_owner_of(w));
    const tqEffWork* s = e ? tqEffWorkGet(e->eff[0]) : nullptr;
    if (!s)
        return;
    int32_t n = std::min<int32_t>(w->count, s->count);
    for (int32_t i = 0; i < n; ++i) {
        tqEffParticle& p = w->particles[i];
        p = s->particles[i];
        p.color[0] = p.color[1] = p.color[2] = 255;
        p.color[3] = static_cast<uint8_t>(std::min(255, static_cast<int32_t>(p.color[3] * 1.2f)));
    }
}

void sparks_create(tqElecWork* w) {
    tq_vertex_grid_free(w->grid);
    w->grid = tq_vertex_grid_build(w->owner.engineModel, &w->owner.mesh, &w->owner.cellNum);
    w->owner.grid = w->grid;
    const VXMObject* mesh = tq_vertex_grid_mesh(w->owner.engineModel, w->owner.mesh);
    float height = mesh ? mesh->node.mesh.bboxMax[1] - mesh->node.mesh.bboxMin[1] : 0.0f;
    auto count = static_cast<int16_t>(tq_elec_spark_count(height));
    // No sparks for a flat mesh: the flash alone shows the state.
    if (count <= 0 || w->owner.cellNum <= 0)
        return;
    w->eff[0] = tq_cling_create(kSpark, count, spark_hook, 3, w);
    w->eff[1] = tq_cling_create(kGlow, count, glow_hook, 3, w);
}

void sparks_show(tqElecWork* w, bool on) {
    for (int16_t e : w->eff)
        if (e >= 0) {
            if (on)
                Ky3DModelAttrReset(e, KY3D_ATTR_DISPOFF);
            else
                Ky3DModelAttrSet(e, KY3D_ATTR_DISPOFF);
        }
}

void elec_func(OMOBJECT* o) {
    tqElecWork* w = work_of(o);
    if (!w)
        return;
    int32_t p = player_of(w);
    int16_t m = model_of(p);
    if (tqBoardClosing())
        w->flags |= TQ_ELEC_END;
    if (!(GwPlayer[p].flag2 & kElecBit))
        w->flags |= TQ_ELEC_ENDING | TQ_ELEC_END;
    if (!(w->flags & TQ_ELEC_END)) {
        if (w->flags & TQ_ELEC_RESTART) {
            w->counter = 0;
            w->length = 24;
            w->flags &= static_cast<uint8_t>(~(TQ_ELEC_STEADY | TQ_ELEC_RESTART | TQ_ELEC_ENDING));
        }
        int32_t pattern = kPattern[(w->counter / 2) % 4];
        if (!(w->flags & TQ_ELEC_STEADY)) {
            tqModelFxTv02ParamSet(m, pattern, 1.0f, -1);
            if (w->counter >= w->length) {
                w->flags |= TQ_ELEC_STEADY;
                tqModelFxTv02ParamSet(m, 0, 0.0f, -1);
                if (w->eff[0] < 0)
                    sparks_create(w);
            }
            ++w->counter;
            sparks_show(w, false);
        } else {
            tqModelFxTv02ParamSet(m, pattern, 0.1f, -1);
            ++w->counter;
            sparks_show(w, tqPlayerDispGet(p) && (w->flags & TQ_ELEC_VISIBLE));
        }
        return;
    }
    if (tqPlayerWork[p].shockObj == o) {
        tqModelFxTv02Kill(m);
        for (int16_t& e : w->eff) {
            if (e >= 0)
                tqEffKill(e);
            e = -1;
        }
        tqPlayerWork[p].shockObj = nullptr;
    }
    tq_vertex_grid_free(w->grid);
    w->grid = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}
} // namespace

extern "C" {
void tqPlayerElecSet(int32_t player, int32_t on) {
    if (player < 0 || player > 3)
        return;
    if (!on) {
        GwPlayer[player].flag2 &= static_cast<uint16_t>(~kElecBit);
        return;
    }
    OMOBJECT* o = tqPlayerWork[player].shockObj;
    tqElecWork* w = work_of(o);
    int16_t m = model_of(player);
    if (w) {
        printf("[BOARD] player %d is already electrified\n", static_cast<int>(player));
        fflush(stdout);
    } else {
        o = omAddObj(tqBoardObjManGet(), 256, 2, 0, -1, elec_func);
        if (!o)
            return;
        omObjStatSet(o, OM_STAT_NOCOPY);
        w = static_cast<tqElecWork*>(tqMemAllocZero(sizeof(tqElecWork)));
        o->data = w;
        w->eff[0] = w->eff[1] = -1;
        o->model[0] = o->model[1] = -1;
        w->owner.engineModel = tqModelIdGet(m);
        tqPlayerWork[player].shockObj = o;
        tqModelFxTv02Create(m);
        tqModelFxTv02ParamSet(m, 1, 0.0f, -1);
    }
    GwPlayer[player].flag2 |= kElecBit;
    w->flags = static_cast<uint8_t>((player << TQ_ELEC_PLAYER_SHIFT) | TQ_ELEC_VISIBLE |
                                    TQ_ELEC_RESTART);
    w->counter = 0;
    w->length = 20;
}

void tqPlayerFxShowSet(int32_t player, int32_t on) {
    if (player < 0 || player > 3)
        return;
    if (tqMetalWork* m = tqPlayerWork[player].metalObj
                             ? static_cast<tqMetalWork*>(tqPlayerWork[player].metalObj->data)
                             : nullptr)
        m->flags = static_cast<uint8_t>(on ? m->flags | TQ_METAL_VISIBLE
                                           : m->flags & ~TQ_METAL_VISIBLE);
    if (tqElecWork* e = work_of(tqPlayerWork[player].shockObj))
        e->flags = static_cast<uint8_t>(on ? e->flags | TQ_ELEC_VISIBLE
                                           : e->flags & ~TQ_ELEC_VISIBLE);
}
}
