// Particle emitters: the table of emitter processes, the spawn on a sphere around the
// emitter into a cone around its axis, and the particle model's callback that moves,
// shrinks, recolours and retires what they spawned.
#include "src/game/scene3d/emitter.h"

#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/particles.h"
#include "src/game/scene3d/scene_state.h"

#include "src/game/random.h"

#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cmath>

namespace {
constexpr uint32_t kRecordTag = 0x10000000;
// Whole spawn attempts a frame; the rest of a larger rate is dropped.
constexpr int32_t kAttemptsMax = 65536;
constexpr float kFlicker[8] = {1.0f, 0.9f, 0.7f, 0.5f, 0.5f, 0.7f, 0.9f, 1.0f};

KYPROCESS* s_table[KY3D_EMITTER_MAX];

Ky3DEmitter* record_of(int32_t n) {
    if (n < 0 || n >= KY3D_EMITTER_MAX || !s_table[n])
        return nullptr;
    return static_cast<Ky3DEmitter*>(s_table[n]->user);
}

// A live emitter, or null with "Error: <op>: emitter <n> out of range".
Ky3DEmitter* live(const char* op, int32_t n) {
    Ky3DEmitter* e = record_of(n);
    if (!e)
        sdk_report_printf("Error: %s: emitter %d out of range\n", op, n);
    return e;
}

// The work of a live particle model, quietly null otherwise.
Ky3DParticleWork* work_of(int32_t model) {
    if (model < 0 || model >= KY3D_MODEL_MAX || !Ky3DModel)
        return nullptr;
    const KY3DMODEL& m = Ky3DModel[model];
    if (!m.vxm || !(m.attr & KY3D_ATTR_PARTICLE) || m.hook != Ky3DParticleDraw)
        return nullptr;
    return static_cast<Ky3DParticleWork*>(m.hookData);
}

bool paused(int32_t model) {
    return Ky3DPauseF && model >= 0 && model < KY3D_MODEL_MAX &&
           !(Ky3DModel[model].attr & KY3D_ATTR_PAUSE_MOVE);
}

// A KyRandMod bound from a double: 0 for nothing positive, saturated above.
uint32_t bound(double v) {
    if (!(v >= 1.0))
        return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

float random_part(uint32_t n) {
    return static_cast<float>(KyRandMod(n)) / 1000.0f;
}

double lower(double f) {
    return f == 0.1 ? 0.9 : 0.7;
}

// x x g plus a random part below x x f.
float vary(float x, double f) {
    float r = random_part(bound(static_cast<double>(x) * f * 1000.0));
    return static_cast<float>(static_cast<double>(x) * lower(f) + static_cast<double>(r));
}

// The same with a random part from the whole part of x alone.
float vary_whole(float x, double f) {
    double w = x >= 1.0f ? std::floor(static_cast<double>(x)) : 0.0;
    if (w > 4294967295.0)
        w = 4294967295.0;
    float r = random_part(bound(w * f * 1000.0));
    return static_cast<float>(static_cast<double>(x) * lower(f) + static_cast<double>(r));
}

Vec3 add(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 scale(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Unit length, or false (v untouched) for a zero vector.
bool normalize(Vec3* v) {
    float l2 = dot(*v, *v);
    if (!(l2 > 0.0f))
        return false;
    *v = scale(*v, 1.0f / std::sqrt(l2));
    return true;
}

struct SinCos {
    float s, c;
};
SinCos sincos_deg(float degrees) {
    double rad = static_cast<double>(degrees) * M_PI / 180.0;
    return {static_cast<float>(std::sin(rad)), static_cast<float>(std::cos(rad))};
}

// v turned by the angle about the unit axis n, right-handed.
Vec3 turn(Vec3 v, Vec3 n, float degrees) {
    SinCos t = sincos_deg(degrees);
    return add(add(scale(v, t.c), scale(n, (1.0f - t.c) * dot(n, v))), scale(cross(n, v), t.s));
}

int32_t color_sets(const Ky3DEmitterParam& p) {
    return p.colorNum < 1 ? 1 : p.colorNum > 4 ? 4 : p.colorNum;
}

void spawn(const Ky3DEmitter& e, Ky3DParticle& p, int32_t l, float step, float phase) {
    const Ky3DEmitterParam& P = *e.param;
    float s = (e.attr & KY3D_EMITTER_SIZE_10)   ? vary(P.size, 0.1)
              : (e.attr & KY3D_EMITTER_SIZE_30) ? vary(P.size, 0.3)
                                                : P.size;
    p.baseSize = p.size = s;

    float rad = P.radius;
    uint32_t span = bound(static_cast<double>(2.0f * rad));
    Vec3 o;
    o.x = static_cast<float>(KyRandMod(span)) - rad;
    o.y = static_cast<float>(KyRandMod(span)) - rad;
    o.z = static_cast<float>(KyRandMod(span)) - rad;
    if (normalize(&o))
        o = scale(o, rad);
    else
        o = {0.0f, 0.0f, 0.0f};
    p.pos = add(e.pos, o);

    Vec3 q = e.dir;
    if (!normalize(&q))
        q = {0.0f, 0.0f, 1.0f};
    float az, tilt;
    if (e.attr & KY3D_EMITTER_EVEN) {
        az = static_cast<float>(l) * step + phase;
        tilt = P.spread;
    } else {
        az = static_cast<float>(KyRandMod(360));
        tilt = P.spread != 0.0f ? static_cast<float>(KyRandMod(bound(std::trunc(P.spread)))) : 0.0f;
    }
    Vec3 u = {1.0f, 0.0f, 0.0f};
    if (!(q.x * q.x < 1e-6f && q.z * q.z < 1e-6f)) {
        Vec3 t = {q.x, q.y * q.y > 1e-6f ? 0.0f : 1.0f, q.z};
        u = cross(t, q);
        if (!normalize(&u))
            u = {1.0f, 0.0f, 0.0f};
    }
    Vec3 v = turn(u, q, az);
    Vec3 a = cross(v, q);
    Vec3 d = q;
    if (normalize(&a)) {
        d = turn(q, a, tilt);
        if (!normalize(&d))
            d = q;
    }
    float speed = (e.attr & KY3D_EMITTER_SPEED_10)   ? vary(P.speed, 0.1)
                  : (e.attr & KY3D_EMITTER_SPEED_30) ? vary(P.speed, 0.3)
                  : (e.attr & KY3D_EMITTER_SPEED_RAND)
                      ? random_part(bound(static_cast<double>(P.speed) * 1000.0))
                      : P.speed;
    p.vel = scale(d, speed);
    p.accel = P.gravity;
    p.damping = P.damping;
    int32_t k = (e.attr & KY3D_EMITTER_COLOR_FIXED)
                    ? e.colorSet
                    : static_cast<int32_t>(KyRandMod(static_cast<uint32_t>(color_sets(P))));
    k = k < 0 ? 0 : k > 3 ? 3 : k;
    p.colorSet = static_cast<float>(k);
    for (int c = 0; c < 4; ++c)
        p.color[c] = P.startColor[k][c];
    p.time = 0;
    p.emitterNo = e.emitterNo;
}

// One frame of an emitter: the frame's rate into the accumulator, then a spawn into the
// first free particles for every whole one.
void emit(Ky3DEmitter& e) {
    const Ky3DEmitterParam& P = *e.param;
    float rate = (e.attr & KY3D_EMITTER_RATE_10)   ? vary_whole(P.rate, 0.1)
                 : (e.attr & KY3D_EMITTER_RATE_30) ? vary_whole(P.rate, 0.3)
                                                   : P.rate;
    e.spawnAcc += rate;
    float step = P.rate != 0.0f ? 360.0f / P.rate : 0.0f;
    float phase = 0.0f;
    if (e.attr & KY3D_EMITTER_EVEN)
        phase = static_cast<float>(KyRandMod(bound(std::trunc(static_cast<double>(step))) * 100u) /
                                   100u);
    Ky3DParticleWork* w = work_of(e.modelId);
    int32_t cursor = 0, l = 0, attempts = 0;
    while (e.spawnAcc >= 1.0f && attempts < kAttemptsMax) {
        ++attempts;
        if (!(e.attr & KY3D_EMITTER_STOP)) {
            int32_t n = w ? w->particleNum : 0;
            while (cursor < n && w->particle[cursor].size != 0.0f)
                ++cursor;
            if (cursor < n)
                spawn(e, w->particle[cursor], l, step, phase);
            ++l;
        }
        e.spawnAcc -= 1.0f;
    }
    if (e.spawnAcc >= 1.0f)
        e.spawnAcc -= std::floor(e.spawnAcc);
}

int16_t make(int16_t model, const Ky3DEmitterParam* param, uint16_t priority) {
    int16_t n = -1;
    for (int16_t i = 0; i < KY3D_EMITTER_MAX && n < 0; ++i)
        if (!s_table[i])
            n = i;
    if (n < 0)
        return -1;
    auto* e =
        static_cast<Ky3DEmitter*>(KyMemDirectMallocNum(HEAP_HEAP, sizeof(Ky3DEmitter), kRecordTag));
    if (!e)
        return -1;
    KYPROCESS* proc = KyPrcCreate(Ky3DEmitterProc, priority, 0x1000, 0);
    if (!proc) {
        KyMemDirectFree(e);
        return -1;
    }
    *e = {};
    e->modelId = model;
    e->param = param;
    e->dir = {0.0f, 1.0f, 1.0f};
    e->attractPower = 1.0f;
    e->emitterNo = n;
    proc->user = e;
    s_table[n] = proc;
    return n;
}
} // namespace

extern "C" {
void Ky3DEmitterInit(void) {
    for (KYPROCESS*& p : s_table)
        p = nullptr;
}

int16_t Ky3DEmitterCreate(KYANM* anim, int16_t count, const Ky3DEmitterParam* param) {
    if (!param) {
        sdk_report_printf("Error: Ky3DEmitterCreate: no parameters\n");
        return -1;
    }
    bool room = false;
    for (KYPROCESS* p : s_table)
        room = room || !p;
    if (!room)
        return -1;
    int16_t model = Ky3DParticleCreate(anim, count);
    if (model < 0)
        return -1;
    int16_t n = make(model, param, 0);
    if (n < 0) {
        Ky3DModelKill(model);
        return -1;
    }
    Ky3DParticleWork* w = work_of(model);
    w->hook = Ky3DEmitterUpdate;
    w->emitterNo = n;
    for (int32_t i = 0; i < w->particleNum; ++i)
        w->particle[i].size = 0.0f;
    return n;
}

int16_t Ky3DEmitterLink(int16_t emitter, const Ky3DEmitterParam* param) {
    Ky3DEmitter* e = live("Ky3DEmitterLink", emitter);
    if (!e)
        return -1;
    if (!param) {
        sdk_report_printf("Error: Ky3DEmitterLink: no parameters\n");
        return -1;
    }
    return make(e->modelId, param, 100);
}

void Ky3DEmitterKill(int16_t emitter) {
    if (!Ky3DRangeCheck("Ky3DEmitterKill", "emitter", emitter, KY3D_EMITTER_MAX))
        return;
    Ky3DEmitter* e = record_of(emitter);
    if (!e)
        return;
    if (Ky3DParticleWork* w = work_of(e->modelId)) {
        for (int32_t i = 0; i < w->particleNum; ++i)
            if (w->particle[i].emitterNo == emitter)
                w->particle[i].size = 0.0f;
        bool shared = false;
        for (int16_t i = 0; i < KY3D_EMITTER_MAX; ++i)
            if (i != emitter && record_of(i) && record_of(i)->modelId == e->modelId)
                shared = true;
        if (!shared)
            Ky3DModelKill(e->modelId);
    }
    KyPrcTerminate(s_table[emitter]);
    s_table[emitter] = nullptr;
    KyMemDirectFree(e);
}

void Ky3DEmitterAllKill(void) {
    for (int16_t i = 0; i < KY3D_EMITTER_MAX; ++i)
        if (s_table[i])
            Ky3DEmitterKill(i);
}

Ky3DEmitter* Ky3DEmitterGet(int16_t emitter) {
    return live("Ky3DEmitterGet", emitter);
}

void Ky3DEmitterPosSet(int16_t emitter, float x, float y, float z) {
    if (Ky3DEmitter* e = live("Ky3DEmitterPosSet", emitter))
        e->pos = {x, y, z};
}

void Ky3DEmitterDirSet(int16_t emitter, float x, float y, float z) {
    if (Ky3DEmitter* e = live("Ky3DEmitterDirSet", emitter))
        e->dir = {x, y, z};
}

void Ky3DEmitterRotSet(int16_t emitter, float x, float y, float z) {
    if (Ky3DEmitter* e = live("Ky3DEmitterRotSet", emitter)) {
        Mtx34 m;
        KyMtxRotXYZ(m, x, y, z);
        e->dir = {m[0][2], m[1][2], m[2][2]};
    }
}

void Ky3DEmitterAttrSet(int16_t emitter, uint16_t bits) {
    if (Ky3DEmitter* e = live("Ky3DEmitterAttrSet", emitter))
        e->attr |= bits;
}

void Ky3DEmitterAttrReset(int16_t emitter, uint16_t bits) {
    if (Ky3DEmitter* e = live("Ky3DEmitterAttrReset", emitter))
        e->attr &= static_cast<uint16_t>(~bits);
}

int16_t Ky3DEmitterModelGet(int16_t emitter) {
    Ky3DEmitter* e = live("Ky3DEmitterModelGet", emitter);
    return e ? e->modelId : -1;
}

void Ky3DEmitterTimeSet(int16_t emitter, int16_t frames) {
    if (Ky3DEmitter* e = live("Ky3DEmitterTimeSet", emitter))
        e->timer = frames;
}

void Ky3DEmitterAttractSet(int16_t emitter, float x, float y, float z, float power) {
    if (Ky3DEmitter* e = live("Ky3DEmitterAttractSet", emitter)) {
        e->attractPos = {x, y, z};
        e->attractPower = power;
        e->attr |= KY3D_EMITTER_ATTRACT;
    }
}

void Ky3DEmitterColorSet(int16_t emitter, int16_t set) {
    Ky3DEmitter* e = live("Ky3DEmitterColorSet", emitter);
    if (!e || !Ky3DRangeCheck("Ky3DEmitterColorSet", "set", set, 4))
        return;
    e->colorSet = set;
    e->attr |= KY3D_EMITTER_COLOR_FIXED;
}

void Ky3DEmitterLayerSet(int16_t emitter, uint16_t layer) {
    if (Ky3DEmitter* e = live("Ky3DEmitterLayerSet", emitter))
        Ky3DModelLayerSet(e->modelId, layer);
}

void Ky3DEmitterProc(void) {
    auto* e = static_cast<Ky3DEmitter*>(KyPrcSelf()->user);
    for (;;) {
        while (paused(e->modelId))
            KyPrcYield();
        emit(*e);
        if (e->timer != 0 && --e->timer == 0)
            e->attr |= KY3D_EMITTER_STOP;
        KyPrcYield();
    }
}

void Ky3DEmitterUpdate(KY3DMODEL* model, Ky3DParticleWork* w, Mtx34) {
    if (Ky3DPauseF && !(model->attr & KY3D_ATTR_PAUSE_MOVE))
        return;
    for (int32_t i = 0; i < w->particleNum; ++i) {
        Ky3DParticle& p = w->particle[i];
        Ky3DEmitter* E = p.size != 0.0f ? record_of(p.emitterNo) : nullptr;
        if (!E)
            continue;
        const Ky3DEmitterParam& P = *E->param;
        float drawn =
            p.baseSize *
            ((E->attr & KY3D_EMITTER_FLICKER) ? kFlicker[(E->updateCount + i) & 7] : 1.0f);
        p.size = drawn;
        if (E->attr & KY3D_EMITTER_FREEZE)
            continue;
        p.pos = add(p.pos, add(p.vel, p.accel));
        p.vel = scale(p.vel, p.damping);
        p.accel = add(p.accel, P.gravity);
        if (E->attr & KY3D_EMITTER_ATTRACT) {
            Vec3 to = sub(E->attractPos, p.pos);
            Vec3 pull = to;
            if (normalize(&pull))
                p.accel = add(p.accel, scale(pull, E->attractPower));
            Vec3 next = add(p.vel, p.accel);
            if (dot(next, next) >= dot(to, to)) {
                p.size = 0.0f;
                continue;
            }
        }
        p.baseSize *= P.sizeRate;
        float c = p.colorSet;
        int32_t k = !(c > -32768.0f) ? -32768 : c > 32767.0f ? 32767 : static_cast<int32_t>(c);
        k = k < 0 ? 0 : k > 3 ? 3 : k;
        float t = P.life > 0 ? static_cast<float>(p.time) / static_cast<float>(P.life) : 1.0f;
        if (t > 1.0f)
            t = 1.0f;
        for (int ch = 0; ch < 4; ++ch) {
            float from = P.startColor[k][ch], to_c = P.endColor[k][ch];
            p.color[ch] = static_cast<uint8_t>(static_cast<int32_t>(from + (to_c - from) * t));
        }
        if (drawn < 0.01f || p.time >= P.life)
            p.size = 0.0f;
        ++p.time;
    }
    if (Ky3DEmitter* own = record_of(w->emitterNo))
        ++own->updateCount;
    DCStoreRangeNoSync(w->particle, static_cast<uint32_t>(sizeof(Ky3DParticle)) *
                                        static_cast<uint32_t>(w->particleNum));
}

int16_t Ky3DEffCreate(KYANM* anim, int16_t count, const Ky3DEmitterParam* param) {
    return Ky3DEmitterCreate(anim, count, param);
}
void Ky3DEffPosSet(int16_t emitter, float x, float y, float z) {
    Ky3DEmitterPosSet(emitter, x, y, z);
}
void Ky3DEffVecSet(int16_t emitter, float x, float y, float z) {
    Ky3DEmitterDirSet(emitter, x, y, z);
}
void Ky3DEffRotSet(int16_t emitter, float x, float y, float z) {
    Ky3DEmitterRotSet(emitter, x, y, z);
}
void Ky3DEffAttrSet(int16_t emitter, uint16_t bits) {
    Ky3DEmitterAttrSet(emitter, bits);
}
void Ky3DEffAttrReset(int16_t emitter, uint16_t bits) {
    Ky3DEmitterAttrReset(emitter, bits);
}
int16_t Ky3DEffModelGet(int16_t emitter) {
    return Ky3DEmitterModelGet(emitter);
}
}
