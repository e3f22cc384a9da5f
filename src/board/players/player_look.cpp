// Clinging particles of the metal and electrified looks: each starts on a kept vertex of
// the player's largest mesh, moved toward the camera, grows and shrinks over its life.
#include "src/board/players/player_look.h"

#include "src/board/board_math.h"
#include "src/board/dice/dice.h"
#include "src/board/scene/camera.h"
#include "src/game/random.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/model.h"
#include "src/game/sprite.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

void particle_start(tqEffParticle& p, const tq_cling_style& s, const tq_cling_owner& o,
                    bool first) {
    int16_t vertex = 0;
    if (!tq_vertex_grid_pick(o.grid, o.cellNum, &vertex))
        return;
    p.reserved = vertex;
    for (int k = 0; k < 3; ++k)
        p.color[k] = static_cast<uint8_t>(s.rgb[k][0] + tqRand(s.rgb[k][1]));
    p.color[3] = static_cast<uint8_t>(s.alpha[0] + tqRand(s.alpha[1]));
    float r = KyRandF();
    p.v1 = s.sizeBase[0] + s.sizeBase[1] * r;
    p.v2 = s.spin ? 6.0f * KyRandF() - 3.0f : 0.0f;
    p.rot[2] = 360.0f * KyRandF();
    p.live = static_cast<int16_t>(s.life[0] + tqRand(static_cast<uint32_t>(s.life[1])));
    if (first && s.spin) { // the metal look opens with larger, longer sparkles
        p.v1 = 60.0f + 80.0f * KyRandF();
        p.live = static_cast<int16_t>(40 + tqRand(40));
    }
    p.bank = static_cast<int16_t>(tqRand(static_cast<uint32_t>(s.variants)));
    p.age = 0;
    p.visible = 1;
}
} // namespace

void tq_cling_run(tqEffWork* w, int32_t frame, const tq_cling_style& s,
                  const tq_cling_owner& o) {
    if (frame == 0) {
        for (int32_t i = 0; i < w->count; ++i) {
            tqEffParticle& p = w->particles[i];
            p.live = 0;
            p.size = 0.0f;
            p.color[3] = 0;
        }
        w->colorIn[0] = 10;
        w->colorIn[1] = 2;
        w->colorIn[2] = 8;
        w->colorIn[3] = 15;
        w->sort = -1;
        w->user1 = 1;
    }
    Mtx34 inv;
    tqCameraInvMtxGet(inv);
    const Vec3 eye = {inv[0][3], inv[1][3], inv[2][3]};
    const VXMObject* mesh = tq_vertex_grid_mesh(o.engineModel, o.mesh);
    const VXMConstData* cd = mesh ? Ky3DConstData(mesh) : nullptr;
    const float* verts =
        mesh && mesh->node.mesh.vertex ? static_cast<const float*>(mesh->node.mesh.vertex->data)
                                       : nullptr;
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        if (p.live == 0) {
            if (o.noStart || !verts || !cd)
                continue;
            particle_start(p, s, o, frame == 0);
            if (p.live == 0)
                continue;
        }
        ++p.age;
        float t = static_cast<float>(p.age) / static_cast<float>(p.live);
        p.size = (s.floor + (1.0f - s.floor) * std::sin(180.0f * t * kDeg)) * p.v1;
        p.rot[2] += p.v2;
        if (s.flicker && (p.age & 1)) {
            p.bank = static_cast<int16_t>(tqRand(static_cast<uint32_t>(s.variants)));
            if (tqRand(100) <= 24)
                p.rot[2] += 180.0f;
        }
        if (t > 0.8f)
            p.color[3] = static_cast<uint8_t>(p.color[3] * 0.9f);
        if (p.age >= p.live) {
            p.live = 0;
            p.size = 0.0f;
            p.color[3] = 0;
            p.visible = 0;
            continue;
        }
        if (t <= 0.6f && verts && cd) {
            const float* v = &verts[3 * p.reserved];
            Vec3 local = {v[0], v[1], v[2]}, world;
            MTXMultVec(cd->worldMtx, &local, &world);
            Vec3 d = {eye.x - world.x, eye.y - world.y, eye.z - world.z};
            float n = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            float k = n > 1e-4f ? s.toCamera / n : 0.0f;
            p.pos = {world.x + d.x * k, world.y + d.y * k, world.z + d.z * k};
        }
    }
}

int16_t tq_cling_create(uint32_t sheet, int16_t count, tqEffHook hook, uint8_t layer,
                        const void* owner) {
    if (count <= 0)
        return -1;
    KYANM* anim = tq_dice_anim_load(sheet);
    int16_t id = tqEffCreate(anim, count);
    if (id < 0) {
        if (anim)
            KySprAnimKill(anim);
        return -1;
    }
    tqEffHookSet(id, hook);
    Ky3DModelLayerSet(id, layer);
    if (tqEffWork* w = tqEffWorkGet(id))
        memcpy(w->user, &owner, sizeof owner);
    return id;
}

const void* tq_cling_owner_of(const tqEffWork* w) {
    const void* p = nullptr;
    memcpy(&p, w->user, sizeof p);
    return p;
}

int32_t tq_elec_spark_count(float height) {
    if (!(height > 0.0f))
        return 0;
    double n = std::trunc(static_cast<double>(height) / 150.0 * 21.0);
    const int32_t most = TQ_EFF_PARTICLE_MAX;
    return n > most ? most : static_cast<int32_t>(n);
}
