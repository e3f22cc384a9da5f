// The sparkle trails behind the jumping hosts: six groups of five particle emitters that
// follow a point and tint their particles with one of the colour rows.
#include "src/REL/mdseldll/mdsel.h"

#include "src/game/data.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/sprite.h"

#include <algorithm>
#include <cmath>

int16_t MdSelTrail[MDSEL_TRAIL_GROUPS][MDSEL_TRAIL_MODELS];

namespace {
const uint8_t kColor[7][3] = {{254, 77, 75},  {50, 127, 200}, {199, 175, 0},  {52, 192, 63},
                              {159, 93, 200}, {255, 114, 46}, {109, 207, 246}};
const int16_t kCount[MDSEL_TRAIL_MODELS] = {10, 10, 10, 10, 256};

// What an emitter adds its particles with.
struct Emitter {
    int16_t on;
    uint8_t rgb[3];
    Vec3 pos;
};
Emitter s_emit[MDSEL_TRAIL_GROUPS][MDSEL_TRAIL_MODELS];

float rnd(uint32_t n) {
    return static_cast<float>(KyRandMod(n));
}

void particle_add(Ky3DParticleWork* w, const Emitter& e) {
    for (int32_t i = 0; i < w->particleNum; ++i) {
        Ky3DParticle& p = w->particle[i];
        if (p.size > 0)
            continue;
        p.time = 0;
        p.baseSize = 30 + rnd(30); // the life in frames
        p.pos = {e.pos.x + 3 * rnd(100) - 150, e.pos.y, e.pos.z + 3 * rnd(100) - 150};
        p.vel = {0, 5 + rnd(10), 0};
        for (int c = 0; c < 3; ++c)
            p.color[c] = static_cast<uint8_t>(std::min<uint32_t>(255, e.rgb[c] + KyRandMod(32)));
        p.color[3] = 255;
        p.size = 100;
        return;
    }
}
} // namespace

extern "C" {
void MdSelTrailFunc(KY3DMODEL*, Ky3DParticleWork* w, Mtx34) {
    int16_t g = w->userNo / MDSEL_TRAIL_MODELS, k = w->userNo % MDSEL_TRAIL_MODELS;
    if (g < 0 || g >= MDSEL_TRAIL_GROUPS)
        return;
    const Emitter& e = s_emit[g][k];
    if (e.on)
        particle_add(w, e);
    for (int32_t i = 0; i < w->particleNum; ++i) {
        Ky3DParticle& p = w->particle[i];
        if (p.size <= 0)
            continue;
        if (++p.time >= p.baseSize) {
            p.size = 0;
            continue;
        }
        p.pos.y += p.vel.y;
        Vec3 d{rnd(200) - 100, -(50 + rnd(100)), rnd(200) - 100};
        float len = sqrtf(d.x * d.x + d.y * d.y + d.z * d.z);
        p.vel.y += d.y / len;
        p.size = 100 * (1 - p.time / p.baseSize);
        if (KyRandMod(5) == 0) {
            p.rot = rnd(360) * 3.14159265f / 180;
            p.color[3] = static_cast<uint8_t>(128 + KyRandMod(127));
        }
    }
}

void MdSelTrailCreate(void) {
    KYANM* anim[MDSEL_TRAIL_MODELS] = {};
    for (KYANM*& a : anim) {
        void* data = KyDataSelHeapReadNum(0x990025, OM_OVL_TAG, 2);
        a = data ? KySprAnimRead(data) : nullptr;
    }
    for (int g = 0; g < MDSEL_TRAIL_GROUPS; ++g)
        for (int k = 0; k < MDSEL_TRAIL_MODELS; ++k) {
            s_emit[g][k] = {};
            int16_t id = anim[k] ? Ky3DParticleCreate(anim[k], kCount[k]) : int16_t{-1};
            MdSelTrail[g][k] = id;
            if (id < 0)
                continue;
            Ky3DModelCameraSet(id, 1);
            Ky3DModelPosSet(id, 0, 0, 0);
            Ky3DModelScaleSet(id, 1, 1, 1);
            Ky3DModelAttrSet(id, KY3D_ATTR_DISPOFF);
            Ky3DModelLayerSet(id, 2);
            Ky3DParticleHookSet(id, MdSelTrailFunc);
            Ky3DParticleFlagSet(id, 1);
            if (Ky3DParticleWork* w = Ky3DParticleWorkGet("MdSelTrailCreate", id))
                w->userNo = static_cast<int16_t>(g * MDSEL_TRAIL_MODELS + k);
        }
}

void MdSelTrailKill(void) {
    for (auto& group : MdSelTrail)
        for (int16_t& id : group) {
            if (id >= 0)
                Ky3DModelKill(id);
            id = -1;
        }
}

void MdSelTrailSet(int16_t group, const Vec3* pos, int16_t mode, int16_t color) {
    if (group < 0 || group >= MDSEL_TRAIL_GROUPS)
        return;
    for (int k = 0; k < MDSEL_TRAIL_MODELS; ++k) {
        Emitter& e = s_emit[group][k];
        int16_t id = MdSelTrail[group][k];
        if (mode == 1) {
            e.on = 1;
            if (color >= 0 && color < 7)
                std::copy(kColor[color], kColor[color] + 3, e.rgb);
            if (pos)
                e.pos = *pos;
            if (id >= 0)
                Ky3DModelAttrReset(id, KY3D_ATTR_DISPOFF);
        } else if (mode == 0) {
            e.on = 0;
        } else if (id >= 0) {
            Ky3DModelAttrSet(id, KY3D_ATTR_DISPOFF);
        }
    }
}
}
