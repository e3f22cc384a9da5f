// Character effect figures: the particle update of all nine effect types, full, on four
// cameras (4968 particles) against a plain loop doing the same plain-mode arithmetic over
// as many 72-byte records.
#include "characters/char_internal.h"
#include "runtime/memory/process.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/particles.h"
#include "src/game/sprite.h"
#include "tests/characters/mg_content.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Plain {
    int16_t time, mode;
    uint16_t attr, camBit;
    Vec3 vel, accel;
    float damping, spin, baseSize, size, height, rot;
    Vec3 pos;
    uint8_t color[4];
};
static_assert(sizeof(Plain) == 72);

uint8_t clamp(int32_t v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void plain_loop(std::vector<Plain>& ps, const std::vector<CharEffTemplate>& ts) {
    for (size_t i = 0; i < ps.size(); ++i) {
        Plain& p = ps[i];
        if (p.size == 0.0f)
            continue;
        const CharEffTemplate& e = ts[i];
        p.vel.x *= e.damping.x;
        p.vel.y *= e.damping.y;
        p.vel.z *= e.damping.z;
        p.pos.x += p.vel.x;
        p.pos.y += p.vel.y;
        p.pos.z += p.vel.z;
        p.vel.y += e.gravity;
        for (int c = 0; c < 3; ++c)
            p.color[c] = clamp(static_cast<int32_t>(
                p.color[c] + static_cast<float>(int32_t{e.end[c]} - e.start[c]) * e.colorRate));
        int32_t a = static_cast<int32_t>(p.color[3] + e.alphaStep);
        if (a <= 0) {
            p.color[3] = 0;
            p.size = 0.0f;
        } else {
            p.color[3] = clamp(a);
            p.size = p.baseSize;
            if ((e.flags & 1) && ((p.time + int32_t(i)) & 1) == 0)
                p.size *= 0.5f;
            p.baseSize += e.growth;
            if (p.baseSize <= 0.01f)
                p.size = 0.0f;
        }
        ++p.time;
    }
}

volatile float g_sink;
} // namespace

int main() {
    std::string error;
    if (!mg_content_boot(&error)) {
        fprintf(stderr, "char_bench: %s\n", error.c_str());
        return 1;
    }
    static render_mode_record mode{};
    mode.fb_width = 640;
    mode.efb_height = mode.xfb_height = 480;
    KyRenderModeSet(&mode);
    KySprInit();
    Ky3DInit();
    Ky3DCameraCreate(0xF);
    CharManInit();
    // A template that keeps every particle alive.
    CharEffTemplate keep = charTmplDust;
    keep.alphaStep = 0;
    keep.growth = 0;
    keep.damping = {1, 1, 1};
    int total = 0;
    for (uint16_t t = 0; t < CHAR_EFFECT_TYPES; ++t)
        while (CharEffectSpawn(t, 0xF, 0, 0, 0, 30.0f, &keep) >= 0)
            ;
    std::vector<Ky3DParticleWork*> works;
    for (int t = 0; t < CHAR_EFFECT_TYPES; ++t)
        for (int c = 0; c < 4; ++c) {
            auto* w = static_cast<Ky3DParticleWork*>(Ky3DModel[charEffectModel[t][c]].hookData);
            works.push_back(w);
            for (int i = 0; i < w->particleNum; ++i)
                total += w->particle[i].size != 0.0f;
        }
    std::vector<Plain> plain(static_cast<size_t>(total));
    std::vector<CharEffTemplate> tmpls(plain.size(), keep);
    for (Plain& p : plain) {
        p = {};
        p.size = p.baseSize = 30.0f;
        p.color[0] = p.color[1] = p.color[2] = 128;
        p.color[3] = 255;
        p.vel = keep.vel;
    }

    const int reps = 400;
    Mtx34 m{};
    Clock::duration upd{}, loop{};
    for (int r = 0; r < reps; ++r) {
        auto t0 = Clock::now();
        for (Ky3DParticleWork* w : works)
            CharEffectParticleUpdate(nullptr, w, m);
        upd += Clock::now() - t0;
        t0 = Clock::now();
        plain_loop(plain, tmpls);
        loop += Clock::now() - t0;
    }
    g_sink = plain[0].pos.y + works[0]->particle[0].pos.y;
    printf("char_bench: CharEffectParticleUpdate of %d particles %.4f ms (%.2fx plain loop)\n",
           total, Ms(upd) / reps, Ms(upd) / Ms(loop));
    return 0;
}
