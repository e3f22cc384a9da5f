// The two board-wide layers beside the effect objects: the screen dim, a black quad over
// the whole screen fading to an alpha and back, and the scatter of falling pieces.
#include "src/board/scene/eff.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/scene/drawing.h"
#include "src/board/scene/model.h"
#include "src/game/random.h"
#include "src/game/scene.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

#include <algorithm>

namespace {
constexpr uint16_t kDimPri = 32000, kGridPri = 257;
constexpr uint32_t kPieceModel = 0x50002;

const Vec3 kTint[6] = {{0.1f, 0.4f, 1.0f}, {0.2f, 1.0f, 0.1f}, {0.3f, 1.0f, 1.0f},
                       {1.0f, 0.2f, 0.1f}, {1.0f, 0.2f, 0.8f}, {1.0f, 8.0f, 0.3f}};

OMOBJECT* s_dim;
OMOBJECT* s_grid;

tqScreenDim* dim_of(OMOBJECT* o) {
    return o ? static_cast<tqScreenDim*>(o->data) : nullptr;
}
tqGridBurst* grid_of(OMOBJECT* o) {
    return o ? static_cast<tqGridBurst*>(o->data) : nullptr;
}

int16_t frames_of(int16_t n) {
    return n < 2 ? 1 : n;
}

void dim_func(OMOBJECT* o) {
    tqScreenDim* d = dim_of(o);
    if ((d->flags & TQ_DIM_KILL) || tqBoardClosing()) {
        Ky3DModelKill(d->model);
        if (s_dim == o)
            s_dim = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if (d->flags & TQ_DIM_HELD)
        return;
    d->color.a = static_cast<uint8_t>(
        std::clamp(static_cast<float>(d->color.a) + d->step, 0.0f, 255.0f));
    if (d->left > 0) {
        --d->left;
    } else if (d->step > 0.0f) {
        d->flags |= TQ_DIM_HELD;
        d->color.a = d->target;
    } else {
        d->flags |= TQ_DIM_KILL;
    }
}

void grid_kill(OMOBJECT* o) {
    tqGridBurst* g = grid_of(o);
    tqModelKill(g->piece);
    Ky3DModelKill(g->hook);
    if (g->pieces)
        KyMemDirectFree(g->pieces);
    g->pieces = nullptr;
    if (s_grid == o)
        s_grid = nullptr;
    omDelObj(tqBoardObjManGet(), o);
}

void grid_spawn(tqGridBurst* g) {
    int32_t n = g->level;
    for (int32_t i = 0; i < g->count && n > 0; ++i) {
        tqGridPiece& p = g->pieces[i];
        if (p.life != -1)
            continue;
        --n;
        p.life = static_cast<int16_t>(120 + tqRand(60));
        float a = 360.0f * KyRandF();
        p.pos = {g->centre.x + tqSinD(a) * g->radius, g->centre.y,
                 g->centre.z + tqCosD(a) * g->radius};
        float rx = KyRandF(), ry = KyRandF(), rz = KyRandF();
        p.vel = {(rx - 0.5f) * 2.0f, -6.533334f * ry, (rz - 0.5f) * 2.0f};
        float sx = KyRandF(), sy = KyRandF(), sz = KyRandF();
        p.spin = {(sx - 0.5f) * 20.0f + 8.0f, (sy - 0.5f) * 20.0f + 8.0f,
                  (sz - 0.5f) * 20.0f + 8.0f};
        p.rot = {0.0f, 0.0f, 0.0f};
        p.alpha = 255;
        p.tint = static_cast<uint8_t>(tqRand(6));
    }
}

void grid_func(OMOBJECT* o) {
    tqGridBurst* g = grid_of(o);
    if ((g->flags & TQ_GRID_KILL) || tqBoardClosing()) {
        grid_kill(o);
        return;
    }
    if (!(g->flags & TQ_GRID_ENDING)) {
        if (g->level <= 4 && ++g->timer > g->period) {
            g->timer = 0;
            g->level = static_cast<uint8_t>(std::min(5, g->level + 1));
        }
        grid_spawn(g);
    }
    int32_t live = 0;
    for (int32_t i = 0; i < g->count; ++i) {
        tqGridPiece& p = g->pieces[i];
        if (p.life == -1)
            continue;
        if (--p.life <= 0) {
            p.life = -1;
            continue;
        }
        ++live;
        p.pos = {p.pos.x + p.vel.x, p.pos.y + p.vel.y, p.pos.z + p.vel.z};
        p.rot = {p.rot.x + p.spin.x, p.rot.y + p.spin.y, p.rot.z + p.spin.z};
        if (p.life <= 16)
            p.alpha = static_cast<uint8_t>(std::max(0, p.alpha - 15));
    }
    if ((g->flags & TQ_GRID_ENDING) && live == 0)
        g->flags |= TQ_GRID_KILL;
}
} // namespace

void tq_eff_layers_forget(void) {
    s_dim = nullptr;
    s_grid = nullptr;
}

tqScreenDim* tqScreenDimGet(void) {
    return dim_of(s_dim);
}

tqGridBurst* tqGridBurstGet(void) {
    return grid_of(s_grid);
}

const Vec3* tqGridTintGet(int32_t tint) {
    return &kTint[tint < 0 || tint > 5 ? 0 : tint];
}

extern "C" {
void tqScreenDimStart(int16_t frames, int32_t alpha) {
    while (s_dim) {
        dim_of(s_dim)->flags |= TQ_DIM_KILL;
        KyPrcYield();
    }
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kDimPri, 0, 0, -1, dim_func);
    if (!o)
        return;
    omObjStatSet(o, 0xA0);
    auto* d = static_cast<tqScreenDim*>(tqMemAllocZero(sizeof(tqScreenDim)));
    o->data = d;
    int16_t n = frames_of(frames);
    d->color = {0, 0, 0, 0};
    d->target = static_cast<uint8_t>(alpha);
    d->left = n;
    d->step = static_cast<float>(d->target) / static_cast<float>(n);
    d->model = Ky3DHookFuncCreate(tqScreenDimDraw);
    if (d->model >= 0) {
        Ky3DModelCameraSet(d->model, 4);
        Ky3DModelLayerSet(d->model, 1);
        Ky3DModelUserPtrSet(d->model, d);
    }
    s_dim = o;
}

void tqScreenDimEnd(int16_t frames) {
    tqScreenDim* d = dim_of(s_dim);
    if (!d)
        return;
    int16_t n = frames_of(frames);
    d->left = n;
    d->step = -static_cast<float>(d->color.a) / static_cast<float>(n);
    d->flags &= static_cast<uint8_t>(~TQ_DIM_HELD);
}

int32_t tqScreenDimHeld(void) {
    tqScreenDim* d = dim_of(s_dim);
    return !d || (d->flags & TQ_DIM_HELD) ? 1 : 0;
}

int32_t tqScreenDimNone(void) {
    return s_dim ? 0 : 1;
}

void tqScreenDimCameraSet(uint16_t mask) {
    if (tqScreenDim* d = dim_of(s_dim); d && d->model >= 0)
        Ky3DModelCameraSet(d->model, mask);
}

void tqGridBurstCreate(float x, float y, float z, int16_t count, float radius) {
    if (s_grid) {
        tqGridBurstEnd();
        KyPrcSleepTicks(17);
    }
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kGridPri, 0, 0, -1, grid_func);
    if (!o)
        return;
    auto* g = static_cast<tqGridBurst*>(tqMemAllocZero(sizeof(tqGridBurst)));
    o->data = g;
    g->level = 1;
    g->period = 10;
    g->count = count > 0 ? count : 0;
    g->centre = {x, y, z};
    g->radius = radius;
    g->pieces = static_cast<tqGridPiece*>(
        tqMemAllocZero(static_cast<uint32_t>(std::max<int16_t>(g->count, 1)) * sizeof(tqGridPiece)));
    for (int32_t i = 0; i < g->count; ++i)
        g->pieces[i].life = -1;
    g->piece = tqModelCreate(tqDataNumMap(kPieceModel), nullptr, 0);
    tqModelLayerSet(g->piece, 5);
    tqModelDispSet(g->piece, 0);
    g->hook = Ky3DHookFuncCreate(tqGridBurstDraw);
    if (g->hook >= 0) {
        Ky3DModelLayerSet(g->hook, 5);
        Ky3DModelUserPtrSet(g->hook, g);
    }
    s_grid = o;
}

void tqGridBurstEnd(void) {
    tqGridBurst* g = grid_of(s_grid);
    if (!g)
        return;
    g->flags |= TQ_GRID_ENDING;
    for (int32_t i = 0; i < g->count; ++i)
        if (g->pieces[i].life > 16)
            g->pieces[i].life = 16;
}

void tqGridBurstKill(void) {
    if (tqGridBurst* g = grid_of(s_grid))
        g->flags |= TQ_GRID_KILL;
}
}
