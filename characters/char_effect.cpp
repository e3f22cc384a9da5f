// The character effects: one particle model per effect type and active camera, the
// spawn that fills a free particle from a template, the per-frame particle update shared
// by every type, and the dust, trail, pop, orbit, spark, burst, ring and sparkle spawns.
#include "characters/char_internal.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/scene3d/particles.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <initializer_list>

namespace {
constexpr uint32_t kTag = 0x10000000;
constexpr double kDeg = 3.14159265358979323846 / 180.0;
constexpr int16_t kPlain = -1, kPop = 0, kOrbit = 1, kBurst = 2;

// Particle work words: user[0] the next-search index, user[1] the ready word.
constexpr int kNext = 0, kReady = 1;

const char* const kHead[CHAR_NUM] = {"root_head", "root_head", "root_hair1", "ske_head",
                                     "eff_head",  "hair1",     "eff_head",   "root_head",
                                     "root_head", "root_head", "root_head",  "root_head",
                                     "root_head", "root_head"};
const float kHeadHeight[CHAR_NUM] = {80, 80, 60, 75, 40, 60, 45, 90, 70, 75, 90, 75, 75, 75};

constexpr CharEffTemplate tmpl(uint32_t flags, uint8_t sr, uint8_t sg, uint8_t sb, uint8_t sa,
                               uint8_t er, uint8_t eg, uint8_t eb, uint8_t ea, Vec3 vel,
                               Vec3 damping, float gravity, float growth, float alpha,
                               float rate) {
    return {flags, {sr, sg, sb, sa}, {er, eg, eb, ea}, vel, damping, gravity, 0.0f, growth, alpha,
            rate};
}

Ky3DParticleWork* work_of(int16_t id) {
    if (id < 0 || id >= KY3D_MODEL_MAX || !Ky3DModel || !Ky3DModel[id].vxmPtr ||
        !(Ky3DModel[id].attr & KY3D_ATTR_PARTICLE))
        return nullptr;
    return static_cast<Ky3DParticleWork*>(Ky3DModel[id].hookData);
}

bool model_live(int32_t id) {
    return id >= 0 && id < KY3D_MODEL_MAX && Ky3DModel && Ky3DModel[id].vxmPtr;
}

// The particle j of a type's model for camera i, or null.
Ky3DParticle* particle_of(int type, int camera, int16_t j) {
    Ky3DParticleWork* w = work_of(charEffectModel[type][camera]);
    return w && j >= 0 && j < w->particleNum ? &w->particle[j] : nullptr;
}

uint8_t clamp_byte(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

float sind(double a) {
    return static_cast<float>(std::sin(a * kDeg));
}
float cosd(double a) {
    return static_cast<float>(std::cos(a * kDeg));
}

void plain_step(Ky3DParticle& p, const CharEffTemplate& e, int32_t i) {
    p.vel.x *= e.damping.x;
    p.vel.y *= e.damping.y;
    p.vel.z *= e.damping.z;
    p.pos.x += p.vel.x;
    p.pos.y += p.vel.y;
    p.pos.z += p.vel.z;
    p.vel.y += e.gravity;
    for (int c = 0; c < 3; ++c)
        p.color[c] = clamp_byte(static_cast<int32_t>(
            static_cast<float>(p.color[c]) +
            static_cast<float>(int32_t{e.end[c]} - int32_t{e.start[c]}) * e.colorRate));
    const int32_t alpha = static_cast<int32_t>(static_cast<float>(p.color[3]) + e.alphaStep);
    if (alpha <= 0) {
        p.color[3] = 0;
        p.size = 0.0f;
    } else {
        p.color[3] = clamp_byte(alpha);
        if (p.size != 0.0f) {
            p.size = p.baseSize;
            if ((e.flags & 1) && ((p.time + i) & 1) == 0)
                p.size *= 0.5f;
        }
        p.baseSize += e.growth;
        if (p.baseSize <= 0.01f)
            p.size = 0.0f;
    }
    ++p.time;
}

void pop_step(Ky3DParticle& p) {
    const int32_t md = static_cast<int32_t>(p.vel.x);
    // The model the pop rides on is gone: so is the pop.
    if (!model_live(md)) {
        p.size = 0.0f;
        return;
    }
    const KY3DMODEL& m = Ky3DModel[md];
    const float s = m.scale.x, h = p.vel.y;
    float f = 1.0071068f;
    if (p.time <= 7) {
        p.size = (sind((p.time + 1) * 10 + 40) + 0.3f) * 50.0f * s;
        p.color[3] = 255;
        f = sind((p.time + 1) * 15) + 0.3f;
    }
    p.pos.x = m.pos.x + p.accel.x * f * s;
    p.pos.y = m.pos.y + (h * s + p.accel.y * f * s);
    p.pos.z = m.pos.z + p.accel.z * f * s;
    if (p.time >= 21) {
        p.color[3] = static_cast<uint8_t>(p.color[3] - 32);
        p.size -= 8.0f * s;
        if (p.size < 0.0f)
            p.size = 0.0f;
    }
    ++p.time;
}

void orbit_step(Ky3DParticle& p) {
    const int32_t ch = static_cast<int32_t>(p.vel.x);
    // The character the orbit circles has lost its model: the particle goes.
    if (!char_valid(ch) || !model_live(charWork[ch].model)) {
        p.size = 0.0f;
        return;
    }
    CharWork& w = charWork[ch];
    const KY3DMODEL& m = Ky3DModel[w.model];
    const float sx = m.scale.x, sy = m.scale.y, sz = m.scale.z, o = p.vel.y;
    if (p.time <= 19 && p.size < 40.0f * sx)
        p.size += 4.0f * sx;
    p.color[3] = 255;
    const int32_t t = (p.time * 5) % 360;
    Vec3 head{0, 0, 0};
    ObjPosVecGet(w.model, kHead[ch], &head);
    p.pos.x = head.x + sind(o + t) * 40.0f * sx;
    p.pos.y = head.y + sy * kHeadHeight[ch];
    p.pos.z = head.z + cosd(o + t) * 40.0f * sz;
    ++p.time;
    if (p.time >= 143)
        p.time = 72;
    if (p.time >= 31 && w.mainFile != 21 && w.mainFile != 22 && w.mainFile != 118) {
        p.size -= 8.0f * sx;
        if (p.size < 0.0f) {
            p.size = 0.0f;
            w.flags &= ~CHAR_FLAG_ORBIT;
            if (o == 0.0f)
                CharVoicePlay(static_cast<int16_t>(ch), 201, 0);
        }
    }
}

void burst_step(Ky3DParticle& p) {
    float a = static_cast<float>(p.time) * 3.75f + 20.0f;
    if (a > 90.0f)
        a = 90.0f;
    const float k = sind(a);
    p.pos.x = p.accel.x + p.vel.x * k;
    p.pos.y = p.accel.y + p.vel.y * k;
    p.pos.z = p.accel.z + p.vel.z * k;
    p.size *= p.damping;
    p.damping = p.damping - 0.01f < 1.0f ? 1.0f : p.damping - 0.01f;
    if (p.time >= 9) {
        if (p.color[3] > 7) {
            p.color[3] = static_cast<uint8_t>(p.color[3] - 8);
        } else {
            p.color[3] = 0;
            p.size = 0.0f;
        }
    }
    ++p.time;
}

// A burst particle of camera bit b set to mode 2.
void burst_set(Ky3DParticle* p, Vec3 end, const float* origin, float spin, uint8_t alpha) {
    if (!p)
        return;
    p->emitterNo = kBurst;
    p->vel = end;
    p->accel = {origin[0], origin[1], origin[2]};
    p->damping = 1.15f;
    p->colorSet = spin;
    p->color[3] = alpha;
}

float burst_spin(float s) {
    return static_cast<float>(static_cast<int32_t>(KyRandMod(20)) - 10) * 0.1f * s;
}

uint8_t burst_alpha() {
    return static_cast<uint8_t>((KyRandMod(3) * 16) ^ 255);
}

int16_t spawn_scaled(uint16_t type, uint16_t mask, float x, float y, float z, float size,
                     CharEffTemplate* t, float s) {
    CharEffTemplate copy;
    CharEffTemplate* use = char_tmpl_scaled(t, s, &copy, &size);
    return CharEffectSpawn(type, mask, x, y, z, size, use);
}

// Spawns of a model: its position, scale and camera mask; nothing for a dead model.
void model_spawn(uint16_t type, int16_t md, float x, float y, float z, float size,
                 CharEffTemplate* t) {
    if (!model_live(md))
        return;
    const KY3DMODEL& m = Ky3DModel[md];
    spawn_scaled(type, m.camBit, x, y, z, size, t, m.scale.x);
}

Vec3 rotate(const Mtx34 r, Vec3 v) {
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
            r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

Vec3 unit(Vec3 v) {
    Vec3 out{0, 0, 0};
    if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f)
        PSVECNormalize(&v, &out);
    return out;
}

// Twelve dust-ring particles around a point: radius, alpha step, size and gravity drawn
// in that order for each.
void dust_ring12(const KY3DMODEL& m, const float* pos, CharEffTemplate* t, float rise,
                 uint32_t size_base) {
    const float s = m.scale.x;
    for (int a = 0; a < 360; a += 30) {
        const float r = s * static_cast<float>(KyRandMod(6) + 6);
        t->vel = {sind(a) * r, 0, cosd(a) * r};
        t->alphaStep = static_cast<float>(-8 - static_cast<int32_t>(KyRandMod(4)));
        const float size = s * static_cast<float>(KyRandMod(20) + size_base);
        t->gravity = static_cast<float>(KyRandMod(20)) * 0.01f;
        CharEffectSpawn(8, m.camBit, pos[0] + s * sind(a) * 20.0f, pos[1] + s * rise,
                        pos[2] + s * cosd(a) * 20.0f, size, t);
    }
}

void sparkle(int16_t ch, const char* object, float reach, bool ring) {
    if (!char_present(ch))
        return;
    const CharWork& w = charWork[ch];
    const KY3DMODEL& m = Ky3DModel[w.model];
    bool ours = false;
    for (int16_t id : w.motion)
        ours = ours || (id >= 0 && id == m.motId);
    if (!ours)
        return;
    Mtx34 obj, r;
    ObjPosGet(w.model, object, obj);
    KyMtxRotXYZ(r, m.rot.x, m.rot.y, m.rot.z);
    const float q[3] = {obj[0][3] + r[0][2] * reach, obj[1][3] + r[1][2] * reach,
                        obj[2][3] + r[2][2] * reach};
    const float rot[3] = {m.rot.x, m.rot.y, m.rot.z};
    if (ring)
        CharSparkleRing(m.camBit, q, rot);
    else
        CharSparkleSpiral(m.camBit, q, rot);
}
} // namespace

CharEffTemplate* char_tmpl_scaled(CharEffTemplate* t, float s, CharEffTemplate* copy,
                                  float* size) {
    if (s == 1.0f)
        return t;
    *copy = *t;
    copy->vel.x *= s;
    copy->vel.y *= s;
    copy->vel.z *= s;
    copy->growth *= s;
    if (size)
        *size *= s;
    return copy;
}

const char* char_head_object(int16_t ch) {
    return char_valid(ch) ? kHead[ch] : "";
}

extern "C" {
const CharEffectType charEffectType[CHAR_EFFECT_TYPES] = {
    {0x210007, 10, 0, {0x930018, 0x930019, 0}},
    {0x210002, 150, 1, {0x930001, 0x930002, 0x930023, 0x930018, 0x93001D, 0}},
    {0x210003, 70, 0, {0x930014, 0}},
    {0x210000, 300, 0, {0x93000A, 0}},
    {0x210001, 300, 1, {0}},
    {0x210005, 200, 1, {0x930005, 0}},
    {0x210008, 12, 0, {0x930015, 0x930016, 0x930076, 0}},
    {0x210009, 100, 1, {0x930022, 0x930023, 0}},
    {0x210004, 100, 0, {0x93000A, 0x930004, 0}},
};
int16_t charEffectModel[CHAR_EFFECT_TYPES][CHAR_CAMERAS];
CharEffTemplate* charEffectBuf[CHAR_EFFECT_TYPES];
uint16_t charEffectLayer;

CharEffTemplate charTmplDust =
    tmpl(0, 128, 128, 128, 255, 64, 32, 0, 255, {0, 2, 1}, {0.95f, 0.95f, 0.95f}, 0, 1, -5, 0.02f);
CharEffTemplate charTmplTrail =
    tmpl(0, 255, 64, 64, 128, 255, 64, 64, 128, {0, 0, 0}, {0, 0, 0}, 0, -5, 0, 0);
CharEffTemplate charTmplOrbit = tmpl(0, 255, 255, 255, 255, 255, 255, 255, 255, {0, 20, 0},
                                     {0.95f, 0.85f, 0.95f}, 0, 1, -5, 0);
CharEffTemplate charTmplBurst = tmpl(0, 255, 255, 255, 255, 64, 32, 0, 255, {0, 2, 1},
                                     {0.95f, 0.95f, 0.95f}, 0, 1, -5, 0.02f);
CharEffTemplate charTmplFlash = tmpl(1, 255, 255, 0, 255, 255, 255, 0, 255, {0, 2, 1},
                                     {0.95f, 1.0f, 0.95f}, -0.1f, -0.2f, -8, 0);
CharEffTemplate charTmplSparkRingA = tmpl(0, 255, 255, 0, 255, 255, 128, 0, 255, {0, 2, 1},
                                          {0.95f, 0.95f, 0.95f}, 0, -0.2f, -16, 0.05f);
CharEffTemplate charTmplSparkRingB =
    tmpl(0, 224, 255, 32, 255, 224, 255, 32, 255, {0, 2, 1}, {1, 1, 1}, 0, -0.2f, -12, 0.05f);
CharEffTemplate charTmplSpiralA = tmpl(0, 32, 32, 255, 255, 128, 255, 32, 255, {0, 2, 1},
                                       {0.95f, 0.95f, 0.95f}, 0, -0.2f, -16, 0.06f);
CharEffTemplate charTmplSpiralB =
    tmpl(0, 32, 224, 32, 255, 32, 224, 32, 255, {0, 2, 1}, {1, 1, 1}, 0, -0.2f, -12, 0.05f);
CharEffTemplate charTmplDustRing = tmpl(0, 255, 255, 255, 255, 255, 255, 255, 255, {0, 2, 1},
                                        {0.85f, 0.85f, 0.85f}, 0.2f, 1, -8, 0.02f);
CharEffTemplate charTmplDustRing2Out = tmpl(0, 255, 255, 255, 255, 255, 255, 255, 255, {0, 2, 1},
                                            {0.9f, 0.9f, 0.9f}, 0.2f, 1, -8, 0.02f);
CharEffTemplate charTmplDustRing2In = tmpl(0, 255, 255, 0, 255, 255, 255, 0, 255, {0, 0, 0},
                                           {0.9f, 0.9f, 0.9f}, -0.3f, -0.5f, -10, 0);
CharEffTemplate charTmplSpark = tmpl(0, 128, 255, 255, 255, 255, 255, 255, 255, {0, 2, 1},
                                     {0.85f, 0.85f, 0.85f}, -0.5f, -0.1f, -16, 0.02f);
CharEffTemplate charTmplBodyPuff =
    tmpl(0, 128, 32, 32, 255, 0, 0, 0, 255, {0, 10, 0}, {1.0f, 0.95f, 1.0f}, 0, 5, -13, 0.1f);
CharEffTemplate charTmplModelDustRing = tmpl(0, 255, 255, 0, 255, 255, 255, 0, 255, {0, 0, 0},
                                             {0.95f, 0.95f, 0.95f}, 0, -0.5f, -10, 0);

bool CharCameraActive(int32_t camera) {
    return camera >= 0 && camera < CHAR_CAMERAS && Ky3DCamera[camera].fov != -1.0f;
}

void CharEffectReset(void) {
    for (auto& row : charEffectModel)
        for (int16_t& id : row)
            id = -1;
    for (CharEffTemplate*& b : charEffectBuf)
        b = nullptr;
    charEffectLayer = 0;
}

void CharEffectAllKill(void) {
    for (auto& row : charEffectModel)
        for (int16_t& id : row) {
            if (id >= 0)
                Ky3DModelKill(id);
            id = -1;
        }
    charEffectLayer = 0;
    for (CharEffTemplate*& b : charEffectBuf) {
        if (b)
            KyMemDirectFree(b);
        b = nullptr;
    }
}

int32_t CharEffectCreateCount(uint8_t type) {
    if (type >= CHAR_EFFECT_TYPES)
        return 0;
    const CharEffectType& row = charEffectType[type];
    KYANM* anim = nullptr;
    bool read = false;
    int32_t made = 0;
    for (int i = 0; i < CHAR_CAMERAS; ++i) {
        if (!CharCameraActive(i))
            continue;
        int16_t& id = charEffectModel[type][i];
        if (id >= 0) {
            if (!anim)
                if (Ky3DParticleWork* w = work_of(id))
                    anim = w->anim;
            continue;
        }
        if (!anim) {
            void* data = KyDataSelHeapReadNum(row.anim, kTag, HEAP_MODEL);
            anim = data ? KySprAnimRead(data) : nullptr;
            if (!anim)
                break;
            read = true;
        }
        if (!charEffectBuf[type]) {
            charEffectBuf[type] = static_cast<CharEffTemplate*>(
                KyMemDirectMalloc(HEAP_HEAP, sizeof(CharEffTemplate) * uint32_t(row.particles)));
            if (!charEffectBuf[type])
                break;
        }
        const int16_t made_id = Ky3DParticleCreate(anim, row.particles);
        Ky3DParticleWork* w = work_of(made_id);
        if (!w)
            break;
        id = made_id;
        ++made;
        Ky3DModelLayerSet(id, charEffectLayer);
        if (type == 6)
            Ky3DParticleAnimBankSet(id, 0);
        Ky3DParticleHookSet(id, CharEffectParticleUpdate);
        Ky3DModelCameraSet(id, static_cast<uint16_t>(1u << i));
        Ky3DParticleAttrSet(id, row.attr);
        w->user[kNext] = 0;
        w->userData = charEffectBuf[type];
        w->user[kReady] = 1;
        for (int16_t j = 0; j < w->particleNum; ++j)
            w->particle[j].size = 0.0f;
    }
    // A fresh animation has no reference but the models'; one no model took goes.
    if (read && made == 0)
        KySprAnimKill(anim);
    return made;
}

void CharEffectCreate(uint8_t type) {
    CharEffectCreateCount(type);
}

int16_t CharEffectSpawn(uint16_t type, uint16_t mask, float x, float y, float z, float size,
                        CharEffTemplate* t) {
    if (type >= CHAR_EFFECT_TYPES || !t)
        return -1;
    CharEffectCreate(static_cast<uint8_t>(type));
    int16_t result = -1;
    for (int i = 0; i < CHAR_CAMERAS; ++i) {
        if (!(mask & (1u << i)) || !CharCameraActive(i))
            continue;
        Ky3DParticleWork* w = work_of(charEffectModel[type][i]);
        CharEffTemplate* buf = charEffectBuf[type];
        if (!w || !buf)
            return -1;
        const int32_t n = w->particleNum;
        int32_t from = static_cast<int32_t>(w->user[kNext]);
        if (from < 0 || from >= n)
            from = 0;
        int32_t j = -1;
        for (int32_t k = 0; k < n && j < 0; ++k) {
            const int32_t c = (from + k) % n;
            if (w->particle[c].size == 0.0f)
                j = c;
        }
        if (j < 0) {
            result = -1;
            continue;
        }
        buf[j] = *t;
        Ky3DParticle& p = w->particle[j];
        p.camBit = mask;
        p.pos = {x, y, z};
        p.vel = t->vel;
        for (int c = 0; c < 4; ++c)
            p.color[c] = t->start[c];
        p.baseSize = p.size = size;
        p.time = 0;
        p.emitterNo = kPlain;
        w->user[kNext] = static_cast<uint32_t>(j);
        result = static_cast<int16_t>(j);
    }
    return result;
}

void CharEffectParticleUpdate(KY3DMODEL*, Ky3DParticleWork* work, Mtx34) {
    if (!work || !work->particle)
        return;
    if (work->user[kReady] == 0)
        for (int32_t i = 0; i < work->particleNum; ++i)
            work->particle[i].size = 0.0f;
    const auto* buf = static_cast<const CharEffTemplate*>(work->userData);
    if (!buf)
        return;
    for (int32_t i = 0; i < work->particleNum; ++i) {
        Ky3DParticle& p = work->particle[i];
        if (p.size == 0.0f)
            continue;
        switch (p.emitterNo) {
        case kPlain:
            plain_step(p, buf[i], i);
            break;
        case kPop:
            pop_step(p);
            break;
        case kOrbit:
            orbit_step(p);
            break;
        case kBurst:
            burst_step(p);
            break;
        default:
            break;
        }
    }
}

void CharEffectLayerSet(uint16_t layer) {
    for (auto& row : charEffectModel)
        for (int16_t id : row)
            if (id >= 0)
                Ky3DModelLayerSet(id, layer);
    charEffectLayer = layer;
}

void CharDustSpawn(int16_t md, float x, float y, float z, float size) {
    model_spawn(1, md, x, y, z, size, &charTmplDust);
}

void CharTrailSpawn(int16_t md, float x, float y, float z, float size) {
    model_spawn(5, md, x, y, z, size, &charTmplTrail);
}

void CharBodyPuffSpawn(int16_t md, float x, float y, float z) {
    model_spawn(2, md, x, y, z, 20.0f, &charTmplBodyPuff);
}

void CharModelPopSpawn(int16_t md, float x, float y, float z, float h) {
    if (!model_live(md))
        return;
    const KY3DMODEL& m = Ky3DModel[md];
    const float s = m.scale.x;
    CharEffTemplate t = charTmplOrbit;
    t.vel.y = 20.0f * s;
    t.growth = s;
    for (int i = 0; i < CHAR_CAMERAS; ++i) {
        if (!(m.camBit & (1u << i)) || !CharCameraActive(i))
            continue;
        const int16_t j = CharEffectSpawn(0, static_cast<uint16_t>(1u << i), x, y, z, 20.0f * s, &t);
        if (j < 0)
            return;
        if (Ky3DParticle* p = particle_of(0, i, j)) {
            p->emitterNo = kPop;
            p->vel.x = static_cast<float>(md);
            p->vel.y = h;
            p->accel = {0, 100, 0};
        }
    }
}

void CharHeadPopSpawn(int16_t ch, float h) {
    if (!char_present(ch))
        return;
    const KY3DMODEL& m = Ky3DModel[charWork[ch].model];
    CharModelPopSpawn(charWork[ch].model, m.pos.x, m.pos.y + 100.0f, m.pos.z, h);
}

void CharOrbitStart(int16_t ch, int16_t md) {
    if (!char_valid(ch) || !model_live(md))
        return;
    const KY3DMODEL& m = Ky3DModel[md];
    const float s = m.scale.x;
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        for (int i = 0; i < CHAR_CAMERAS; ++i) {
            if (!(m.camBit & (1u << i)) || !CharCameraActive(i))
                continue;
            const int16_t j = spawn_scaled(6, static_cast<uint16_t>(1u << i), m.pos.x,
                                           m.pos.y + 100.0f * s, m.pos.z, 1.0f, &charTmplOrbit, s);
            if (j < 0)
                break;
            if (Ky3DParticle* p = particle_of(6, i, j)) {
                p->emitterNo = kOrbit;
                p->time = 0;
                p->vel.x = static_cast<float>(ch);
                p->vel.y = angle;
            }
        }
    }
}

void CharDustRing(int16_t ch, const float* pos) {
    if (char_present(ch) && pos)
        dust_ring12(Ky3DModel[charWork[ch].model], pos, &charTmplDustRing, 10.0f, 20);
}

void CharDustRingStep(int16_t ch, const float* pos) {
    CharDustRing(ch, pos);
    CharStepSoundPlay(ch, 185, 0);
}

void CharDustRing2(int16_t ch, const float* pos) {
    if (!char_present(ch) || !pos)
        return;
    const KY3DMODEL& m = Ky3DModel[charWork[ch].model];
    const float s = m.scale.x;
    dust_ring12(m, pos, &charTmplDustRing2Out, 15.0f, 30);
    for (int a = 0; a < 360; a += 45) {
        charTmplDustRing2In.vel = {s * sind(a) * 20.0f, 5.0f, s * cosd(a) * 20.0f};
        spawn_scaled(3, m.camBit, m.pos.x, m.pos.y + s * 10.0f, m.pos.z, 40.0f,
                     &charTmplDustRing2In, s);
    }
}

void CharSparkBurst(uint16_t mask, const float* pos, const float* dir, float s) {
    if (!pos || !dir)
        return;
    KyRandMod(180);
    KyRandMod(180);
    Vec3 d = unit({dir[0], dir[1], dir[2]});
    const float rx = static_cast<float>(static_cast<int32_t>(KyRandMod(90)) - 45);
    const float ry = static_cast<float>(static_cast<int32_t>(KyRandMod(90)) - 45);
    Mtx34 r;
    KyMtxRotXYZ(r, rx, ry, 0.0f);
    d = unit(rotate(r, d));
    charTmplSpark.vel = {d.x * 15.0f, d.y * 15.0f, d.z * 15.0f};
    const float ox = static_cast<float>(static_cast<int32_t>(KyRandMod(30)) - 15) * s;
    const float oy = static_cast<float>(static_cast<int32_t>(KyRandMod(20)) - 10) * s;
    const float oz = static_cast<float>(static_cast<int32_t>(KyRandMod(30)) - 15) * s;
    CharEffectSpawn(7, mask, pos[0] + ox, pos[1] + oy, pos[2] + oz, 8.0f * s, &charTmplSpark);
}

void CharHeadSparkBurst(int16_t ch, float rise, float slope) {
    if (!char_present(ch))
        return;
    const int16_t md = charWork[ch].model;
    const KY3DMODEL& m = Ky3DModel[md];
    Vec3 head{0, 0, 0};
    ObjPosVecGet(md, kHead[ch], &head);
    if (ch == 4)
        head.y -= 40.0f * m.scale.x;
    head.y += rise;
    const float at[3] = {head.x, head.y, head.z};
    const float dir[3] = {sind(m.rot.y + 180.0), slope, cosd(m.rot.y + 180.0)};
    CharSparkBurst(m.camBit, at, dir, m.scale.x);
}

void CharPuffRing(uint16_t mask, float s, const float* pos) {
    if (!pos)
        return;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 8; ++i) {
            const double a = 45.0 * i + (pass ? 22.5 : 0.0);
            const float k = pass ? 2.0f : 4.0f;
            charTmplDust.vel = {sind(a) * k * s, 0, cosd(a) * k * s};
            CharEffectSpawn(1, mask, pos[0], pos[1] * s, pos[2], 20.0f * s, &charTmplDust);
        }
}

void CharEffectBurst(uint16_t mask, const float* pos, float s) {
    if (!pos)
        return;
    for (int b = 0; b < CHAR_CAMERAS; ++b) {
        if (!(mask & (1u << b)))
            continue;
        const auto bit = static_cast<uint16_t>(1u << b);
        for (int i = 0; i < 8; ++i) {
            const int16_t j = CharEffectSpawn(2, bit, pos[0], pos[1], pos[2], 20.0f * s,
                                              &charTmplBurst);
            if (j < 0)
                break;
            const float a = 45.0f * static_cast<float>(i);
            const float spin = burst_spin(s);
            burst_set(particle_of(2, b, j), {sind(a) * 30.0f * s, cosd(a) * 30.0f * s, 0}, pos,
                      spin, burst_alpha());
        }
        for (int i = 0; i < 8; ++i) {
            const int16_t j = CharEffectSpawn(2, bit, pos[0], pos[1], pos[2], 10.0f * s,
                                              &charTmplBurst);
            if (j < 0)
                break;
            Vec3 end;
            end.x = static_cast<float>(static_cast<int32_t>(KyRandMod(100)) - 50) * s;
            end.y = static_cast<float>(static_cast<int32_t>(KyRandMod(100)) - 50) * s;
            end.z = static_cast<float>(static_cast<int32_t>(KyRandMod(100)) - 50) * s;
            const float spin = burst_spin(s);
            burst_set(particle_of(2, b, j), end, pos, spin, burst_alpha());
        }
        const int16_t j =
            CharEffectSpawn(2, bit, pos[0], pos[1], pos[2], 10.0f * s, &charTmplBurst);
        if (j < 0)
            return;
        burst_set(particle_of(2, b, j), {0, 0, 0}, pos, 0.0f, 255);
    }
}

void CharEffectBurstUnit(uint16_t mask, const float* pos) {
    CharEffectBurst(mask, pos, 1.0f);
}

int32_t CharFlashRing(uint16_t mask, const float* pos) {
    if (!pos)
        return -1;
    for (int i = 0; i < 16; ++i) {
        const double a = static_cast<int32_t>(i * 22.5);
        charTmplFlash.vel = {sind(a) * 5.0f,
                             static_cast<float>(static_cast<int32_t>(KyRandMod(100)) - 50) * 0.1f,
                             cosd(a) * 5.0f};
        if (CharEffectSpawn(4, mask, pos[0], pos[1], pos[2], 30.0f, &charTmplFlash) < 0)
            return -1;
    }
    return 16;
}

void CharHandSparkle(int16_t ch) {
    sparkle(ch, "test11_tex_we-itemhook-r", 20.0f, true);
}

void CharShoeSparkle(int16_t ch) {
    sparkle(ch, "test11_tex_we-ske_R_shoe1", 30.0f, false);
}

void CharSparkleRing(uint16_t mask, const float* q, const float* rot) {
    if (!q || !rot)
        return;
    Mtx34 r;
    KyMtxRotXYZ(r, rot[0], rot[1], rot[2]);
    const Vec3 u = {r[0][2], r[1][2], r[2][2]};
    for (int i = 0; i < 8; ++i) {
        const double a = 45.0 * i;
        const Vec3 v = rotate(r, unit({sind(a), cosd(a), 0}));
        charTmplSparkRingA.vel = {v.x * 10.0f, v.y * 10.0f, v.z * 10.0f};
        if (CharEffectSpawn(3, mask, q[0], q[1], q[2], 30.0f, &charTmplSparkRingA) < 0)
            return;
        const float k = static_cast<float>(KyRandMod(20)) * -0.1f - 3.0f;
        charTmplSparkRingB.vel = {v.x * 4.0f + u.x * k, v.y * 4.0f + u.y * k,
                                  v.z * 4.0f + u.z * k};
        if (CharEffectSpawn(5, mask, q[0], q[1], q[2], 20.0f, &charTmplSparkRingB) < 0)
            return;
    }
}

void CharSparkleSpiral(uint16_t mask, const float* q, const float* rot) {
    if (!q || !rot)
        return;
    Mtx34 r;
    KyMtxRotXYZ(r, rot[0], rot[1], rot[2]);
    const Vec3 u = unit({r[0][2], r[1][2], r[2][2]});
    for (int i = 0; i < 8; ++i) {
        const double a = 45.0 * i;
        const float c = cosd(a), s = sind(a);
        const Vec3 v = unit({u.x * u.y * (1 - c) - u.z * s, c * (1 - u.y * u.y) + u.y * u.y,
                             u.x * s + u.y * u.z * (1 - c)});
        charTmplSpiralA.vel = {v.x * 10.0f, v.y * 10.0f, v.z * 10.0f};
        if (CharEffectSpawn(3, mask, q[0], q[1], q[2], 20.0f, &charTmplSpiralA) < 0)
            return;
        const float k = static_cast<float>(KyRandMod(20)) * -0.1f - 2.0f;
        charTmplSpiralB.vel = {v.x * 2.0f + u.x * k, v.y * 2.0f + u.y * k, v.z * 2.0f + u.z * k};
        if (CharEffectSpawn(5, mask, q[0], q[1], q[2], 20.0f, &charTmplSpiralB) < 0)
            return;
    }
}
}
