// The burst over a space whose capsule fires: two flashes, a fan of rays and a shower of
// sparkles thinning out over the burst's length, run as a process of its own.
#include "src/board/capsules/fx/capsule_fx.h"

#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/capsules/fx/capsule_fx_internal.h"
#include "src/board/scene/camera.h"
#include "src/board/spaces/spaces.h"

#include <cmath>

namespace {
Vec3 centre_of(const CapsuleSpaceBurst& b) {
    Vec3 p;
    tqMasuPosGet(b.space & 0xFFFF, &p);
    return {p.x + b.offset[0], p.y + b.offset[1], p.z + b.offset[2]};
}

uint32_t palette_word(void) {
    uint8_t c[4];
    tqFxPaletteColor(c, static_cast<int32_t>(tqRand(0x8000)));
    return c[0] | (c[1] << 8) | (c[2] << 16) | (255u << 24);
}

float half_turn(void) {
    return 180.0f * (fx::rnd() - 0.5f);
}

// The start rotation of a ray or sparkle in the burst's mode.
Vec3 start_angles(int32_t mode) {
    if (mode == 1) {
        const float x = half_turn();
        const float y = 360.0f * fx::rnd();
        return {x, y, half_turn()};
    }
    const float x = 360.0f * fx::rnd();
    const float y = 360.0f * fx::rnd();
    return {x, y, 360.0f * fx::rnd()};
}
} // namespace

extern "C" {
void tqCapsuleSpaceBurstProc(void) {
    const CapsuleSpaceBurst b = *static_cast<CapsuleSpaceBurst*>(KyPrcSelf()->user);
    OMOBJECT* rays = tqFxRayCreate(1.0f, 0.0f);
    OMOBJECT* pulse = tqFxPulseCreate();
    OMOBJECT* orbit = tqFxOrbitCreate();
    Vec3 flash = centre_of(b);
    flash.y += 5.0f;
    Vec3 turn = {-90.0f, 0.0f, 0.0f};
    if (b.mode != 1) {
        float r[3];
        tqCameraRotGet(r);
        turn = {r[0], r[1], r[2]};
    }
    const Vec3 small = {1.0f, 2.0f, 100.0f}, large = {2.0f, 2.5f, 200.0f};
    tqFxPulseSpawn(pulse, &flash, &turn, &small, 1, 10, 0, palette_word());
    tqFxPulseSpawn(pulse, &flash, &turn, &large, 3, 10, 1, palette_word());
    const int32_t frames = b.frames > 0 ? b.frames : 1;
    for (int32_t g = 0; g <= b.frames; ++g) {
        // The standard cosine: it reaches 0 (just below) at the end, where the table's
        // step stays above it and would let one more sparkle through.
        const float k = std::cos(static_cast<float>(g) / static_cast<float>(frames) *
                                 1.5707964f);
        const Vec3 centre = centre_of(b);
        for (int i = 0; i < 3; ++i) {
            const auto duration = static_cast<int32_t>(5.0f * fx::rnd() + 10.0f);
            const float peak = 200.0f * (0.25f * fx::rnd() + 1.0f);
            const Vec3 from = start_angles(b.mode);
            Vec3 to;
            if (b.mode == 1) {
                to.x = half_turn();
                to.y = from.y + 60.0f * fx::rnd();
                to.z = half_turn();
            } else {
                to.x = from.x + 60.0f * (fx::rnd() - 0.5f);
                to.y = from.y + 60.0f * (fx::rnd() - 0.5f);
                to.z = from.z + 60.0f * (fx::rnd() - 0.5f);
            }
            tqFxRayAdd(rays, &centre, &from, &to, peak, duration);
        }
        tqFxRayAlphaSet(rays, k);
        for (int32_t j = 0; static_cast<float>(j) < 5.0f * k; ++j) {
            const Vec3 from = start_angles(b.mode);
            Vec3 to;
            if (b.mode == 1) {
                to.x = half_turn();
                to.y = 360.0f * fx::rnd();
                to.z = half_turn();
            } else {
                to.x = 360.0f * (fx::rnd() - 0.5f);
                to.y = 360.0f * (fx::rnd() - 0.5f);
                to.z = 360.0f * (fx::rnd() - 0.5f);
            }
            const float size = 50.0f * (0.5f * fx::rnd() + 1.0f) * k;
            const float radius = 100.0f * (fx::rnd() + 2.0f);
            const auto duration = static_cast<int32_t>(5.0f * fx::rnd() + 10.0f);
            tqFxOrbitSpawn(orbit, &centre, &from, &to, radius, size, duration);
        }
        KyPrcYield();
    }
    tqFxRayRelease(rays);
    tqFxPulseRelease(pulse);
    tqFxOrbitRelease(orbit);
    KyPrcEnd();
}

void tqCapsuleSpaceBurstKill(void) {
    KYPROCESS* self = KyPrcSelf();
    KyMemDirectFree(self->user);
    self->user = nullptr;
}
}
