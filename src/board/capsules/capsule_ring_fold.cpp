// The ring's fold-away: the entries fly back into the player, the picked one rising to
// stand over the head at full size; the others go when it ends.
#include "src/board/capsules/capsule_ring.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/board/capsules/capsule.h"
#include "src/board/scene/model.h"

#include <cmath>

namespace {
constexpr int32_t kFoldFrames = 10;
constexpr float kSmall = 0.75f;

float sin_d(float deg) {
    return std::sin(deg * static_cast<float>(M_PI / 180.0));
}

void scale_set(int16_t model, float s) {
    tqModelScaleSet(model, s, s, s);
}
} // namespace

extern "C" {
void tqCapsuleRingFoldProc(void) {
    auto* f = static_cast<CapsuleRingFold*>(KyPrcSelf()->user);
    float scale0 = 1.0f, rot0 = 0.0f;
    for (int32_t i = 0; i < f->count; ++i)
        if (f->model[i] >= 0 && f->model[i] == f->picked) {
            Vec3 v{};
            tqModelScaleGet(f->model[i], &v);
            scale0 = v.x;
            tqModelRotGet(f->model[i], &v);
            rot0 = std::remainder(v.y, 360.0f);
        }
    for (int32_t k = 0; k < kFoldFrames; ++k) {
        const float e = 1.0f - static_cast<float>(k) / 9.0f;
        for (int32_t i = 0; i < f->count; ++i) {
            const int16_t m = f->model[i];
            if (m < 0)
                continue;
            const Vec3& s = f->start[i];
            const Vec3& t = f->target[i];
            tqModelPosSet(m, t.x + (s.x - t.x) * e, t.y + (s.y - t.y) * sin_d(90.0f * e),
                          t.z + (s.z - t.z) * e);
            if (m == f->picked) {
                scale_set(m, (scale0 - 1.0f) * e + 1.0f);
                Vec3 r{};
                tqModelRotGet(m, &r);
                tqModelRotSet(m, r.x, rot0 * e, r.z);
            } else {
                scale_set(m, kSmall * e);
            }
        }
        if (k + 1 < kFoldFrames)
            KyPrcYield();
    }
    KyPrcEnd();
}

void tqCapsuleRingFoldKill(void) {
    KYPROCESS* self = KyPrcSelf();
    auto* f = static_cast<CapsuleRingFold*>(self->user);
    if (!f)
        return;
    for (int32_t i = 0; i < f->count && i < TQ_RING_ENTRY_MAX; ++i)
        if (f->model[i] != -1 && f->model[i] != f->picked)
            tqCapsuleModelKill(f->model[i]);
    tq_ring_fold_clear(f->player, self);
    self->user = nullptr;
    KyMemDirectFree(f);
}
}
