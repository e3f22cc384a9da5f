// 64 emitters of 256 particles each, one model apiece, under one camera: 100 frames of
// spawn, update and draw (the GX encoding included), against a plain loop doing the same
// update arithmetic and corner building over flat arrays in the same run.
#include "tests/scene3d/draw/model_fixture.h"
#include "tests/scene3d/draw/particle_fixture.h"

#include "src/game/game_main.h"
#include "src/game/scene3d/emitter.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "runtime/memory/process.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kEmitters = 64, kParticles = 256, kFrames = 100;

double us_since(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

Ky3DEmitterParam params() {
    Ky3DEmitterParam p{};
    p.life = 32;
    p.rate = 8;
    p.radius = 5;
    p.spread = 30;
    p.gravity = {0, -0.01f, 0};
    p.speed = 1;
    p.damping = 0.98f;
    p.size = 4;
    p.sizeRate = 0.99f;
    p.colorNum = 2;
    for (int k = 0; k < 2; ++k)
        for (int c = 0; c < 4; ++c) {
            p.startColor[k][c] = uint8_t(255 - 40 * k);
            p.endColor[k][c] = uint8_t(40 * k);
        }
    return p;
}

// The plain form: every particle live, moved, faded and given its four corners.
struct Flat {
    std::vector<float> pos, vel, accel, base, size, corner;
    std::vector<uint8_t> color;
    std::vector<int16_t> time;
};

void plain_frame(Flat& f, const Ky3DEmitterParam& p, const float basis[4][3]) {
    size_t n = f.base.size();
    for (size_t i = 0; i < n; ++i) {
        float* pos = &f.pos[3 * i];
        float* vel = &f.vel[3 * i];
        float* acc = &f.accel[3 * i];
        f.size[i] = f.base[i];
        for (int k = 0; k < 3; ++k) {
            pos[k] += vel[k] + acc[k];
            vel[k] *= p.damping;
        }
        acc[0] += p.gravity.x;
        acc[1] += p.gravity.y;
        acc[2] += p.gravity.z;
        f.base[i] *= p.sizeRate;
        float t = std::fmin(1.0f, float(f.time[i]) / float(p.life));
        for (int c = 0; c < 4; ++c) {
            float a = p.startColor[0][c], b = p.endColor[0][c];
            f.color[4 * i + c] = uint8_t(int32_t(a + (b - a) * t));
        }
        if (f.time[i] >= p.life)
            f.time[i] = 0;
        ++f.time[i];
        float s = f.size[i];
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 3; ++k)
                f.corner[12 * i + 3 * j + k] = basis[j][k] * s + pos[k];
    }
}
} // namespace

int main() {
    GXInit(nullptr, 0);
    draw_scene_start();
    Ky3DPauseSet(0);
    KyRetraceRateSet(1);
    KYANM* anim = particle_anim_solid(16, 16, 255, 255, 255, 255);
    Ky3DEmitterParam p = params();
    for (int i = 0; i < kEmitters; ++i) {
        int16_t n = Ky3DEmitterCreate(anim, kParticles, &p);
        if (n < 0) {
            fprintf(stderr, "emitter %d refused\n", i);
            return 1;
        }
        Ky3DEmitterPosSet(n, float(i % 8) * 20 - 70, float(i / 8) * 20 - 70, 0);
    }
    fflush(stdout);
    double engine = 0;
    for (int f = 0; f < kFrames; ++f) {
        prism::gx::fifo::reset();
        Clock::time_point t = Clock::now();
        KyPrcRunAll(1);
        ++GameFrameCount;
        draw_frame();
        engine += us_since(t);
    }
    prism::gx::fifo::reset();

    Flat flat;
    size_t n = size_t(kEmitters) * kParticles;
    flat.pos.assign(3 * n, 0.0f);
    flat.vel.assign(3 * n, 0.5f);
    flat.accel.assign(3 * n, 0.0f);
    flat.base.assign(n, 4.0f);
    flat.size.assign(n, 0.0f);
    flat.corner.assign(12 * n, 0.0f);
    flat.color.assign(4 * n, 0);
    flat.time.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        flat.time[i] = int16_t(i % 32);
    const float basis[4][3] = {
        {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
    double plain = 0;
    for (int f = 0; f < kFrames; ++f) {
        Clock::time_point t = Clock::now();
        plain_frame(flat, p, basis);
        plain += us_since(t);
    }
    float sink = 0;
    for (float c : flat.corner)
        sink += c;
    double per = engine / kFrames, plain_per = plain / kFrames;
    printf("particles %dx%d: %.1f us per frame, plain %.1f us, ratio %.2f\n", kEmitters, kParticles,
           per, plain_per, plain_per > 0 ? per / plain_per : 0.0);
    fprintf(stderr, "(checksum %g)\n", double(sink));
    draw_scene_stop();
    KySprAnimKill(anim);
    return 0;
}
