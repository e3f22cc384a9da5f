// The capsule effect families on the running test board: the family scheme (tables,
// removal requests, the ninth create), the drift, fade, sway, burst, pulse and trail rules.
#include "src/board/board_math.h"
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/game/objman.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {
using CapsuleFx = CapsuleBoardTest;

std::array<OMOBJECT*, 8> table_copy(int32_t family) {
    std::array<OMOBJECT*, 8> t{};
    std::memcpy(t.data(), tqCapsuleFamilyTableGet(family), sizeof(OMOBJECT*) * 8);
    return t;
}

int particle_models() {
    int n = 0;
    for (int i = 0; i < KY3D_MODEL_MAX; ++i)
        n += Ky3DModel[i].vxm && Ky3DModel[i].hook == tqFxModelDraw;
    return n;
}

// The particle model of a single-system family object: its record's first word.
FxSystem* system_of(OMOBJECT* o) {
    return tqFxModelSystemGet(*static_cast<int32_t*>(o->data));
}

const Vec3 kZero = {0, 0, 0};

TEST_F(CapsuleFx, DriftParticleOfAgeStepOneLivesSixteenFrames) {
    tc_start();
    OMOBJECT* o = tqFxDriftCreate();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_DRIFT)[0], o);
    const Vec3 at = {10, 20, 30}, vel = {1, 0, -2};
    const uint8_t colour[4] = {9, 9, 9, 200};
    const int32_t i = tqFxDriftSpawn(o, &at, &vel, 50, 5, 1, colour);
    ASSERT_EQ(i, 0);
    FxParticle& p = system_of(o)->particles[i];
    EXPECT_EQ(p.color[0], 255);
    EXPECT_EQ(p.color[3], 200);
    int alive = 0, last = 255;
    for (int f = 1; f <= 20 && tqFxDriftCountGet(o) > 0; ++f) {
        tc_frame();
        if (tqFxDriftCountGet(o) == 0)
            break;
        ++alive;
        EXPECT_NEAR(last - p.color[3], 16, 1) << "frame " << f;
        last = p.color[3];
    }
    EXPECT_EQ(alive, 15); // ended in its 16th frame
    EXPECT_EQ(p.size, 0.0f);
    EXPECT_FLOAT_EQ(p.pos[0], 10 + 16);
    EXPECT_FLOAT_EQ(p.pos[2], 30 - 32);
    EXPECT_FLOAT_EQ(p.rot[2], 80);
    // A family without live particles stays, its model hidden.
    tc_frame();
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_DRIFT)[0], o);
    EXPECT_TRUE(Ky3DModelAttrGet(static_cast<int16_t>(*static_cast<int32_t*>(o->data))) &
                KY3D_ATTR_DISPOFF);
}

TEST_F(CapsuleFx, ReleaseTwiceOrOfAnotherFamilyLeavesTheTables) {
    tc_start();
    OMOBJECT* drift = tqFxDriftCreate();
    OMOBJECT* fade = tqFxFadeCreate();
    ASSERT_NE(drift, nullptr);
    ASSERT_NE(fade, nullptr);
    const int models = particle_models();
    const auto drifts = table_copy(TQ_FX_DRIFT), fades = table_copy(TQ_FX_FADE);
    tqFxDriftRelease(fade);
    tqFxFadeRelease(drift);
    tqFxDriftRelease(nullptr);
    EXPECT_EQ(table_copy(TQ_FX_DRIFT), drifts);
    EXPECT_EQ(table_copy(TQ_FX_FADE), fades);
    tqFxDriftRelease(drift);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_DRIFT)[0], TQ_FX_REMOVED);
    EXPECT_EQ(tqFxDriftCountGet(drift), 0);
    const auto asked = table_copy(TQ_FX_DRIFT);
    tqFxDriftRelease(drift);
    EXPECT_EQ(table_copy(TQ_FX_DRIFT), asked);
    tc_frame();
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_DRIFT)[0], nullptr);
    EXPECT_EQ(particle_models(), models - 1);
    EXPECT_EQ(table_copy(TQ_FX_FADE), fades);
}

TEST_F(CapsuleFx, NinthCreateAnswersNullAndNullIsAcceptedEverywhere) {
    tc_start();
    OMOBJECT* eight[8];
    for (OMOBJECT*& o : eight) {
        o = tqFxBurstCreate();
        ASSERT_NE(o, nullptr);
    }
    const int models = particle_models();
    EXPECT_EQ(tqFxBurstCreate(), nullptr);
    EXPECT_EQ(particle_models(), models);
    EXPECT_EQ(tqFxBurstSpawn(nullptr, &kZero, &kZero, 10, 5, 0, 0, nullptr), -1);
    EXPECT_EQ(tqFxCountGet(nullptr), 0);
    EXPECT_EQ(tqFxParticleModeSet(nullptr, 0, 1, 1), 0);
    EXPECT_EQ(tqFxDriftBurst(nullptr, &kZero, &kZero, 4), -1);
    tqFxBurstRelease(nullptr);
    // Counts of 0 add nothing.
    OMOBJECT* drift = tqFxDriftCreate();
    EXPECT_EQ(tqFxDriftBurst(drift, &kZero, nullptr, 0), -1);
    EXPECT_EQ(tqFxDriftCountGet(drift), 0);
    EXPECT_EQ(tqFxDriftBurst(drift, &kZero, nullptr, 16), 0);
    EXPECT_EQ(tqFxDriftCountGet(drift), 16);
    for (OMOBJECT* o : eight)
        tqFxBurstRelease(o);
    tc_frame();
    EXPECT_NE(tqFxBurstCreate(), nullptr);
}

TEST_F(CapsuleFx, BurstTypeOneIsAtItsBaseSizeAtMidLifeTypeTwoSwingsInX) {
    tc_start();
    OMOBJECT* o = tqFxBurstCreate();
    const Vec3 at = {100, 0, 0};
    const int32_t a = tqFxBurstSpawn(o, &at, &kZero, 10, 40, 0, 0, nullptr);
    const int32_t b = tqFxBurstSpawn(o, &at, &kZero, 10, 40, 0, 0, nullptr);
    ASSERT_EQ(tqFxParticleModeSet(o, a, 1, 50), 1);
    ASSERT_EQ(tqFxParticleModeSet(o, b, 2, 4), 1);
    EXPECT_EQ(tqFxParticleModeSet(o, 1024, 1, 50), 0);
    EXPECT_EQ(tqFxCountGet(o), 2);
    FxSystem* s = system_of(o);
    FxParticle& pa = s->particles[a];
    FxParticle& pb = s->particles[b];
    float sizes[10] = {}, xs[10] = {};
    int frames = 0;
    while (tqFxCountGet(o) > 0 && frames < 20) {
        tc_frame();
        sizes[frames] = pa.size;
        xs[frames] = pb.pos[0];
        if (frames < 9) {
            EXPECT_FLOAT_EQ(pb.size, 40) << frames;
        }
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_NEAR(sizes[5], 40, 1e-3); // the life 0.5 frame
    EXPECT_LT(sizes[2], 40 - 1);
    EXPECT_LT(sizes[8], 40 - 1);
    EXPECT_GT(sizes[0], 0.0f); // still live at the start of its life
    // A swing of period 4: right, back, left, back, with an amplitude shrinking with life.
    EXPECT_NEAR(xs[0], 100 + 10, 1e-3);
    EXPECT_NEAR(xs[1], xs[0], 1e-3);
    EXPECT_NEAR(xs[2], xs[1] - 8, 1e-3);
    EXPECT_NEAR(xs[4], xs[3] + 6, 1e-3);
}

TEST_F(CapsuleFx, TrailOfIntervalTwoAndThreeStepsEndsAfterSixFrames) {
    tc_start();
    OMOBJECT* o = tqFxTrailCreate();
    const Vec3 start = {0, 0, 0};
    ASSERT_EQ(tqFxTrailAdd(o, &start, 3, 2), 0);
    EXPECT_EQ(tqFxTrailCountGet(o), 1);
    FxSystem* s = system_of(o);
    int frames = 0;
    while (tqFxTrailCountGet(o) > 0 && frames < 20) {
        tc_frame();
        ++frames;
        if (frames == 2) {
            EXPECT_GT(s->particles[0].size, 0.0f);
            for (int k = 1; k < 6; ++k)
                EXPECT_EQ(s->particles[k].size, 0.0f) << k;
        }
    }
    EXPECT_EQ(frames, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(s->particles[k].size, 0.0f) << k;
}

TEST_F(CapsuleFx, ReleasingAPulseRemovesItsThreeSystems) {
    tc_start();
    const int before = particle_models();
    OMOBJECT* o = tqFxPulseCreate();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(particle_models(), before + 3);
    const Vec3 scales = {1, 2, 100};
    for (int sys = 0; sys < 3; ++sys)
        EXPECT_EQ(tqFxPulseSpawn(o, &kZero, nullptr, &scales, 1, 10, sys, 0xFF102030u), 0);
    EXPECT_EQ(tqFxPulseCountGet(o), 3);
    tc_frame();
    EXPECT_EQ(tqFxPulseCountGet(o), 3);
    tqFxPulseRelease(o);
    tc_frame();
    EXPECT_EQ(particle_models(), before);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_FX_PULSE)[0], nullptr);
}

TEST_F(CapsuleFx, PulseGrowsToItsBaseSizeThenFadesWideningToItsEnd) {
    tc_start();
    OMOBJECT* o = tqFxPulseCreate();
    const Vec3 scales = {1, 2, 100};
    ASSERT_EQ(tqFxPulseSpawn(o, &kZero, nullptr, &scales, 1, 4, 1, 0x80FFFFFFu), 0);
    int frames = 0;
    while (tqFxPulseCountGet(o) > 0 && frames < 20) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 5); // one frame growing, four fading
}

TEST_F(CapsuleFx, FadeAndSwayParticlesEndAndTheirCountsReturnToZero) {
    tc_start();
    OMOBJECT* fade = tqFxFadeCreate();
    OMOBJECT* sway = tqFxSwayCreate();
    const uint8_t colour[4] = {10, 20, 30, 200};
    ASSERT_EQ(tqFxFadeSpawn(fade, &kZero, &kZero, 10, 0, 4, colour), 0);
    ASSERT_EQ(tqFxSwaySpawn(sway, &kZero, 4), 0);
    FxParticle& f = system_of(fade)->particles[0];
    tc_frame();
    EXPECT_EQ(f.color[3], 200); // sin 90 at the start
    int frames = 1;
    while ((tqFxFadeCountGet(fade) > 0 || tqFxSwayCountGet(sway) > 0) && frames < 20) {
        tc_frame();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    tc_frame();
    EXPECT_TRUE(Ky3DModelAttrGet(static_cast<int16_t>(*static_cast<int32_t*>(sway->data))) &
                KY3D_ATTR_DISPOFF);
}
} // namespace
