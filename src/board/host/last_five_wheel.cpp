// The bonus wheel of the last five turns: ten outcomes drawn without putting back, never
// the same one twice running, shown on the wheel's face while it spins.
#include "src/board/host/last_five_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/model.h"
#include "src/game/objman.h"

namespace {
constexpr int8_t kOutcomes[TQ_WHEEL_ENTRIES] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3};
constexpr uint32_t kBase = 0x30000, kPiece = 0x30001, kFace = 0x30002;
OMOBJECT* s_wheel;

void wheel_func(OMOBJECT* o);

tqWheelWork* work_of(OMOBJECT* o) {
    if (!o || o->stat == OM_STAT_FREE || o->func != wheel_func)
        return nullptr;
    return static_cast<tqWheelWork*>(o->data);
}

void face_show(tqWheelWork* w) {
    tqModelMotionTimeSet(w->model[2], static_cast<float>(w->last) + 0.5f);
}

void wheel_func(OMOBJECT* o) {
    tqWheelWork* w = work_of(o);
    if (!w)
        return;
    if (tqBoardClosing() || (w->flags & TQ_WHEEL_REMOVE)) {
        for (int16_t& m : w->model) {
            tqModelKill(m);
            m = -1;
        }
        KyMemDirectFree(w->list);
        w->list = nullptr;
        if (s_wheel == o)
            s_wheel = nullptr;
        omDelObj(tqBoardObjManGet(), o);
        return;
    }
    if ((w->flags & TQ_WHEEL_SPIN) && !(w->flags & TQ_WHEEL_STOPPED)) {
        if (w->counter % 4 == 0) {
            tq_wheel_draw(w);
            face_show(w);
        }
        ++w->counter;
    }
}
} // namespace

int32_t tq_wheel_draw(tqWheelWork* w) {
    if (w->left <= 0)
        w->left = TQ_WHEEL_ENTRIES;
    auto pick = static_cast<int32_t>(tqRand(static_cast<uint32_t>(w->left)));
    for (int tries = 0; tries < 19 && w->list[pick] == w->last; ++tries)
        pick = static_cast<int32_t>(tqRand(static_cast<uint32_t>(w->left)));
    int32_t end = w->left - 1;
    int8_t v = w->list[pick];
    w->list[pick] = w->list[end];
    w->list[end] = v;
    w->left = static_cast<int8_t>(end);
    w->last = v;
    return v;
}

OMOBJECT* tq_wheel_create(const Vec3* at) {
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), 256, 3, 0, -1, wheel_func);
    if (!o)
        return nullptr;
    omObjStatSet(o, OM_STAT_NOCOPY);
    auto* w = static_cast<tqWheelWork*>(tqMemAllocZero(sizeof(tqWheelWork)));
    o->data = w;
    w->list = static_cast<int8_t*>(tqMemAllocZero(TQ_WHEEL_ENTRIES));
    for (int i = 0; i < TQ_WHEEL_ENTRIES; ++i)
        w->list[i] = kOutcomes[i];
    w->left = TQ_WHEEL_ENTRIES;
    w->last = -1;
    w->model[0] = tqModelCreate(kBase, nullptr, 0);
    w->model[1] = tqModelCreate(kPiece, nullptr, 0);
    w->model[2] = tqModelCreate(kFace, nullptr, 0);
    tqModelPosSetV(w->model[0], at);
    tqModelScaleSet(w->model[0], 2.0f, 2.0f, 2.0f);
    tqModelHookSet(w->model[0], "target", w->model[1]);
    tqModelDispSet(w->model[2], 0);
    tqModelMotionSet(w->model[2], 0, 0);
    tqModelMotionSpeedSet(w->model[2], 0.0f);
    for (int k = 0; k < 3; ++k)
        o->model[k] = w->model[k];
    for (int i = 0; i < 20; ++i)
        tq_wheel_draw(w);
    s_wheel = o;
    return o;
}

tqWheelWork* tq_wheel_get(void) {
    return work_of(s_wheel);
}

void tq_wheel_spin(void) {
    tqWheelWork* w = tq_wheel_get();
    if (!w)
        return;
    tqModelHookReset(w->model[0], "target");
    tqModelDispSet(w->model[1], 0);
    tqModelDispSet(w->model[2], 1);
    tqModelHookSet(w->model[0], "target", w->model[2]);
    w->flags |= TQ_WHEEL_FACE | TQ_WHEEL_SPIN;
    w->counter = 0;
}

void tq_wheel_stop(void) {
    if (tqWheelWork* w = tq_wheel_get())
        w->flags |= TQ_WHEEL_STOPPED;
}

void tq_wheel_disp(int32_t on) {
    tqWheelWork* w = tq_wheel_get();
    if (!w)
        return;
    tqModelDispSet(w->model[0], on);
    tqModelDispSet((w->flags & TQ_WHEEL_FACE) ? w->model[2] : w->model[1], on);
}

void tq_wheel_remove(void) {
    if (tqWheelWork* w = tq_wheel_get())
        w->flags |= TQ_WHEEL_REMOVE;
}
