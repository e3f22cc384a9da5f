// Stand-in for the dice and the board effect objects until they are built. An effect
// object is a hook model holding its record and particles; its draw shows nothing and
// runs the owner's hook once a draw while the scene runs.
#include "src/board/dice.h"
#include "src/board/eff.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/game/anm_native.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

namespace {
void eff_draw(KY3DMODEL* model, Mtx34 mtx) {
    auto* w = static_cast<tqEffWork*>(model->userWork);
    if (!w || Ky3DPauseF)
        return;
    if (w->hook)
        w->hook(model, w, mtx, w->frame);
    ++w->frame;
}
} // namespace

extern "C" {
void tqDiceInit(void) {}
void tqDiceKillAll(void) {}
void tqEffInit(void) {}
void tqEffExit(void) {}

int16_t tqEffCreate(KYANM* anim, int16_t count) {
    if (!anim || count < 1 || count > 16383)
        return -1;
    int16_t id = Ky3DHookFuncCreate(eff_draw);
    if (id < 0)
        return -1;
    Ky3DModelCameraSet(id, 1);
    uint32_t tag = Ky3DModel[id].tag;
    auto* w = static_cast<tqEffWork*>(tqMemAllocZeroH2(sizeof(tqEffWork), tag));
    w->model = id;
    w->count = count;
    w->stamp = -1;
    w->anim = anim;
    KySprAnimLock(anim);
    w->particles = static_cast<tqEffParticle*>(
        tqMemAllocZeroH2(static_cast<uint32_t>(sizeof(tqEffParticle) * count), tag));
    for (int16_t i = 0; i < count; ++i) {
        tqEffParticle& p = w->particles[i];
        p.camera = -1;
        p.color[0] = p.color[1] = p.color[2] = p.color[3] = 255;
        p.visible = 1;
    }
    Ky3DModelUserPtrSet(id, w);
    return id;
}

tqEffWork* tqEffWorkGet(int16_t id) {
    if (id < 0)
        return nullptr;
    KY3DMODEL* m = Ky3DModelLive("tqEffWorkGet", id);
    if (!m || !(m->attr & KY3D_ATTR_HOOKFUNC))
        return nullptr;
    return static_cast<tqEffWork*>(m->userWork);
}

void tqEffKill(int16_t id) {
    tqEffWork* w = tqEffWorkGet(id);
    if (!w)
        return;
    KySprAnimKill(w->anim);
    KyMemDirectFree(w->particles);
    KyMemDirectFree(w);
    Ky3DModel[id].userWork = nullptr;
    Ky3DModelKill(id);
}

void tqEffHookSet(int16_t id, tqEffHook hook) {
    if (tqEffWork* w = tqEffWorkGet(id))
        w->hook = hook;
}
void tqDiceHit(int32_t) {}
void tqDiceEffKill(int32_t) {}
// No dim layer is made; a dim asked for counts as reached at once.
void tqScreenDimStart(int16_t, int32_t) {}
void tqScreenDimEnd(int16_t) {}
int32_t tqScreenDimHeld(void) {
    return 1;
}
int32_t tqScreenDimNone(void) {
    return 1;
}
}
