// Self-removing models: a watcher process kills the model once its main motion has
// played to its end.
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/block_allocator.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

namespace {
struct Watcher {
    int16_t model;
    uint32_t dataNum;
};

// Does the slot still hold the model the watcher was made for?
bool same_model(const Watcher& w) {
    const KY3DMODEL& m = Ky3DModel[w.model];
    VXMData* d = Ky3DModelVxm(&m);
    return d && KyMemDataNumGet(d) == w.dataNum;
}

int16_t watch(int16_t id) {
    if (id < 0)
        return -1;
    auto* w = static_cast<Watcher*>(KyMemDirectMallocNum(HEAP_HEAP, sizeof(Watcher), 0x10000000));
    if (!w)
        return id;
    KYPROCESS* p = KyPrcCreate(Ky3DModelAutoKillProc, 100, 0x1000, 0);
    if (!p) {
        KyMemDirectFree(w);
        return id;
    }
    Ky3DModelAttrSet(id, KY3D_ATTR_SELF_REMOVE);
    Ky3DModel[id].hookData = p;
    w->model = id;
    w->dataNum = KyMemDataNumGet(Ky3DModel[id].vxm);
    p->user = w;
    return id;
}
} // namespace

extern "C" {
int16_t Ky3DModelCreateAutoKill(void* image) {
    return watch(Ky3DModelCreate(image));
}

int16_t Ky3DModelDuplicateAutoKill(int16_t source) {
    return watch(Ky3DModelDuplicate(source));
}

void Ky3DModelAutoKillProc(void) {
    auto* w = static_cast<Watcher*>(KyPrcSelf()->user);
    while (w && same_model(*w)) {
        if (Ky3DMotionEndCheck(w->model)) {
            // The kill ends this process through Ky3DModelAutoKillEnd.
            Ky3DModelKill(w->model);
            for (;;)
                KyPrcYield();
        }
        KyPrcYield();
    }
    if (w)
        KyMemDirectFree(w);
    KyPrcSelf()->user = nullptr;
    KyPrcEnd();
}

void Ky3DModelAutoKillEnd(int16_t model) {
    if (model < 0 || model >= KY3D_MODEL_MAX || !Ky3DModel)
        return;
    KY3DMODEL& m = Ky3DModel[model];
    auto* p = static_cast<KYPROCESS*>(m.hookData);
    if (!(m.attr & KY3D_ATTR_SELF_REMOVE) || !p)
        return;
    if (p->user)
        KyMemDirectFree(p->user);
    p->user = nullptr;
    KyPrcTerminate(p);
    m.hookData = nullptr;
}
}
