// The fade family (particles that move, turn and fade along a quarter sine) and the sway
// family (flakes that swing sideways as they fall and fade).
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"

#include <cmath>
#include <cstring>

namespace {
FxParticle* spawn_into(OMOBJECT* object, OMOBJFUNC func, FxFamily** family) {
    FxFamily* f = fx::rec<FxFamily>(object, func);
    FxSystem* s = f ? tqFxModelSystemGet(f->model) : nullptr;
    const int32_t i = fx::free_particle(s);
    if (i < 0)
        return nullptr;
    *family = f;
    return &s->particles[i];
}

int32_t index_of(OMOBJECT* object, OMOBJFUNC func, const FxParticle* p) {
    return static_cast<int32_t>(p - fx::single_system(object, func)->particles);
}
} // namespace

extern "C" {
OMOBJECT* tqFxFadeCreate(void) {
    return fx::single_create(TQ_FX_FADE, tqFxFadeObj, 0, tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_35),
                             256, TQ_FX_BLEND_ALPHA, TQ_FX_WHOLE_TEX);
}

void tqFxFadeObj(OMOBJECT* object) {
    FxSystem* s = fx::single_frame(TQ_FX_FADE, object);
    if (!s)
        return;
    auto* f = static_cast<FxFamily*>(object->data);
    const float* table = tqSinTblGet();
    for (int32_t i = 0; i < s->count; ++i) {
        FxParticle& p = s->particles[i];
        if (p.size <= 0.0f)
            continue;
        for (int k = 0; k < 3; ++k)
            p.pos[k] += p.vel[k];
        p.rot[2] = fx::turn_add(p.rot[2], p.spin);
        if (p.rot[2] < 0.0f)
            p.rot[2] += 360.0f;
        const float ratio = p.w1 > 0 ? static_cast<float>(p.w0) / static_cast<float>(p.w1) : 0.0f;
        --p.w0;
        p.color[3] = fx::alpha(fx::sin_d(table, ratio * 90.0f) * p.base);
        if (p.w0 < 0)
            fx::particle_end(f, p);
    }
}

void tqFxFadeRelease(OMOBJECT* object) {
    if (fx::rec<FxFamily>(object, tqFxFadeObj))
        fx::release(TQ_FX_FADE, object);
}

int32_t tqFxFadeCountGet(OMOBJECT* object) {
    FxFamily* f = fx::rec<FxFamily>(object, tqFxFadeObj);
    return f && fx::slot_find(TQ_FX_FADE, object) >= 0 ? f->live : 0;
}

int32_t tqFxFadeSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity, float size,
                      float spin, int32_t frames, const uint8_t* colour) {
    FxFamily* f = nullptr;
    FxParticle* p = spawn_into(object, tqFxFadeObj, &f);
    if (!p)
        return -1;
    p->w0 = p->w1 = static_cast<int16_t>(frames);
    const uint8_t white[4] = {255, 255, 255, 255};
    if (!colour)
        colour = white;
    p->base = colour[3];
    p->spin = spin;
    p->size = size;
    p->rot[0] = p->rot[1] = 0.0f;
    p->rot[2] = 360.0f * fx::rnd();
    p->pos[0] = position->x;
    p->pos[1] = position->y;
    p->pos[2] = position->z;
    p->vel[0] = velocity->x;
    p->vel[1] = velocity->y;
    p->vel[2] = velocity->z;
    for (int k = 0; k < 4; ++k)
        p->color[k] = colour[k];
    p->cell = 0;
    ++f->live;
    return index_of(object, tqFxFadeObj, p);
}

OMOBJECT* tqFxSwayCreate(void) {
    return fx::single_create(TQ_FX_SWAY, tqFxSwayObj, 0xC0035, nullptr, 128, TQ_FX_BLEND_ALPHA,
                             TQ_FX_WHOLE_TEX);
}

// The fade step is kept as a float in the integer word after the fade.
void tqFxSwayObj(OMOBJECT* object) {
    FxSystem* s = fx::single_frame(TQ_FX_SWAY, object);
    if (!s)
        return;
    auto* f = static_cast<FxFamily*>(object->data);
    const float* table = tqSinTblGet();
    for (int32_t i = 0; i < s->count; ++i) {
        FxParticle& p = s->particles[i];
        if (p.size <= 0.0f)
            continue;
        p.w0 = static_cast<int16_t>(p.w0 >= 360 ? 1 : p.w0 + 1);
        p.pos[0] += fx::sin_d(table, 2.0f * static_cast<float>(p.w0)) * p.vel[0];
        p.pos[1] += p.vel[1];
        float step;
        static_assert(sizeof step == sizeof p.w3);
        std::memcpy(&step, &p.w3, sizeof step);
        p.base -= step;
        p.color[3] = fx::alpha(p.base * 255.0f);
        if (p.base < 0.0f)
            fx::particle_end(f, p);
    }
}

void tqFxSwayRelease(OMOBJECT* object) {
    if (fx::rec<FxFamily>(object, tqFxSwayObj))
        fx::release(TQ_FX_SWAY, object);
}

int32_t tqFxSwayCountGet(OMOBJECT* object) {
    FxFamily* f = fx::rec<FxFamily>(object, tqFxSwayObj);
    return f && fx::slot_find(TQ_FX_SWAY, object) >= 0 ? f->live : 0;
}

int32_t tqFxSwaySpawn(OMOBJECT* object, const Vec3* position, int32_t frames) {
    FxFamily* f = nullptr;
    FxParticle* p = spawn_into(object, tqFxSwayObj, &f);
    if (!p)
        return -1;
    p->vel[0] = 0.5f * (0.2f * fx::rnd() + 1.5f);
    p->vel[1] = -2.0f * (0.2f * fx::rnd() + 1.5f);
    p->vel[2] = 0.0f;
    p->base = 1.0f;
    const float step = 1.0f / static_cast<float>(frames > 0 ? frames : 1);
    std::memcpy(&p->w3, &step, sizeof step);
    p->w0 = static_cast<int16_t>(tqRand(360));
    p->size = 15.000001f * (0.25f * fx::rnd() + 1.0f);
    p->pos[0] = position->x;
    p->pos[1] = position->y;
    p->pos[2] = position->z;
    p->color[0] = p->color[1] = p->color[2] = p->color[3] = 255;
    ++f->live;
    return index_of(object, tqFxSwayObj, p);
}
}
