// Collision figures: building a 10,000-triangle map against the bare triangle set-up, and
// a solve of 4 actors and 60 boxes moving on it against testing every sweep against every
// triangle plane once.
#include "characters/col_internal.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/characters/col_maps.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// 50 x 100 quads of a gently rolling ground: 10,000 triangles.
ColTestMesh Ground(std::vector<Vec3>* verts, std::vector<std::array<int16_t, 3>>* tris) {
    ColTestMesh m;
    const int nx = 50, nz = 100;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x) {
            float px = (x - nx / 2) * 40.0f, pz = (z - nz / 2) * 40.0f;
            float py = 10.0f * sinf(px * 0.01f) * cosf(pz * 0.013f);
            m.vertices.insert(m.vertices.end(), {px, py, pz});
            verts->push_back({px, py, pz});
        }
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            auto at = [&](int i, int k) { return static_cast<int16_t>(k * (nx + 1) + i); };
            int16_t r0 = at(x, z), r1 = at(x, z + 1), r2 = at(x + 1, z), r3 = at(x + 1, z + 1);
            m.faces.push_back(col_quad(r0, r1, r2, r3));
            tris->push_back({r0, r3, r2});
            tris->push_back({r0, r1, r3});
        }
    return m;
}

volatile float g_sink;
} // namespace

int main() {
    col_heaps();
    std::vector<Vec3> verts;
    std::vector<std::array<int16_t, 3>> tris;
    void* image = nullptr;
    int16_t id = col_model_create(col_map_vxm({Ground(&verts, &tris)}), &image);
    const int32_t objects = 64;

    // Map building.
    const int reps = 20;
    Clock::duration init{};
    for (int i = 0; i < reps; ++i) {
        ColManInit();
        auto t0 = Clock::now();
        ColMapInit(&id, 1, objects);
        init += Clock::now() - t0;
        ColManKill();
    }
    std::vector<ColTri> out(tris.size());
    Clock::duration loop{};
    for (int i = 0; i < reps; ++i) {
        auto t0 = Clock::now();
        for (size_t k = 0; k < tris.size(); ++k)
            ColTriangleBuild(&verts[tris[k][0]], &verts[tris[k][1]], &verts[tris[k][2]], &out[k]);
        loop += Clock::now() - t0;
        g_sink = out[i].r2;
    }
    printf("col_bench: ColMapInit of %zu triangles %.3f ms (%.2fx triangle loop)\n", tris.size(),
           Ms(init) / reps, Ms(init) / Ms(loop));

    // Solving: 4 actors and 60 boxes walking over the ground.
    ColManInit();
    ColMapInit(&id, 1, objects);
    std::vector<Vec3> pos(objects), vel(objects);
    for (int32_t i = 0; i < objects; ++i) {
        ColObjDesc d{};
        d.radius = i < 4 ? 40.0f : 25.0f;
        d.height = i < 4 ? 120.0f : 50.0f;
        d.bounce = 0.2f;
        d.mask = -1;
        d.flags = 1 | 0x1000000;
        ColObjSet(&d, i);
        pos[i] = {(i % 8 - 4) * 120.0f, 60.0f, (i / 8 - 4) * 120.0f};
        float a = static_cast<float>(i) * 0.7f;
        vel[i] = {6.0f * cosf(a), -4.0f, 6.0f * sinf(a)};
    }
    auto frame = [&] {
        ColFrameReset();
        for (int32_t i = 0; i < objects; ++i) {
            Vec3 want{pos[i].x + vel[i].x, pos[i].y + vel[i].y, pos[i].z + vel[i].z};
            ColObjPosSet(&want, i);
        }
        ColMapSolve();
        for (int32_t i = 0; i < objects; ++i) {
            ColObjPosGet(&pos[i], i);
            ColObjGet(i)->flags &= ~0x1000000u;
        }
    };
    frame();
    const int frames = 300;
    Clock::duration solve{};
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        frame();
        solve += Clock::now() - t0;
    }
    double iters = 0;
    // Brute force: every object's sweep against every triangle plane once.
    Clock::duration brute{};
    for (int f = 0; f < frames; ++f) {
        auto t0 = Clock::now();
        float acc = 0;
        for (int32_t i = 0; i < objects; ++i) {
            const ColObj* o = ColObjGet(i);
            Vec3 p1{o->start.x + o->motion.x, o->start.y + o->motion.y, o->start.z + o->motion.z};
            for (const ColTri& t : out) {
                float s0 = t.normal.x * o->start.x + t.normal.y * o->start.y + t.normal.z * o->start.z + t.d;
                float s1 = t.normal.x * p1.x + t.normal.y * p1.y + t.normal.z * p1.z + t.d;
                if ((s0 - o->radius) * (s1 - o->radius) <= 0.0f)
                    acc += s0;
            }
        }
        brute += Clock::now() - t0;
        g_sink = acc;
    }
    for (int f = 0; f < 30; ++f) {
        frame();
        iters += ColWork.iterLast;
    }
    iters /= 30.0;
    printf("col_bench: ColMapSolve of 4 actors and 60 boxes %.3f ms, about %.1f iterations per "
           "solve (%.2fx brute planes)\n",
           Ms(solve) / frames, iters, Ms(solve) / Ms(brute));
    ColManKill();
    Ky3DModelKill(id);
    return 0;
}
