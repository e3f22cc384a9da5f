// Orbit sparkles (family H): particles that travel over a sphere around a centre from one
// set of angles to another, shrinking and flashing as they go.
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/game/anm_native.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"

#include <cstring>

namespace {
constexpr int32_t kCount = 128;

// Particle words: frame w0, duration w1, centre vel, start angles base / w3 (as a float) /
// spin, end angles f[0..2], initial size f[3], radius f[4].
FxFamily* orbit(OMOBJECT* object) {
    return fx::rec<FxFamily>(object, tqFxOrbitObj);
}

float word_f(int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
} // namespace

extern "C" {
OMOBJECT* tqFxOrbitCreate(void) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_ORBIT, tqFxOrbitObj, sizeof(FxFamily), &slot);
    if (!o)
        return nullptr;
    auto* f = static_cast<FxFamily*>(o->data);
    f->slot = slot;
    f->anim = fx::anim_read(0xC0039);
    f->model = tqFxModelCreate(f->anim, kCount);
    FxSystem* s = tqFxModelSystemGet(f->model);
    if (!s)
        return o;
    Ky3DModelLayerSet(static_cast<int16_t>(f->model), 5);
    s->cellCount = 4;
    s->cells = static_cast<float(*)[8]>(
        tqMemAllocZeroH2(4 * sizeof(float[8]), Ky3DModel[f->model].tag));
    for (int k = 0; k < 4; ++k) {
        const float v0 = static_cast<float>(k) / 4.0f, v1 = static_cast<float>(k + 1) / 4.0f;
        const float c[8] = {0, v0, 1, v0, 1, v1, 0, v1};
        std::memcpy(s->cells[k], c, sizeof c);
    }
    s->blend = TQ_FX_BLEND_ADD;
    for (int32_t i = 0; i < s->count; ++i) {
        tqFxPaletteColor(s->particles[i].color, static_cast<int32_t>(tqRand(0x8000)));
        s->particles[i].size = 0.0f;
    }
    return o;
}

int32_t tqFxOrbitSpawn(OMOBJECT* object, const Vec3* centre, const Vec3* anglesFrom,
                       const Vec3* anglesTo, float radius, float size, int32_t duration) {
    FxFamily* f = orbit(object);
    FxSystem* s = f ? tqFxModelSystemGet(f->model) : nullptr;
    const int32_t i = fx::free_particle(s);
    if (i < 0)
        return -1;
    FxParticle& p = s->particles[i];
    p.w0 = 0;
    p.w1 = static_cast<int16_t>(duration);
    p.vel[0] = centre->x;
    p.vel[1] = centre->y;
    p.vel[2] = centre->z;
    p.base = anglesFrom->x;
    std::memcpy(&p.w3, &anglesFrom->y, sizeof p.w3);
    p.spin = anglesFrom->z;
    p.f[0] = anglesTo->x;
    p.f[1] = anglesTo->y;
    p.f[2] = anglesTo->z;
    p.f[3] = size;
    p.size = size;
    p.f[4] = radius;
    p.cell = static_cast<int16_t>(tqRand(4));
    p.color[3] = 0;
    p.pos[0] = centre->x;
    p.pos[1] = centre->y;
    p.pos[2] = centre->z;
    return i;
}

void tqFxOrbitPlace(OMOBJECT* object, const Vec3* pos, const Vec3* rot, Mtx34 matrix) {
    FxFamily* f = orbit(object);
    if (!f || f->model < 0)
        return;
    const auto id = static_cast<int16_t>(f->model);
    if (pos)
        Ky3DModelPosSetV(id, pos);
    if (rot)
        Ky3DModelRotSetV(id, rot);
    if (matrix)
        Ky3DModelMtxSet(id, matrix);
}

void tqFxOrbitObj(OMOBJECT* object) {
    auto* f = static_cast<FxFamily*>(object->data);
    if (fx::ending(TQ_FX_ORBIT, object, f->slot)) {
        fx::model_kill(f->model);
        f->model = -1;
        if (f->anim)
            KySprAnimKill(f->anim);
        f->anim = nullptr;
        fx::end(TQ_FX_ORBIT, object, f->slot);
        return;
    }
    FxSystem* s = tqFxModelSystemGet(f->model);
    if (!s)
        return;
    const float* table = tqSinTblGet();
    for (int32_t i = 0; i < s->count; ++i) {
        FxParticle& p = s->particles[i];
        if (p.size <= 0.0f)
            continue;
        ++p.w0;
        const float b = static_cast<float>(p.w0) / static_cast<float>(p.w1 > 0 ? p.w1 : 1);
        if (b >= 1.0f) {
            p.size = 0.0f;
            continue;
        }
        p.size = fx::cos_d(table, 90.0f * b) * p.f[3];
        const float polar = fx::angle_lerp(b, p.base, p.f[0]);
        const float azimuth = fx::angle_lerp(b, word_f(p.w3), p.f[1]);
        const float roll = fx::angle_lerp(b, p.spin, p.f[2]);
        const float r = p.f[4];
        float sp, cp, sa, ca;
        if (!table || !board_sin_cos_in(table, polar, &sp, &cp))
            board_sin_cos_d(polar, &sp, &cp);
        if (!table || !board_sin_cos_in(table, azimuth, &sa, &ca))
            board_sin_cos_d(azimuth, &sa, &ca);
        p.pos[0] = p.vel[0] + r * sp * sa;
        p.pos[1] = p.vel[1] + r * cp;
        p.pos[2] = p.vel[2] + r * sp * ca;
        p.rot[2] = roll;
        p.color[3] = fx::alpha(fx::sin_d(table, 180.0f * b) * 255.0f);
    }
}

void tqFxOrbitRelease(OMOBJECT* object) {
    if (orbit(object))
        fx::release(TQ_FX_ORBIT, object);
}
}
