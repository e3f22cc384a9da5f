#include "tests/characters/char_fixture.h"

#include "src/game/data.h"
#include "src/game/scene.h"
#include "src/game/scene3d/particles.h"

#include <cmath>
#include <vector>

namespace {
class CharEffects : public CharTest {
  protected:
    static Ky3DParticleWork* work(int type, int camera) {
        int16_t id = charEffectModel[type][camera];
        return id >= 0 ? static_cast<Ky3DParticleWork*>(Ky3DModel[id].hookData) : nullptr;
    }
    static int live(int type, int camera) {
        Ky3DParticleWork* w = work(type, camera);
        int n = 0;
        for (int i = 0; w && i < w->particleNum; ++i)
            n += w->particle[i].size != 0.0f;
        return n;
    }
    // Particles of a type made in the last frame (their first update ran).
    static int fresh(int type) {
        Ky3DParticleWork* w = work(type, 0);
        int n = 0;
        for (int i = 0; w && i < w->particleNum; ++i)
            n += w->particle[i].size != 0.0f && w->particle[i].time == 1;
        return n;
    }
    static void update(int type, int camera, int times = 1) {
        Mtx34 m;
        for (int i = 0; i < times; ++i)
            CharEffectParticleUpdate(nullptr, work(type, camera), m);
    }
    static Ky3DParticle& particle(int type, int camera, int16_t j) {
        return work(type, camera)->particle[j];
    }
    static int16_t puff(uint16_t mask) {
        return CharEffectSpawn(1, mask, 0, 0, 0, 30.0f, &charTmplDust);
    }
    // Spawn frames of a type over frames 0..last.
    std::vector<int> spawn_frames(int type, int last) {
        std::vector<int> at;
        for (int f = 0; f <= last; ++f) {
            frame();
            if (fresh(type))
                at.push_back(f);
        }
        return at;
    }
};
const float kPos[3] = {10, 20, 30};

TEST_F(CharEffects, ASpawnMakesOneParticlePerActiveSelectedCamera) {
    int16_t j = puff(3);
    EXPECT_GE(j, 0);
    EXPECT_EQ(live(1, 0), 1);
    EXPECT_EQ(charEffectModel[1][1], -1); // camera 1 is not active: no model
    Ky3DCameraCreate(2);
    j = puff(3);
    EXPECT_EQ(live(1, 0), 2);
    EXPECT_EQ(live(1, 1), 1);
    EXPECT_EQ(j, 0); // camera 1's particle
    EXPECT_EQ(particle(1, 1, 0).camBit, 3);
}

TEST_F(CharEffects, ADustModelHoldsOneHundredAndFiftyParticles) {
    for (int i = 0; i < 150; ++i)
        ASSERT_GE(puff(1), 0) << i;
    EXPECT_EQ(puff(1), -1);
    EXPECT_EQ(live(1, 0), 150);
}

TEST_F(CharEffects, TypesAboveEightAreRefused) {
    EXPECT_EQ(CharEffectSpawn(9, 1, 0, 0, 0, 10, &charTmplDust), -1);
    EXPECT_EQ(CharEffectSpawn(0xFFFF, 1, 0, 0, 0, 10, &charTmplDust), -1);
    CharEffectCreate(9);
    CharEffectCreate(200);
    for (const auto& row : charEffectModel)
        for (int16_t id : row)
            EXPECT_EQ(id, -1);
}

TEST_F(CharEffects, ADustPuffFadesAndBrowns) {
    charTmplDust.vel = {0, 2, 1}; // the walk puffs rewrite it
    int16_t j = puff(1);
    update(1, 0);
    const Ky3DParticle& p = particle(1, 0, j);
    EXPECT_EQ(p.color[0], 126);
    EXPECT_EQ(p.color[3], 250);
    EXPECT_FLOAT_EQ(p.baseSize, 31.0f);
    EXPECT_FLOAT_EQ(p.pos.y, 2.0f * 0.95f);
    // The 3D manager runs the update once a frame while it draws the model.
    frame();
    EXPECT_EQ(p.time, 2);
    EXPECT_EQ(p.color[3], 245);
}

TEST_F(CharEffects, AScaledModelScalesACopyAndKeepsTheTemplate) {
    int16_t md = CharModelCreate(0, 1);
    Ky3DModelScaleSet(md, 2, 2, 2);
    charTmplDust.vel = {1, 2, 3};
    const CharEffTemplate before = charTmplDust;
    CharDustSpawn(md, 0, 0, 0, 30.0f);
    Ky3DParticleWork* w = work(1, 0);
    const CharEffTemplate& slot = charEffectBuf[1][w->user[0]];
    EXPECT_FLOAT_EQ(slot.vel.y, 4.0f);
    EXPECT_FLOAT_EQ(slot.growth, 2.0f);
    EXPECT_FLOAT_EQ(w->particle[w->user[0]].size, 60.0f);
    EXPECT_EQ(memcmp(&before, &charTmplDust, sizeof before), 0);
}

TEST_F(CharEffects, AFlashRingIsSixteenParticlesUntilTheModelIsFull) {
    EXPECT_EQ(CharFlashRing(1, kPos), 16);
    for (int i = 1; i < 18; ++i)
        ASSERT_EQ(CharFlashRing(1, kPos), 16) << i;
    EXPECT_EQ(live(4, 0), 288);
    EXPECT_EQ(CharFlashRing(1, kPos), -1);
    EXPECT_EQ(live(4, 0), 300);
}

TEST_F(CharEffects, AFlickerParticleShowsHalfItsSizeEverySecondFrame) {
    CharFlashRing(1, kPos);
    update(4, 0);
    const Ky3DParticle& a = particle(4, 0, 0);
    const Ky3DParticle& b = particle(4, 0, 1);
    EXPECT_FLOAT_EQ(a.size, 15.0f); // age 0 + index 0: even
    EXPECT_FLOAT_EQ(b.size, 30.0f);
    update(4, 0);
    EXPECT_FLOAT_EQ(a.size, 29.8f);
    EXPECT_FLOAT_EQ(b.size, 29.8f / 2);
}

TEST_F(CharEffects, APopRisesOverItsModelAndRests) {
    int16_t md = CharModelCreate(0, 1);
    const float s = 2.0f, h = 120.0f;
    Ky3DModelScaleSet(md, s, s, s);
    Ky3DModelPosSet(md, 5, 7, 9);
    CharModelPopSpawn(md, 5, 107, 9, h);
    update(0, 0);
    const Ky3DParticle& p = particle(0, 0, 0);
    const float rad = 50.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(p.size, (std::sin(rad) + 0.3f) * 50.0f * s, 1e-3);
    update(0, 0, 9);
    EXPECT_NEAR(p.pos.y, 7.0f + 100.71068f * s + h * s, 1e-3);
    EXPECT_FLOAT_EQ(p.pos.x, 5.0f);
}

TEST_F(CharEffects, APopWhoseModelIsGoneIsFreed) {
    int16_t md = CharModelCreate(0, 1);
    int16_t other = Ky3DModelCreate(KyDataSelHeapReadNum(0x370000, 0x10000000, 2));
    CharModelPopSpawn(other, 0, 100, 0, 120.0f);
    update(0, 0);
    ASSERT_NE(particle(0, 0, 0).size, 0.0f);
    Ky3DModelKill(other);
    update(0, 0);
    EXPECT_EQ(particle(0, 0, 0).size, 0.0f);
    (void)md;
}

TEST_F(CharEffects, AnOrbitCirclesItsFileAndFadesWithOneSound) {
    play(1, 21);
    CharModelCreate(2, 1); // keeps the effect models when character 1 goes
    played();
    frame(1);
    EXPECT_EQ(live(6, 0), 3);
    EXPECT_TRUE(CharFlagsGet(1) & CHAR_FLAG_ORBIT);
    frame(150);
    EXPECT_EQ(live(6, 0), 3);
    EXPECT_GE(particle(6, 0, 0).time, 72);
    EXPECT_LE(particle(6, 0, 0).time, 142);
    // Another file: the orbit shrinks away and sound 201 plays once.
    int16_t walk = CharMotionCreate(1, 1);
    Ky3DMotionSet(charWork[1].model, walk);
    Ky3DMotionSpeedSet(charWork[1].model, 0.0f);
    played();
    frame(12);
    EXPECT_EQ(live(6, 0), 0);
    EXPECT_FALSE(CharFlagsGet(1) & CHAR_FLAG_ORBIT);
    int voices = 0;
    for (int32_t se : played())
        voices += se != 196;
    EXPECT_EQ(voices, 1);
}

TEST_F(CharEffects, AnOrbitWhoseCharacterIsGoneIsFreed) {
    play(1, 21);
    CharModelCreate(2, 1);
    frame(2);
    ASSERT_EQ(live(6, 0), 3);
    CharModelKill(1);
    update(6, 0);
    EXPECT_EQ(live(6, 0), 0);
}

TEST_F(CharEffects, MotionsMakeTheModelsOfTheTypesTheyPreload) {
    CharModelCreate(0, 1);
    CharMotionCreate(0, 0x000A);
    for (int t = 0; t < CHAR_EFFECT_TYPES; ++t)
        EXPECT_EQ(charEffectModel[t][0] >= 0, t == 3 || t == 8) << t;
}

TEST_F(CharEffects, TheLastCharacterTakesTheEffectModelsWithIt) {
    CharModelCreate(0, 1);
    CharModelCreate(1, 1);
    CharEffectLayerSet(3);
    puff(1);
    EXPECT_EQ(Ky3DModel[charEffectModel[1][0]].layer, 3);
    CharModelKill(0);
    EXPECT_GE(charEffectModel[1][0], 0);
    CharModelKill(1);
    EXPECT_EQ(charEffectModel[1][0], -1);
    EXPECT_EQ(charEffectBuf[1], nullptr);
    EXPECT_EQ(charEffectLayer, 0);
}

TEST_F(CharEffects, WalkDustEverySixteenFramesAboveHalfSpeed) {
    play(0, 1);
    EXPECT_EQ(spawn_frames(1, 40), (std::vector<int>{0, 16, 32}));
    CharModelKill(0);
    play(0, 1, 0.5f);
    EXPECT_TRUE(spawn_frames(1, 40).empty());
}

TEST_F(CharEffects, FileFourRingsItsDustAtFrameFive) {
    play(3, 4);
    EXPECT_EQ(spawn_frames(8, 10), (std::vector<int>{5}));
    EXPECT_EQ(live(8, 0), 12);
}

TEST_F(CharEffects, BurstsAndRingsFillTheirModels) {
    CharEffectBurstUnit(1, kPos);
    EXPECT_EQ(live(2, 0), 17);
    // Camera 1 is inactive: the burst stops there.
    CharEffectBurst(3, kPos, 2.0f);
    EXPECT_EQ(live(2, 0), 34);
    CharPuffRing(1, 2.0f, kPos);
    EXPECT_EQ(live(1, 0), 16);
    EXPECT_FLOAT_EQ(particle(1, 0, 0).pos.y, 40.0f);
    const float dir[3] = {0, 0, 1};
    CharSparkBurst(1, kPos, dir, 1.0f);
    EXPECT_EQ(live(7, 0), 1);
    CharSparkleRing(1, kPos, kPos);
    EXPECT_EQ(live(3, 0), 8);
    EXPECT_EQ(live(5, 0), 8);
    CharModelCreate(0, 1);
    CharDustRing2(0, kPos);
    EXPECT_EQ(live(8, 0), 12);
    EXPECT_EQ(live(3, 0), 16);
    played();
    CharDustRingStep(0, kPos);
    EXPECT_EQ(live(8, 0), 24);
    EXPECT_EQ(played(), (std::vector<int32_t>{185}));
}

TEST_F(CharEffects, SparklesNeedAMotionOfTheCharactersOwn) {
    CharModelCreate(0, 1);
    CharHandSparkle(0); // no motion yet
    EXPECT_EQ(charEffectModel[3][0], -1);
    play(0, 3);
    CharHandSparkle(0);
    EXPECT_EQ(live(3, 0), 8);
    EXPECT_EQ(live(5, 0), 8);
    CharShoeSparkle(0);
    EXPECT_EQ(live(3, 0), 16);
    EXPECT_EQ(live(5, 0), 16);
    CharHeadPopSpawn(0, 120.0f);
    EXPECT_EQ(live(0, 0), 1);
    EXPECT_EQ(particle(0, 0, 0).emitterNo, 0);
}

} // namespace
