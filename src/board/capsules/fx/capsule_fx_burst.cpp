// The burst family (sparkles that fly, fall, grow and shrink or swing while their life runs
// out) and the pulse family (flashes in three systems that grow, then fade as they widen).
#include "src/board/capsules/fx/capsule_fx_internal.h"

#include "src/board/board_math.h"
#include "src/game/anm_native.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/model.h"

#include <cstring>

namespace {
constexpr int32_t kBurstCount = 1024;
constexpr int32_t kPulseCount = 32;
constexpr uint8_t kPulseFlags = 0x4F;

// A float kept in an integer family word.
float word_f(int32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}
int32_t f_word(float f) {
    int32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

float frames_f(int32_t frames) {
    return static_cast<float>(frames > 0 ? frames : 1);
}

// Burst particle words: life in w3, life step in spin, gravity f[1], turn f[2].
struct Spark {
    Vec3 pos, vel;
    float size, lifeStep, gravity, spin;
    uint8_t colour[4];
};

int32_t spark_put(OMOBJECT* object, const Spark& k) {
    FxFamily* f = fx::rec<FxFamily>(object, tqFxBurstObj);
    FxSystem* s = f ? tqFxModelSystemGet(f->model) : nullptr;
    const int32_t i = fx::free_particle(s);
    if (i < 0)
        return -1;
    FxParticle& p = s->particles[i];
    p.w0 = p.w1 = 0;
    p.w2 = 0;
    p.pos[0] = k.pos.x;
    p.pos[1] = k.pos.y;
    p.pos[2] = k.pos.z;
    p.vel[0] = k.vel.x;
    p.vel[1] = k.vel.y;
    p.vel[2] = k.vel.z;
    p.base = p.size = k.size;
    p.w3 = f_word(1.0f);
    p.spin = k.lifeStep;
    p.f[1] = k.gravity;
    p.f[2] = k.spin;
    std::memcpy(p.color, k.colour, 4);
    p.rot[0] = p.rot[1] = 0.0f;
    p.rot[2] = 360.0f * fx::rnd();
    p.cell = 0;
    ++f->live;
    return i;
}

float life_step(int32_t frames) {
    return frames < 2 ? 1.0f : 1.0f / static_cast<float>(frames);
}

// The random part of SpawnRand and SpawnTint: position and the type's motion values.
Spark spark_rand(const Vec3* centre, int32_t frames, float size, float sx, float sy, float sz,
                 int32_t type) {
    Spark k{};
    k.pos.x = centre->x + sx * (fx::rnd() - 0.5f);
    k.pos.y = centre->y + sy * (fx::rnd() - 0.5f);
    k.pos.z = centre->z + sz * fx::rnd();
    if (type == 3 || type == 2) {
        k.spin = 0.02f * fx::rnd() + 0.05f;
        if (fx::rnd() < 0.5f)
            k.spin = -k.spin;
        if (type == 3)
            k.gravity = 0.08166666f;
        else
            k.vel.y = 0.2f * fx::rnd() + 1.0f;
    } else if (type == 1) {
        k.vel.y = -(0.2f * fx::rnd() + 1.0f);
    }
    k.size = size;
    k.lifeStep = life_step(frames);
    return k;
}

struct Pulse {
    int32_t model[3];
    int32_t live;
    int32_t slot;
    KYANM* anim[3];
};
static_assert(sizeof(Pulse) == 20 + 4 + 3 * sizeof(void*));

Pulse* pulse(OMOBJECT* object) {
    return fx::rec<Pulse>(object, tqFxPulseObj);
}

OMOBJECT* pulse_create(KYANM* const anims[3], const bool own) {
    int32_t slot = -1;
    OMOBJECT* o = fx::add(TQ_FX_PULSE, tqFxPulseObj, sizeof(Pulse), &slot);
    if (!o)
        return nullptr;
    auto* r = static_cast<Pulse*>(o->data);
    r->slot = slot;
    for (int k = 0; k < 3; ++k) {
        r->anim[k] = anims[k];
        if (anims[k] && !own)
            KySprAnimLock(anims[k]);
        r->model[k] = tqFxModelCreate(anims[k], kPulseCount);
        if (FxSystem* s = tqFxModelSystemGet(r->model[k])) {
            Ky3DModelLayerSet(static_cast<int16_t>(r->model[k]), 5);
            s->blend = TQ_FX_BLEND_ADD;
            s->flags = kPulseFlags;
        }
    }
    return o;
}
} // namespace

extern "C" {
OMOBJECT* tqFxBurstCreate(void) {
    return fx::single_create(TQ_FX_BURST, tqFxBurstObj, 0xC0029, nullptr, kBurstCount,
                             TQ_FX_BLEND_ADD, TQ_FX_WHOLE_TEX);
}

OMOBJECT* tqFxBurstCreate2(void) {
    return fx::single_create(TQ_FX_BURST, tqFxBurstObj, 0xC0035, nullptr, kBurstCount,
                             TQ_FX_BLEND_ADD, TQ_FX_WHOLE_TEX);
}

void tqFxBurstObj(OMOBJECT* object) {
    FxSystem* s = fx::single_frame(TQ_FX_BURST, object);
    if (!s)
        return;
    auto* f = static_cast<FxFamily*>(object->data);
    for (int32_t i = 0; i < s->count; ++i) {
        FxParticle& p = s->particles[i];
        if (p.size <= 0.0f)
            continue;
        for (int k = 0; k < 3; ++k)
            p.pos[k] += p.vel[k];
        if (p.f[1] != 0.0f)
            p.vel[1] -= p.f[1];
        float life = word_f(p.w3);
        switch (p.w0) {
        case 0:
            p.size = p.base * life;
            break;
        case 1: {
            const float e = static_cast<float>(p.w1) / 100.0f;
            p.size = life > e ? p.base * tqCosD((life - e) / (1.0f - e) * 90.0f)
                              : p.base * tqSinD(life / e * 90.0f);
            break;
        }
        case 2:
        case 3: {
            const auto counter = static_cast<int16_t>((p.w2 & 0xFFFF) + 1);
            p.w2 = static_cast<int32_t>((static_cast<uint32_t>(p.w2) & 0xFFFF0000u) |
                                        static_cast<uint16_t>(counter));
            const float period = static_cast<float>(p.w1 != 0 ? p.w1 : 1);
            const float a = static_cast<float>(counter) / period * 360.0f + (p.w0 == 3 ? 180.0f : 0.0f);
            p.pos[0] += tqSinD(a) * life * 10.0f;
            break;
        }
        default:
            break;
        }
        // A rule giving size 0 would free the slot without counting it down.
        if (p.size <= 0.0f)
            p.size = 1e-6f;
        life -= p.spin;
        p.w3 = f_word(life);
        p.rot[2] += p.f[2];
        if (life <= 0.0f) {
            p.cell = 0;
            p.w0 = 0;
            fx::particle_end(f, p);
        }
    }
}

void tqFxBurstRelease(OMOBJECT* object) {
    if (fx::rec<FxFamily>(object, tqFxBurstObj))
        fx::release(TQ_FX_BURST, object);
}

int32_t tqFxBurstSpawn(OMOBJECT* object, const Vec3* position, const Vec3* velocity,
                       int32_t frames, float size, float spin, float gravity,
                       const uint8_t* colour) {
    Spark k{};
    k.pos = *position;
    k.vel = velocity ? *velocity : Vec3{0, 0, 0};
    k.size = size;
    k.lifeStep = life_step(frames);
    k.gravity = gravity;
    k.spin = spin;
    if (colour)
        std::memcpy(k.colour, colour, 4);
    else
        std::memset(k.colour, 255, 4);
    return spark_put(object, k);
}

int32_t tqFxBurstSpawnRand(OMOBJECT* object, const Vec3* centre, int32_t frames, float size,
                           float spreadX, float spreadY, float spreadZ, int32_t type,
                           const uint8_t* colour) {
    if (!fx::rec<FxFamily>(object, tqFxBurstObj))
        return -1;
    Spark k = spark_rand(centre, frames, size, spreadX, spreadY, spreadZ, type);
    if (colour) {
        std::memcpy(k.colour, colour, 4);
    } else {
        k.colour[0] = k.colour[1] = k.colour[2] = fx::alpha(63.0f * fx::rnd() + 192.0f);
        k.colour[3] = fx::alpha(63.0f * fx::rnd() + 192.0f);
    }
    return spark_put(object, k);
}

int32_t tqFxBurstSpawnTint(OMOBJECT* object, const Vec3* centre, int32_t frames, float size,
                           float spreadX, float spreadY, float spreadZ, int32_t type) {
    if (!fx::rec<FxFamily>(object, tqFxBurstObj))
        return -1;
    Spark k = spark_rand(centre, frames, size, spreadX, spreadY, spreadZ, type);
    // The tints are the palette's colours.
    tqFxPaletteColor(k.colour, static_cast<int32_t>(tqRand(7)));
    k.colour[3] = fx::alpha(63.0f * fx::rnd() + 192.0f);
    return spark_put(object, k);
}

int32_t tqFxParticleModeSet(OMOBJECT* object, int32_t index, int32_t type, int32_t parameter) {
    FxSystem* s = fx::single_system(object, tqFxBurstObj);
    if (!s || index < 0 || index >= s->count)
        return 0;
    FxParticle& p = s->particles[index];
    p.w0 = static_cast<int16_t>(type);
    p.w1 = static_cast<int16_t>(parameter);
    p.w2 = static_cast<int32_t>(static_cast<uint32_t>(p.w2) & 0xFFFF0000u);
    return 1;
}

void tqFxBurstStar(OMOBJECT* object, const Vec3* position, const Vec3* rotation) {
    if (!fx::rec<FxFamily>(object, tqFxBurstObj))
        return;
    Mtx34 m;
    KyMtxRotXYZ(m, rotation ? rotation->x : 0.0f, rotation ? rotation->y : 0.0f,
                rotation ? rotation->z : 0.0f);
    for (int32_t i = 0; i < 16; ++i) {
        const float yaw = 45.0f * static_cast<float>(i) + 10.0f * (fx::rnd() - 0.5f);
        float pitch = 10.0f * fx::rnd();
        if (i % 2 == 0)
            pitch = -pitch;
        const float speed = 5.0f * (fx::rnd() + 0.5f);
        const Vec3 v = {tqCosD(pitch) * tqSinD(yaw) * speed, tqSinD(pitch) * speed,
                        tqCosD(pitch) * tqCosD(yaw) * speed};
        Spark k{};
        k.pos = *position;
        PSMTXMultVecSR(m, &v, &k.vel);
        k.size = 60.0f * (0.25f * fx::rnd() + 0.5f);
        k.lifeStep = 1.0f / frames_f(static_cast<int32_t>(100.0f * (0.3f * fx::rnd() + 0.5f)));
        k.gravity = 0.16333334f;
        k.colour[0] = k.colour[1] = 255;
        k.colour[2] = 0;
        k.colour[3] = 255;
        spark_put(object, k);
    }
}

OMOBJECT* tqFxPulseCreate(void) {
    KYANM* const a[3] = {fx::anim_read(0xC0031), fx::anim_read(0xC0032), fx::anim_read(0xC0033)};
    OMOBJECT* o = pulse_create(a, true);
    if (!o)
        for (KYANM* k : a)
            if (k)
                KySprAnimKill(k);
    return o;
}

OMOBJECT* tqFxPulseCreate2(void) {
    KYANM* const a[3] = {tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_31),
                         tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_38),
                         tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_38)};
    return pulse_create(a, false);
}

void tqFxPulseObj(OMOBJECT* object) {
    auto* r = static_cast<Pulse*>(object->data);
    if (fx::ending(TQ_FX_PULSE, object, r->slot)) {
        for (int k = 0; k < 3; ++k) {
            fx::model_kill(r->model[k]);
            r->model[k] = -1;
            if (r->anim[k])
                KySprAnimKill(r->anim[k]);
            r->anim[k] = nullptr;
        }
        fx::end(TQ_FX_PULSE, object, r->slot);
        return;
    }
    const float* table = tqSinTblGet();
    for (int k = 0; k < 3; ++k) {
        FxSystem* s = tqFxModelSystemGet(r->model[k]);
        if (!s)
            continue;
        s->spare = 0;
        int32_t live = 0;
        for (int32_t i = 0; i < s->count; ++i) {
            FxParticle& p = s->particles[i];
            if (p.size <= 0.0f)
                continue;
            ++live;
            ++p.w1;
            const float counter = static_cast<float>(p.w1);
            if (p.w0 == 0) {
                const float frames = p.base > 0.0f ? p.base : 1.0f;
                const float b = counter >= frames ? 1.0f : fx::sin_d(table, counter / frames * 90.0f);
                p.size = p.vel[2] * (p.vel[0] + (1.0f - p.vel[0]) * b);
                p.color[3] = fx::alpha(b * p.spin);
                if (b >= 1.0f) {
                    p.size = p.vel[2];
                    p.color[3] = fx::alpha(p.spin);
                    p.w0 = 1;
                    p.w1 = 0;
                }
            } else {
                const float fade = word_f(p.w3);
                const float frames = fade > 0.0f ? fade : 1.0f;
                const float b = counter >= frames ? 1.0f : fx::sin_d(table, counter / frames * 90.0f);
                p.size = p.vel[2] * (1.0f + (p.vel[1] - 1.0f) * b);
                p.color[3] = fx::alpha((1.0f - b) * p.spin);
                if (b >= 1.0f) {
                    p.size = 0.0f;
                    --r->live;
                    --live;
                }
            }
        }
        if (live > 0)
            Ky3DModelAttrReset(static_cast<int16_t>(r->model[k]), KY3D_ATTR_DISPOFF);
        else
            Ky3DModelAttrSet(static_cast<int16_t>(r->model[k]), KY3D_ATTR_DISPOFF);
    }
}

void tqFxPulseRelease(OMOBJECT* object) {
    if (pulse(object))
        fx::release(TQ_FX_PULSE, object);
}

int32_t tqFxPulseCountGet(OMOBJECT* object) {
    Pulse* r = pulse(object);
    return r && fx::slot_find(TQ_FX_PULSE, object) >= 0 ? r->live : 0;
}

int32_t tqFxPulseSpawn(OMOBJECT* object, const Vec3* position, const Vec3* rotation,
                       const Vec3* scales, int32_t growFrames, int32_t fadeFrames,
                       int32_t system, uint32_t colour) {
    Pulse* r = pulse(object);
    if (!r)
        return -1;
    FxSystem* s = tqFxModelSystemGet(r->model[((system % 3) + 3) % 3]);
    const int32_t i = fx::free_particle(s);
    if (i < 0)
        return -1;
    FxParticle& p = s->particles[i];
    p.w0 = p.w1 = 0;
    p.pos[0] = position->x;
    p.pos[1] = position->y;
    p.pos[2] = position->z;
    p.rot[0] = rotation ? rotation->x : 0.0f;
    p.rot[1] = rotation ? rotation->y : 0.0f;
    p.rot[2] = rotation ? rotation->z : 0.0f;
    p.vel[0] = scales->x;
    p.vel[1] = scales->y;
    p.vel[2] = scales->z;
    p.size = scales->z;
    p.base = static_cast<float>(growFrames);
    p.w3 = f_word(static_cast<float>(fadeFrames));
    p.spin = static_cast<float>(colour >> 24);
    for (int k = 0; k < 4; ++k)
        p.color[k] = static_cast<uint8_t>(colour >> (8 * k));
    p.cell = 0;
    ++r->live;
    return i;
}

int32_t tqFxPulseSpawnAt(OMOBJECT* object, const Vec3* position, const Vec3* rotation,
                         const Vec3* scales) {
    return tqFxPulseSpawn(object, position, rotation, scales, 1, 12, 2, 0xFF7FFFFFu);
}

void tqFxPulseAnimSet(OMOBJECT* object, int32_t system, uint32_t dataNum) {
    Pulse* r = pulse(object);
    if (!r)
        return;
    const int k = ((system % 3) + 3) % 3;
    KYANM* anim = fx::anim_read(dataNum);
    if (r->anim[k])
        KySprAnimKill(r->anim[k]);
    r->anim[k] = anim;
    if (FxSystem* s = tqFxModelSystemGet(r->model[k])) {
        if (s->anim)
            KySprAnimKill(s->anim);
        s->anim = anim;
        if (anim)
            KySprAnimLock(anim);
    }
}
}
