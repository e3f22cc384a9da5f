// One frame of all twelve capsule effect families full (each object's update, then the
// draw of every particle model and of the rays into the GX front end; the FIFO emptied
// between rounds, never decoded), against a plain loop in the same run writing the same
// vertex, colour and texture arrays over flat arrays.
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/coins/coins.h"
#include "src/game/game_main.h"
#include "src/game/objman.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/bench/best_time.h"
#include "tests/board/dice/dice_scene.h"

#include "graphics/gx_front/gx_fifo.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
constexpr int kLong = 30000; // frames: nothing ends while the rounds run
Mtx34 s_view;
std::vector<OMOBJECT*> s_objects;
std::vector<FxSystem*> s_systems;
int16_t s_ray = -1;

Vec3 rnd_point() {
    return {KyRandF() * 400 - 200, KyRandF() * 400, KyRandF() * 400 - 200};
}

void fill() {
    const Vec3 zero = {0, 0, 0};
    const uint8_t colour[4] = {200, 150, 100, 255};
    OMOBJECT* drift = tqFxDriftCreate();
    OMOBJECT* fade = tqFxFadeCreate();
    OMOBJECT* sway = tqFxSwayCreate();
    OMOBJECT* burst = tqFxBurstCreate();
    OMOBJECT* pulse = tqFxPulseCreate();
    OMOBJECT* trail = tqFxTrailCreate();
    OMOBJECT* ray = tqFxRayCreate(1.0f, 0.0f);
    OMOBJECT* orbit = tqFxOrbitCreate();
    OMOBJECT* drop = tqFxCoinDropCreate();
    OMOBJECT* fly = tqFxCoinFlyCreate();
    OMOBJECT* star = tqFxStarFlyCreate();
    OMOBJECT* toss = tqFxTossCreate();
    for (OMOBJECT* o : {drift, fade, sway, burst, pulse, trail, ray, orbit, drop, fly, star, toss})
        if (o)
            s_objects.push_back(o);
    for (int i = 0; i < 256; ++i) {
        const Vec3 p = rnd_point();
        tqFxDriftSpawn(drift, &p, &zero, 20, 1, 1e-6f, colour);
        tqFxFadeSpawn(fade, &p, &zero, 20, 1, kLong, colour);
    }
    for (int i = 0; i < 128; ++i) {
        const Vec3 p = rnd_point();
        tqFxSwaySpawn(sway, &p, kLong);
        tqFxRayAdd(ray, &p, &zero, &p, 100, kLong);
        tqFxOrbitSpawn(orbit, &p, &zero, &p, 100, 20, kLong);
        tqFxCoinDropAdd(drop, &p, &zero, 1, 0, kLong, 0);
    }
    for (int i = 0; i < 1024; ++i) {
        const Vec3 p = rnd_point();
        tqFxBurstSpawn(burst, &p, &zero, kLong, 20, 0.1f, 0, colour);
    }
    const Vec3 scales = {1, 2, 50};
    for (int i = 0; i < 96; ++i) {
        const Vec3 p = rnd_point();
        tqFxPulseSpawn(pulse, &p, &p, &scales, kLong, kLong, i % 3, 0xFF80FFFFu);
    }
    for (int i = 0; i < 32; ++i) {
        const Vec3 p = rnd_point();
        tqFxTrailAdd(trail, &p, kLong, 1);
    }
    for (int i = 0; i < 64; ++i) {
        const Vec3 p = rnd_point();
        tqFxCoinFlyAdd(fly, &p, &zero, 1, 100, kLong, -1, 0, 0);
    }
    for (int i = 0; i < 8; ++i) {
        const Vec3 p = rnd_point();
        tqFxStarFlyAdd(star, &p, &zero, 1, 100, kLong, -1, 0, 0);
    }
    for (int i = 0; i < 6; ++i) {
        const Vec3 p = rnd_point();
        tqFxTossAdd(toss, &p, &zero, 1, kLong, 0);
    }
    for (int i = 0; i < KY3D_MODEL_MAX; ++i) {
        if (!Ky3DModel[i].vxm)
            continue;
        if (Ky3DModel[i].hook == tqFxModelDraw)
            s_systems.push_back(static_cast<FxSystem*>(Ky3DModel[i].userWork));
        else if (Ky3DModel[i].hook == tqFxRayDraw)
            s_ray = static_cast<int16_t>(i);
    }
}

void families_frame() {
    ++GameFrameCount;
    prism::gx::fifo::reset();
    for (OMOBJECT* o : s_objects)
        o->func(o);
    for (int i = 0; i < KY3D_MODEL_MAX; ++i)
        if (Ky3DModel[i].vxm && Ky3DModel[i].hook == tqFxModelDraw)
            tqFxModelDraw(&Ky3DModel[i], s_view);
    if (s_ray >= 0)
        tqFxRayDraw(&Ky3DModel[s_ray], s_view);
}

// The same arrays by hand: billboarded corners, one colour a particle, whole-texture
// coordinates, and each strip's sixteen vertices and eight colours.
std::vector<float> s_verts, s_tex;
std::vector<uint8_t> s_colours;
void plain_frame() {
    size_t v = 0, t = 0, c = 0;
    const float ax[3] = {s_view[0][0], s_view[1][0], s_view[2][0]};
    const float ay[3] = {s_view[0][1], s_view[1][1], s_view[2][1]};
    const float corner[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (FxSystem* s : s_systems)
        for (int32_t j = 0; j < s->count; ++j) {
            const FxParticle& p = s->particles[j];
            for (int k = 0; k < 4; ++k)
                for (int a = 0; a < 3; ++a)
                    s_verts[v++] = p.pos[a] + (ax[a] * corner[k][0] + ay[a] * corner[k][1]) * p.size;
            for (int k = 0; k < 4; ++k) {
                s_tex[t++] = k == 1 || k == 2 ? 1.0f : 0.0f;
                s_tex[t++] = k >= 2 ? 1.0f : 0.0f;
            }
            std::memcpy(&s_colours[c], p.color, 4);
            c += 4;
        }
    for (int i = 0; i < 128 * 16 * 3; ++i)
        s_verts[v++] = static_cast<float>(i);
}
} // namespace

int main() {
    if (!ds_boot())
        return 1;
    ds_start();
    tqCoinInit();
    tqCapsuleInit();
    PSMTXIdentity(s_view);
    s_view[2][3] = -1000.0f;
    Ky3DCameraBit = 1;
    fill();
    size_t particles = 0;
    for (FxSystem* s : s_systems)
        particles += static_cast<size_t>(s->count);
    s_verts.assign(particles * 12 + 128 * 16 * 3, 0.0f);
    s_tex.assign(particles * 8, 0.0f);
    s_colours.assign(particles * 4, 0);
    best_ns(20, families_frame);
    best_ns(20, plain_frame);
    const double fx = best_ns(200, families_frame);
    const double plain = best_ns(200, plain_frame);
    prism::gx::fifo::reset();
    printf("capsule_fx_bench: twelve families full (%zu particles, 128 rays) %.1f us, plain arrays "
           "%.1f us (%.2fx plain arrays)\n",
           particles, fx / 1000.0, plain / 1000.0, fx / plain);
    for (OMOBJECT* o : s_objects)
        o->func(o);
    ds_stop();
    return 0;
}
