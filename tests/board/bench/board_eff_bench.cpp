// One frame of five rolls' effects (five blocks, each 80 sorted confetti and 150 sparks)
// through the effect draw, against a plain loop filling the same corner and texcoord
// arrays in the same run; and the depth sort of 2048 particles against std::sort of
// 2048 (key, index) pairs.
#include "src/board/dice/dice_internal.h"
#include "src/board/scene/eff.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/random.h"
#include "src/game/scene.h"
#include "tests/board/bench/best_time.h"
#include "tests/board/dice/dice_scene.h"

#include "src/board/board_math.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
std::vector<int16_t> s_fx;
Mtx34 s_view;

void particles_fill(tqEffWork* w) {
    for (int32_t i = 0; i < w->count; ++i) {
        tqEffParticle& p = w->particles[i];
        p.size = 5.0f + KyRandF() * 20.0f;
        p.pos = {KyRandF() * 400 - 200, KyRandF() * 400, KyRandF() * 400 - 200};
        p.rot[0] = KyRandF() * 360.0f;
        p.rot[1] = KyRandF() * 360.0f;
        p.rot[2] = KyRandF() * 360.0f;
        p.bank = static_cast<int16_t>(i % 4);
    }
}

void effects_frame() {
    ++GameFrameCount;
    for (int16_t id : s_fx)
        tqEffDraw(&Ky3DModel[id], s_view);
}

// The same arrays filled by hand with the same arithmetic: the confetti's quads turned by
// their three rotations, the sparks' rolled billboards, and the frame's four (u, v).
void plain_frame() {
    const Vec3 fx = {s_view[0][0], s_view[0][1], s_view[0][2]};
    const Vec3 fy = {s_view[1][0], s_view[1][1], s_view[1][2]};
    for (int16_t id : s_fx) {
        tqEffWork* w = tqEffWorkGet(id);
        const bool rot3 = w->attr & TQ_EFF_ROT3;
        for (int32_t i = 0; i < w->count; ++i) {
            const tqEffParticle& p = w->particles[i];
            const float h = 0.5f * p.size;
            Vec3 a, b;
            if (rot3) {
                float sx = tqSinD(p.rot[0]), cx = tqCosD(p.rot[0]);
                float sy = tqSinD(p.rot[1]), cy = tqCosD(p.rot[1]);
                float sz = tqSinD(p.rot[2]), cz = tqCosD(p.rot[2]);
                a = {cz * cy * h, sz * cy * h, -sy * h};
                b = {(cz * sy * sx - sz * cx) * h, (sz * sy * sx + cz * cx) * h, cy * sx * h};
            } else {
                float s = tqSinD(p.rot[2]), c = tqCosD(p.rot[2]);
                a = {(c * fx.x + s * fy.x) * h, (c * fx.y + s * fy.y) * h, (c * fx.z + s * fy.z) * h};
                b = {(c * fy.x - s * fx.x) * h, (c * fy.y - s * fx.y) * h, (c * fy.z - s * fx.z) * h};
            }
            Vec3* out = &w->pos[4 * i];
            const Vec3& q = p.pos;
            out[0] = {q.x - a.x + b.x, q.y - a.y + b.y, q.z - a.z + b.z};
            out[1] = {q.x + a.x + b.x, q.y + a.y + b.y, q.z + a.z + b.z};
            out[2] = {q.x + a.x - b.x, q.y + a.y - b.y, q.z + a.z - b.z};
            out[3] = {q.x - a.x - b.x, q.y - a.y - b.y, q.z - a.z - b.z};
            for (int j = 0; j < 4; ++j) {
                w->st[4 * i + j][0] = w->uv[0][j][0];
                w->st[4 * i + j][1] = w->uv[0][j][1];
            }
        }
    }
}
} // namespace

int main() {
    if (!ds_boot())
        return 1;
    ds_start();
    KYANM* sheet = tq_dice_anim_load(0x50064);
    if (!sheet)
        return 1;
    KySprAnimLock(sheet);
    PSMTXIdentity(s_view);
    s_view[2][3] = -1000.0f;
    Ky3DCameraBit = 1;
    for (int b = 0; b < 5; ++b) {
        int16_t confetti = tqEffCreate(sheet, 80), spark = tqEffCreate(sheet, 150);
        if (confetti < 0 || spark < 0)
            return 1;
        tqEffAttrSet(confetti, TQ_EFF_ROT3);
        tqEffSortOn(confetti);
        s_fx.push_back(confetti);
        s_fx.push_back(spark);
    }
    for (int16_t id : s_fx)
        particles_fill(tqEffWorkGet(id));
    const int rounds = 300;
    best_ns(30, effects_frame);
    best_ns(30, plain_frame);
    // Alternating rounds, the best of each, so that a busy machine's other work falls on
    // both alike.
    double eff = 1e30, plain = 1e30;
    for (int r = 0; r < rounds; ++r) {
        eff = std::min(eff, best_ns(1, effects_frame));
        plain = std::min(plain, best_ns(1, plain_frame));
    }
    printf("board_eff_bench: five rolls' effects (1150 particles) %.1f us, plain arrays %.1f us "
           "(%.2fx plain arrays)\n",
           eff / 1000.0, plain / 1000.0, eff / plain);

    int16_t big = tqEffCreate(sheet, 2048);
    tqEffWork* w = tqEffWorkGet(big);
    particles_fill(w);
    std::vector<std::pair<int32_t, int32_t>> pairs(2048), fresh(2048);
    for (int32_t i = 0; i < 2048; ++i)
        fresh[static_cast<size_t>(i)] = {static_cast<int32_t>(KyRand()), i};
    const double ours = best_ns(rounds, [&] { tq_eff_depth_order(w, s_view); });
    const double std_sort = best_ns(rounds, [&] {
        pairs = fresh;
        std::sort(pairs.begin(), pairs.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    });
    printf("board_eff_bench: depth sort of 2048 particles %.1f us, std::sort of 2048 pairs %.1f us "
           "(%.2fx std::sort)\n",
           ours / 1000.0, std_sort / 1000.0, ours / std_sort);
    for (int16_t id : s_fx)
        tqEffKill(id);
    tqEffKill(big);
    KySprAnimKill(sheet);
    ds_stop();
    return 0;
}
