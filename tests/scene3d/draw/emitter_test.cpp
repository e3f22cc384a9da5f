// Particle emitters: processes run a tick at a time by the scheduler, their model's
// callback run by drawing the model once a frame.
#include "tests/scene3d/draw/particle_fixture.h"
#include "tests/scene3d/draw/particle_scene.h"

#include "src/game/game_main.h"
#include "src/game/scene3d/emitter.h"
#include "src/game/scene3d/particles.h"

#include "runtime/memory/process.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {
Ky3DEmitterParam fade() {
    Ky3DEmitterParam p{};
    p.life = 4;
    p.rate = 2;
    p.damping = 1;
    p.size = 10;
    p.sizeRate = 1;
    p.colorNum = 1;
    p.startColor[0][0] = 255;
    p.startColor[0][3] = 255;
    p.endColor[0][2] = 255;
    p.endColor[0][3] = 255;
    return p;
}

class ParticleEmitter : public ParticleScene {
  protected:
    void SetUp() override {
        ParticleScene::SetUp();
        Ky3DCameraBit = 1;
        PSMTXTrans(view, 0, 0, -100);
        anim = particle_anim_solid(4, 4, 255, 255, 255, 255);
        param = fade();
        testing::internal::CaptureStdout(); // the scheduler's lines
    }
    void TearDown() override {
        draw_scene_stop();
        KyPrcRunAll(1); // the killed processes leave the list
        testing::internal::GetCapturedStdout();
        KySprAnimKill(anim);
        gxtest::Decode::TearDown();
    }
    // One game frame: the emitter processes, then the model's draw and callback.
    void frame(int16_t emitter) {
        KyPrcRunAll(1);
        ++GameFrameCount;
        Ky3DParticleDraw(&Ky3DModel[Ky3DEmitterModelGet(emitter)], view);
    }
    static Ky3DParticle* particles(int16_t emitter) {
        int16_t m = Ky3DEmitterModelGet(emitter);
        return static_cast<Ky3DParticleWork*>(Ky3DModel[m].hookData)->particle;
    }
    static int live(int16_t emitter, int n) {
        int k = 0;
        for (int i = 0; i < n; ++i)
            k += particles(emitter)[i].size != 0.0f;
        return k;
    }
    KYANM* anim = nullptr;
    Ky3DEmitterParam param;
    Mtx34 view;
};
using ParticleEmitterBadInput = ParticleEmitter;

float length(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST_F(ParticleEmitter, ColoursFadeOverTheLifeAndTheFifthUpdateRetires) {
    int16_t n = Ky3DEmitterCreate(anim, 16, &param);
    ASSERT_GE(n, 0);
    const Ky3DEmitter* e = Ky3DEmitterGet(n);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->param, &param);
    EXPECT_EQ(e->dir.y, 1.0f);
    EXPECT_EQ(e->dir.z, 1.0f);
    EXPECT_EQ(e->attractPower, 1.0f);
    Ky3DEmitterPosSet(n, 5, 6, 7);
    using Rgb = std::array<int, 3>;
    std::vector<Rgb> seen;
    for (int f = 0; f < 4; ++f) {
        frame(n);
        const Ky3DParticle& p = particles(n)[0];
        seen.push_back({p.color[0], p.color[1], p.color[2]});
        EXPECT_EQ(p.size, 10.0f) << f;
    }
    EXPECT_EQ(seen, (std::vector<Rgb>{{255, 0, 0}, {191, 0, 63}, {127, 0, 127}, {63, 0, 191}}));
    const Ky3DParticle& p = particles(n)[0];
    EXPECT_EQ(p.pos.x, 5.0f);
    EXPECT_EQ(p.pos.y, 6.0f);
    EXPECT_EQ(p.pos.z, 7.0f);
    EXPECT_EQ(p.emitterNo, n);
    frame(n);
    EXPECT_EQ(particles(n)[0].size, 0.0f);
    EXPECT_EQ(Ky3DEmitterGet(n)->updateCount, 5);
}

TEST_F(ParticleEmitter, TheAxisLeansFromTheDefaultAndFollowsTheRotation) {
    param.speed = 1;
    param.rate = 1;
    int16_t n = Ky3DEmitterCreate(anim, 4, &param);
    ASSERT_GE(n, 0);
    frame(n);
    // Spread 0: straight along the normalised (0, 1, 1).
    const Vec3& v = particles(n)[0].vel;
    EXPECT_NEAR(v.x, 0.0f, 1e-6);
    EXPECT_NEAR(v.y, 0.70710678f, 1e-6);
    EXPECT_NEAR(v.z, 0.70710678f, 1e-6);
    Ky3DEmitterRotSet(n, 90, 0, 0);
    const Vec3& d = Ky3DEmitterGet(n)->dir;
    EXPECT_NEAR(d.x, 0.0f, 1e-6);
    EXPECT_NEAR(d.y, -1.0f, 1e-6);
    EXPECT_NEAR(d.z, 0.0f, 1e-6);
}

TEST_F(ParticleEmitter, ARadiusPutsEveryParticleOnTheSphere) {
    param.radius = 10;
    param.rate = 8;
    param.life = 100;
    int16_t n = Ky3DEmitterCreate(anim, 64, &param);
    ASSERT_GE(n, 0);
    Ky3DEmitterPosSet(n, 1, 2, 3);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_FREEZE);
    for (int f = 0; f < 4; ++f)
        frame(n);
    for (int i = 0; i < 32; ++i) {
        Vec3 p = particles(n)[i].pos;
        Vec3 o = {p.x - 1, p.y - 2, p.z - 3};
        float r = length(o);
        EXPECT_TRUE(std::fabs(r - 10.0f) < 1e-4f || r == 0.0f) << i << " " << r;
    }
    EXPECT_EQ(live(n, 64), 32);
}

TEST_F(ParticleEmitter, EvenAzimuthSpreadsFourQuarterTurnsAtTheTilt) {
    param.rate = 4;
    param.spread = 30;
    param.speed = 1;
    int16_t n = Ky3DEmitterCreate(anim, 4, &param);
    ASSERT_GE(n, 0);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_EVEN);
    Ky3DEmitterDirSet(n, 0, 0, 1);
    KyPrcRunAll(1);
    Ky3DParticle* p = particles(n);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p[i].vel.z, std::cos(30 * M_PI / 180), 1e-5) << i;
        EXPECT_NEAR(length(p[i].vel), 1.0f, 1e-5) << i;
    }
    // Consecutive ones a quarter turn apart around the axis.
    for (int i = 0; i < 3; ++i) {
        float dot = p[i].vel.x * p[i + 1].vel.x + p[i].vel.y * p[i + 1].vel.y;
        EXPECT_NEAR(dot, 0.0f, 1e-5) << i;
    }
    float opposite = p[0].vel.x * p[2].vel.x + p[0].vel.y * p[2].vel.y;
    EXPECT_NEAR(opposite, -0.25f, 1e-5);
}

TEST_F(ParticleEmitter, AFullArrayUsesUpTheAttemptsAndOverwritesNothing) {
    param.rate = 3;
    param.life = 100;
    int16_t n = Ky3DEmitterCreate(anim, 2, &param);
    ASSERT_GE(n, 0);
    frame(n);
    EXPECT_EQ(live(n, 2), 2);
    int16_t t0 = particles(n)[0].time;
    frame(n);
    EXPECT_EQ(particles(n)[0].time, t0 + 1);
    EXPECT_EQ(Ky3DEmitterGet(n)->spawnAcc, 0.0f);
}

TEST_F(ParticleEmitter, ATimerOfOneSpawnsOnceAndHalfARateSpawnsEverySecondFrame) {
    param.rate = 0.5f;
    param.life = 100;
    int16_t n = Ky3DEmitterCreate(anim, 8, &param);
    ASSERT_GE(n, 0);
    std::vector<int> counts;
    for (int f = 0; f < 4; ++f) {
        frame(n);
        counts.push_back(live(n, 8));
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2}));
    Ky3DEmitterKill(n);
    param.rate = 1;
    n = Ky3DEmitterCreate(anim, 8, &param);
    Ky3DEmitterTimeSet(n, 1);
    frame(n);
    frame(n);
    EXPECT_EQ(live(n, 8), 1);
    EXPECT_TRUE(Ky3DEmitterGet(n)->attr & KY3D_EMITTER_STOP);
    // A varied rate below 1 has no random part: 0.5 becomes 0.45.
    Ky3DEmitterKill(n);
    param.rate = 0.5f;
    n = Ky3DEmitterCreate(anim, 8, &param);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_RATE_10);
    KyPrcRunAll(1);
    EXPECT_FLOAT_EQ(Ky3DEmitterGet(n)->spawnAcc, 0.45f);
}

TEST_F(ParticleEmitter, KillingALinkedEmitterKeepsTheModelAndTheLastKillsIt) {
    param.life = 100;
    int16_t a = Ky3DEmitterCreate(anim, 8, &param);
    int16_t b = Ky3DEmitterLink(a, &param);
    ASSERT_GE(b, 0);
    int16_t model = Ky3DEmitterModelGet(a);
    EXPECT_EQ(Ky3DEmitterModelGet(b), model);
    frame(a);
    EXPECT_EQ(live(a, 8), 4);
    Ky3DEmitterKill(b);
    EXPECT_EQ(live(a, 8), 2);
    for (int i = 0; i < 8; ++i)
        if (particles(a)[i].size != 0.0f) {
            EXPECT_EQ(particles(a)[i].emitterNo, a);
        }
    EXPECT_TRUE(Ky3DModel[model].vxm);
    Ky3DEmitterKill(a);
    EXPECT_FALSE(Ky3DModel[model].vxm);
    EXPECT_EQ(anim->useNum, 1);
}

TEST_F(ParticleEmitter, FlickerFollowsTheUpdateCountAndTheAttractorRetires) {
    param.rate = 1;
    param.life = 100;
    int16_t n = Ky3DEmitterCreate(anim, 1, &param);
    ASSERT_GE(n, 0);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_FLICKER);
    const float flicker[8] = {1.0f, 0.9f, 0.7f, 0.5f, 0.5f, 0.7f, 0.9f, 1.0f};
    for (int f = 0; f < 10; ++f) {
        frame(n);
        EXPECT_FLOAT_EQ(particles(n)[0].size, 10.0f * flicker[f & 7]) << f;
    }
    Ky3DEmitterKill(n);
    // At rest 3 units from the attractor: pulled 1, then 2 a frame; the second update
    // reaches it.
    n = Ky3DEmitterCreate(anim, 1, &param);
    Ky3DEmitterAttractSet(n, 0, 0, 3, 1);
    EXPECT_TRUE(Ky3DEmitterGet(n)->attr & KY3D_EMITTER_ATTRACT);
    KyPrcRunAll(1);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_STOP);
    ++GameFrameCount;
    Ky3DParticleDraw(&Ky3DModel[Ky3DEmitterModelGet(n)], view);
    EXPECT_EQ(particles(n)[0].size, 10.0f);
    EXPECT_EQ(particles(n)[0].accel.z, 1.0f);
    frame(n);
    EXPECT_EQ(particles(n)[0].pos.z, 1.0f);
    EXPECT_EQ(particles(n)[0].size, 0.0f);
}

TEST_F(ParticleEmitter, OneColourSetOrNonePicksSetZeroAndALifeOfOneShowsTheStartOnce) {
    param.life = 1;
    param.rate = 1;
    param.startColor[1][0] = 7;
    for (int16_t sets : {int16_t(0), int16_t(1), int16_t(-3)}) {
        param.colorNum = sets;
        int16_t n = Ky3DEmitterCreate(anim, 1, &param);
        ASSERT_GE(n, 0);
        frame(n);
        const Ky3DParticle& p = particles(n)[0];
        EXPECT_EQ(p.colorSet, 0.0f) << sets;
        EXPECT_EQ(p.color[0], 255) << sets;
        EXPECT_EQ(p.size, 10.0f) << sets;
        Ky3DEmitterAttrSet(n, KY3D_EMITTER_STOP);
        frame(n);
        EXPECT_EQ(particles(n)[0].size, 0.0f) << sets;
        Ky3DEmitterKill(n);
    }
}

TEST_F(ParticleEmitter, TheBoardsEffectNamesAreTheEmitters) {
    int16_t n = Ky3DEffCreate(anim, 8, &param);
    ASSERT_GE(n, 0);
    EXPECT_EQ(Ky3DEffModelGet(n), Ky3DEmitterModelGet(n));
    Ky3DEffAttrSet(n, 1);
    Ky3DEffPosSet(n, 1, 2, 3);
    Ky3DEffVecSet(n, 0, 0, 2);
    frame(n);
    EXPECT_EQ(live(n, 8), 0);
    EXPECT_EQ(Ky3DEmitterGet(n)->pos.y, 2.0f);
    EXPECT_EQ(Ky3DEmitterGet(n)->dir.z, 2.0f);
    Ky3DEffAttrReset(n, 1);
    Ky3DEffRotSet(n, 0, 90, 0);
    EXPECT_NEAR(Ky3DEmitterGet(n)->dir.x, 1.0f, 1e-6);
    frame(n);
    EXPECT_EQ(live(n, 8), 2);
}

TEST_F(ParticleEmitterBadInput, LifeZeroColourCountsAndRateZeroAreSafe) {
    param.life = 0;
    param.colorNum = 7;
    param.rate = 8;
    for (int k = 0; k < 4; ++k)
        param.startColor[k][1] = uint8_t(10 * k + 1);
    int16_t n = Ky3DEmitterCreate(anim, 64, &param);
    ASSERT_GE(n, 0);
    for (int f = 0; f < 6; ++f) {
        KyPrcRunAll(1);
        for (int i = 0; i < 64; ++i) {
            const Ky3DParticle& p = particles(n)[i];
            if (p.size != 0.0f) {
                EXPECT_GE(p.colorSet, 0.0f);
                EXPECT_LE(p.colorSet, 3.0f);
            }
        }
        ++GameFrameCount;
        Ky3DParticleDraw(&Ky3DModel[Ky3DEmitterModelGet(n)], view);
        EXPECT_EQ(live(n, 64), 0) << "life 0 retires at the first update";
    }
    Ky3DEmitterKill(n);
    // Rate 0 with even azimuth: nothing spawns and nothing divides by zero.
    param.rate = 0;
    param.life = 10;
    n = Ky3DEmitterCreate(anim, 8, &param);
    Ky3DEmitterAttrSet(n, KY3D_EMITTER_EVEN);
    frame(n);
    EXPECT_EQ(live(n, 8), 0);
    EXPECT_EQ(Ky3DEmitterGet(n)->spawnAcc, 0.0f);
}

TEST_F(ParticleEmitterBadInput, NumbersOutsideTheTableOrFreeAreRefused) {
    int16_t n = Ky3DEmitterCreate(anim, 8, &param);
    ASSERT_EQ(n, 0);
    std::string before = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Ky3DEmitterPosSet(64, 1, 1, 1);
    Ky3DEmitterAttrSet(5, 1);
    Ky3DEmitterColorSet(n, 4);
    Ky3DEmitterColorSet(n, -1);
    Ky3DEmitterKill(-3);
    Ky3DEmitterKill(9); // free: nothing to say
    EXPECT_EQ(Ky3DEmitterModelGet(70), -1);
    EXPECT_EQ(Ky3DEmitterLink(9, &param), -1);
    EXPECT_EQ(Ky3DEmitterCreate(anim, 0, &param), -1);
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    for (const char* line : {"Error: Ky3DEmitterPosSet: emitter 64 out of range\n",
                             "Error: Ky3DEmitterAttrSet: emitter 5 out of range\n",
                             "Error: Ky3DEmitterColorSet: set 4 out of range\n",
                             "Error: Ky3DEmitterColorSet: set -1 out of range\n",
                             "Error: Ky3DEmitterKill: emitter -3 out of range\n",
                             "Error: Ky3DEmitterModelGet: emitter 70 out of range\n",
                             "Error: Ky3DEmitterLink: emitter 9 out of range\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(out.find("emitter 9 out of range\nError: Ky3DEmitterModelGet"), std::string::npos);
    EXPECT_FALSE(Ky3DEmitterGet(n)->attr & KY3D_EMITTER_COLOR_FIXED);
}

TEST_F(ParticleEmitterBadInput, SixtyFourAtMostAndAFailedModelMakesNothing) {
    std::vector<int16_t> made;
    for (int i = 0; i < 64; ++i)
        made.push_back(Ky3DEmitterCreate(anim, 1, &param));
    EXPECT_EQ(made.back(), 63);
    EXPECT_EQ(Ky3DEmitterCreate(anim, 1, &param), -1);
    EXPECT_EQ(Ky3DEmitterLink(0, &param), -1);
    Ky3DEmitterKill(10);
    int32_t models = layerNum[0];
    EXPECT_EQ(Ky3DEmitterCreate(anim, -1, &param), -1);
    EXPECT_EQ(Ky3DEmitterCreate(nullptr, 4, &param), -1);
    EXPECT_EQ(layerNum[0], models);
    EXPECT_EQ(Ky3DEmitterCreate(anim, 1, &param), 10);
}

} // namespace
