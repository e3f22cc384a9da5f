// What the dice, swap, star-carry and ride processes share: their work record, random
// fractions, standard-library sines in degrees, the effect-model word and the objects
// that carry a private copy of the record.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "runtime/memory/process.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/screens/windows.h"
#include "src/game/objman.h"
#include "src/game/scene3d/ky_mtx.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace capsule_kinds {

enum : uint16_t { kFamilyObjPri = 0x8000 };
// The detach list's entries these processes fill.
enum { kDetachDrift = 0, kDetachFade = 1, kDetachBurst = 3, kDetachPulse = 4 };

inline CapsuleEffectWork* self_work() {
    return static_cast<CapsuleEffectWork*>(KyPrcSelf()->user);
}

// A fresh fraction in [0, 1).
inline float rnd() {
    return static_cast<float>(tqRand(0x10000000)) * (1.0f / 268435456.0f);
}

inline float rad(float degrees) {
    return degrees * static_cast<float>(M_PI / 180.0);
}
inline float sind(float degrees) {
    return std::sin(rad(degrees));
}
inline float cosd(float degrees) {
    return std::cos(rad(degrees));
}

// The flying model's id, the first s32 of the record's scratch.
inline int32_t effect_model_get(const CapsuleEffectWork* w) {
    int32_t m;
    memcpy(&m, w->scratch, sizeof m);
    return m;
}
inline void effect_model_set(CapsuleEffectWork* w, int32_t model) {
    memcpy(w->scratch, &model, sizeof model);
}

// An object (no models, no motions, group -1) whose data is a copy of the record, freed
// with the object; work word 0 is its done flag. Null when the table is full.
inline OMOBJECT* copy_obj_add(const CapsuleEffectWork* w, void (*func)(OMOBJECT*)) {
    OMOBJECT* o = omAddObj(tqBoardObjManGet(), kFamilyObjPri, 0, 0, -1, func);
    if (!o)
        return nullptr;
    auto* copy = static_cast<CapsuleEffectWork*>(tqMemAllocZero(sizeof(CapsuleEffectWork)));
    if (copy)
        *copy = *w;
    o->data = copy;
    o->work[0] = 0;
    o->work[1] = 0;
    return o;
}

// v turned by the rotation's angles (degrees, Rz Ry Rx).
inline Vec3 turned(const Vec3& v, float rx, float ry, float rz) {
    Mtx34 m;
    KyMtxRotXYZ(m, rx, ry, rz);
    return Vec3{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
                m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

inline void frames_wait(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        KyPrcYield();
}

// Opens a board window and waits for it to end.
inline void win_wait(int32_t layout, int32_t mes, int32_t frameType) {
    tqWinWait(tqWinOpen(layout, mes, frameType));
}

// The capsule-use presentation over the user, waited on until it has opened; one that
// could not start (its state already ended) is not waited for.
inline void show_open_wait(int32_t player, int32_t kind) {
    tqCapsuleUseShow(player, kind);
    for (int32_t s = tqCapsuleUseShowState(player); s >= 0 && s < 2;
         s = tqCapsuleUseShowState(player))
        KyPrcYield();
}
inline void show_end_wait(int32_t player) {
    while (tqCapsuleUseShowState(player) >= 0)
        KyPrcYield();
}

} // namespace capsule_kinds
