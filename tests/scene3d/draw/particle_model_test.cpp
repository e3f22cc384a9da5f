// Particle models: the recorded list, the fresh particles, the corners a draw builds,
// the counters and the callback, the flipbook and the pipeline state read back decoded.
#include "tests/scene3d/draw/particle_fixture.h"
#include "tests/scene3d/draw/particle_scene.h"

#include "src/game/block_allocator.h"
#include "src/game/game_main.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/particles.h"

#include "graphics/gx_back/draw_state.h"
#include "runtime/memory/game_heaps.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace jbx::contentpack;

namespace {
int g_hook_calls;
KY3DMODEL* g_hook_model;
Ky3DParticleWork* g_hook_work;
void count_hook(KY3DMODEL* model, Ky3DParticleWork* work, Mtx34) {
    ++g_hook_calls;
    g_hook_model = model;
    g_hook_work = work;
}

class ParticleModel : public ParticleScene {
  protected:
    void SetUp() override {
        ParticleScene::SetUp();
        anim = particle_anim_solid(16, 16, 255, 0, 0, 255);
        ASSERT_NE(anim, nullptr);
        g_hook_calls = 0;
        Ky3DCameraBit = 1;
        Ky3DShadowPassF = 0;
        Ky3DPolyCnt = 0;
        PSMTXTrans(view, 0, 0, -100);
    }
    void TearDown() override {
        ParticleScene::TearDown();
        KySprAnimKill(anim);
    }
    static Ky3DParticleWork* work(int16_t id) {
        return static_cast<Ky3DParticleWork*>(Ky3DModel[id].hookData);
    }
    void draw(int16_t id) { Ky3DParticleDraw(&Ky3DModel[id], view); }
    KYANM* anim = nullptr;
    Mtx34 view;
};
using ParticleDraw = ParticleModel;
using ParticleBadInput = ParticleModel;

TEST_F(ParticleModel, CreateRecordsOneQuadListOfSixteenBitIndexTriples) {
    int16_t id = Ky3DParticleCreate(anim, 3);
    ASSERT_GE(id, 0);
    EXPECT_EQ(Ky3DModel[id].attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_PARTICLE),
              uint32_t{KY3D_ATTR_HOOKFUNC | KY3D_ATTR_PARTICLE});
    Ky3DParticleWork* w = work(id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dlSize, 96);
    EXPECT_GE(jbx_heap_block_size(w->dl), 416u);
    std::vector<uint8_t> want = {0x80, 0x00, 0x0C};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            for (int v : {4 * i + j, i, j}) {
                want.push_back(uint8_t(v >> 8));
                want.push_back(uint8_t(v));
            }
    want.resize(96, 0);
    const auto* dl = static_cast<const uint8_t*>(w->dl);
    EXPECT_EQ(std::vector<uint8_t>(dl, dl + 96), want);
    EXPECT_EQ(w->anim, anim);
    EXPECT_EQ(anim->useNum, 2);
    EXPECT_EQ(w->particleNum, 3);
    EXPECT_EQ(w->lastFrame, -1);
    EXPECT_EQ(w->time, 0);
    EXPECT_EQ(w->timeMax, 0);
    EXPECT_EQ(w->hook, nullptr);
    EXPECT_EQ(w->blendMode, 0);
    EXPECT_EQ(w->flags, 0);
    for (int i = 0; i < 3; ++i) {
        const Ky3DParticle& p = w->particle[i];
        EXPECT_EQ(p.camBit, 0xFFFF);
        EXPECT_EQ(p.attr, 0);
        EXPECT_EQ(p.size, 0.0f);
        EXPECT_EQ(p.rot, 0.0f);
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(p.color[c], 255);
        EXPECT_TRUE(p.pos.x >= -1280 && p.pos.x <= 1260 && std::fmod(p.pos.x, 20.0f) == 0)
            << p.pos.x;
        EXPECT_TRUE(p.pos.y >= -1920 && p.pos.y <= 1890 && std::fmod(p.pos.y, 30.0f) == 0)
            << p.pos.y;
        EXPECT_TRUE(p.pos.z >= -1280 && p.pos.z <= 1260 && std::fmod(p.pos.z, 20.0f) == 0)
            << p.pos.z;
    }
    // Killing the model releases the animation's reference.
    Ky3DModelKill(id);
    EXPECT_EQ(anim->useNum, 1);
}

TEST_F(ParticleModel, SettersReachEveryParticle) {
    int16_t id = Ky3DParticleCreate(anim, 4);
    ASSERT_GE(id, 0);
    Ky3DParticleAlphaSet(id, 0.5f);
    Ky3DParticleColorSet(id, 1, 2, 3);
    Ky3DParticleValueSet(id, 7.5f);
    Ky3DParticleRotSet(id, 0.25f);
    for (int i = 0; i < 4; ++i) {
        const Ky3DParticle& p = work(id)->particle[i];
        EXPECT_EQ(p.color[0], 1);
        EXPECT_EQ(p.color[1], 2);
        EXPECT_EQ(p.color[2], 3);
        EXPECT_EQ(p.color[3], 127);
        EXPECT_EQ(p.size, 7.5f);
        EXPECT_EQ(p.rot, 0.25f);
    }
    Ky3DParticleAttrSet(id, 2);
    EXPECT_EQ(work(id)->blendMode, 2);
    Ky3DParticleFlagSet(id, 0x0A);
    Ky3DParticleFlagReset(id, 0x02);
    EXPECT_EQ(work(id)->flags, 0x08);
    Ky3DParticleTimeSet(id, -2);
    EXPECT_EQ(work(id)->time, -2);
    work(id)->animFrame = 3;
    Ky3DParticleAnimBankSet(id, 1);
    EXPECT_EQ(work(id)->animBank, 1);
    EXPECT_EQ(work(id)->animFrame, 0);
    EXPECT_EQ(work(id)->animSpeed, 1.0f);
    EXPECT_EQ(work(id)->animTime, 0.0f);
    Ky3DParticleHookSet(id, count_hook);
    EXPECT_EQ(work(id)->hook, count_hook);
}

// The basis undoes the draw matrix's rotation and scale, so a corner lands at
// pos + corner x size in the camera's orientation whatever the matrix turns.
TEST_F(ParticleDraw, CornersFaceTheCameraWithSizeHeightAndRotation) {
    int16_t id = Ky3DParticleCreate(anim, 3);
    ASSERT_GE(id, 0);
    Ky3DParticle* p = work(id)->particle;
    p[0].size = 10;
    p[0].pos = {1, 2, 3};
    p[1].size = 10;
    p[1].attr = KY3D_PARTICLE_HEIGHT;
    p[1].height = 4;
    p[1].pos = {0, 0, 0};
    p[2].size = 10;
    p[2].rot = float(M_PI / 2);
    p[2].pos = {0, 0, 0};
    Mtx34 turn;
    KyMtxRotXYZ(turn, 30, 45, 60);
    PSMTXConcat(view, turn, turn);
    Ky3DParticleDraw(&Ky3DModel[id], turn);
    const Vec3* c = work(id)->corner;
    auto in_view = [&](const Vec3& v) {
        Vec3 out;
        PSMTXMultVecSR(turn, &v, &out);
        return out;
    };
    const float unit[4][2] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    Vec3 pos_view = in_view(p[0].pos);
    for (int j = 0; j < 4; ++j) {
        Vec3 v = in_view(c[j]);
        EXPECT_NEAR(v.x, pos_view.x + 10 * unit[j][0], 1e-4) << j;
        EXPECT_NEAR(v.y, pos_view.y + 10 * unit[j][1], 1e-4) << j;
        EXPECT_NEAR(v.z, pos_view.z, 1e-4) << j;
        Vec3 h = in_view(c[4 + j]);
        EXPECT_NEAR(h.x, 10 * unit[j][0], 1e-4) << j;
        EXPECT_NEAR(h.y, 4 * unit[j][1], 1e-4) << j;
        // A quarter turn about the view axis: (x, y) -> (-y, x).
        Vec3 r = in_view(c[8 + j]);
        EXPECT_NEAR(r.x, -10 * unit[j][1], 1e-4) << j;
        EXPECT_NEAR(r.y, 10 * unit[j][0], 1e-4) << j;
    }
    EXPECT_EQ(Ky3DPolyCnt, 3);
}

TEST_F(ParticleDraw, HiddenParticlesAreZeroQuadsAndNoneVisibleCallsNoList) {
    int16_t id = Ky3DParticleCreate(anim, 2);
    ASSERT_GE(id, 0);
    Ky3DParticle* p = work(id)->particle;
    p[0].size = 10;
    p[0].camBit = 0x2;
    p[1].size = 0;
    for (int j = 0; j < 8; ++j)
        work(id)->corner[j] = {9, 9, 9};
    Ky3DPolyCnt = 0;
    draw(id);
    for (int j = 0; j < 8; ++j) {
        const Vec3& v = work(id)->corner[j];
        EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0) << j;
    }
    EXPECT_EQ(Ky3DPolyCnt, 0);
    EXPECT_EQ(work(id)->time, 1);
    // Camera 1 sees particle 0: the list goes out with both quads.
    Ky3DCameraBit = 0x2;
    draw(id);
    EXPECT_EQ(Ky3DPolyCnt, 2);
    EXPECT_EQ(work(id)->time, 2);
}

TEST_F(ParticleDraw, PausedBeforeTheFirstDrawNothingMovesAndLaterTheCallbackWaits) {
    int16_t id = Ky3DParticleCreate(anim, 1);
    ASSERT_GE(id, 0);
    Ky3DParticleHookSet(id, count_hook);
    Ky3DParticleValueSet(id, 5);
    Ky3DPauseSet(1);
    draw(id);
    EXPECT_EQ(work(id)->time, 0);
    EXPECT_EQ(work(id)->lastFrame, -1);
    EXPECT_EQ(g_hook_calls, 0);
    EXPECT_EQ(Ky3DPolyCnt, 0);
    // A model that moves while paused draws as if not paused.
    Ky3DModelAttrSet(id, KY3D_ATTR_PAUSE_MOVE);
    GameFrameCount = 10;
    draw(id);
    EXPECT_EQ(g_hook_calls, 1);
    EXPECT_EQ(g_hook_model, &Ky3DModel[id]);
    EXPECT_EQ(g_hook_work, work(id));
    // time stands still while paused, whatever the attribute.
    EXPECT_EQ(work(id)->time, 0);
    EXPECT_EQ(work(id)->lastFrame, 10);
    Ky3DModelAttrReset(id, KY3D_ATTR_PAUSE_MOVE);
    GameFrameCount = 11;
    draw(id);
    EXPECT_EQ(g_hook_calls, 1);
    EXPECT_EQ(Ky3DPolyCnt, 2);
    EXPECT_EQ(work(id)->lastFrame, 11);
}

TEST_F(ParticleDraw, TwoCamerasInOneFrameCallTheCallbackOnceAndCountTwice) {
    int16_t id = Ky3DParticleCreate(anim, 1);
    ASSERT_GE(id, 0);
    Ky3DParticleHookSet(id, count_hook);
    Ky3DParticleAnimSet(id, 0);
    work(id)->animSpeed = 0.5f;
    // No live particle: no list and no flipbook step, but time counts.
    draw(id);
    EXPECT_EQ(work(id)->animTime, 0.0f);
    EXPECT_EQ(work(id)->time, 1);
    Ky3DParticleValueSet(id, 5);
    GameFrameCount = 20;
    draw(id);
    EXPECT_EQ(work(id)->animTime, 0.5f);
    draw(id);
    EXPECT_EQ(g_hook_calls, 2);
    EXPECT_EQ(work(id)->time, 3);
    // The one frame of bank 0 lasts 1: the second half-step advances and wraps.
    EXPECT_EQ(work(id)->animTime, 0.0f);
    EXPECT_EQ(work(id)->animFrame, 0);
    GameFrameCount = 21;
    draw(id);
    EXPECT_EQ(g_hook_calls, 3);
}

TEST_F(ParticleDraw, TimeMaxHoldsTimeAndTheStopFlagFreezesIt) {
    int16_t id = Ky3DParticleCreate(anim, 1);
    ASSERT_GE(id, 0);
    for (int i = 0; i < 150; ++i)
        draw(id);
    EXPECT_EQ(work(id)->time, 150);
    work(id)->time = 0;
    work(id)->timeMax = 100;
    for (int i = 0; i < 150; ++i)
        draw(id);
    EXPECT_EQ(work(id)->time, 100);
    Ky3DParticleFlagSet(id, KY3D_PARTICLE_TIME_STOP);
    work(id)->time = 5;
    draw(id);
    EXPECT_EQ(work(id)->time, 5);
    // A shadow pass counts nothing and keeps the frame stamp.
    Ky3DParticleFlagReset(id, KY3D_PARTICLE_TIME_STOP);
    GameFrameCount = 77;
    Ky3DShadowPassF = 1;
    draw(id);
    Ky3DShadowPassF = 0;
    EXPECT_EQ(work(id)->time, 5);
    EXPECT_NE(work(id)->lastFrame, 77);
}

TEST_F(ParticleDraw, PipelineStateFollowsTheBlendModeAndTheShadowPass) {
    int16_t id = Ky3DParticleCreate(anim, 1);
    ASSERT_GE(id, 0);
    Ky3DParticleValueSet(id, 5);
    struct Case {
        uint8_t mode;
        uint32_t blend, src, dst;
    };
    // Mode 3 keeps what mode 1 set.
    for (Case c : {Case{0, 1, 4, 5}, Case{1, 1, 4, 1}, Case{3, 1, 4, 1}, Case{2, 1, 0, 3}}) {
        Ky3DParticleAttrSet(id, c.mode);
        draw(id);
        prism::gx::fifo::flush();
        const prism::gx::DrawState& s = prism::gx::draw_state;
        EXPECT_EQ(s.blend_mode, c.blend) << int(c.mode);
        EXPECT_EQ(s.blend_src, c.src) << int(c.mode);
        EXPECT_EQ(s.blend_dst, c.dst) << int(c.mode);
        EXPECT_EQ(s.tev_stages[0].color_pass.b, 8u); // TEXC
        EXPECT_EQ(s.tex_maps[0].width, 16u);
        EXPECT_EQ(s.alpha_compare.comp0, 6u);
        EXPECT_EQ(s.alpha_compare.ref0, 1u);
        EXPECT_EQ(s.num_tev_stages, 1u);
    }
    Ky3DShadowPassF = 1;
    draw(id);
    Ky3DShadowPassF = 0;
    prism::gx::fifo::flush();
    const prism::gx::TevPass& col = prism::gx::draw_state.tev_stages[0].color_pass;
    EXPECT_EQ(col.a, 12u); // ONE
    EXPECT_EQ(col.b, 15u);
    EXPECT_EQ(col.c, 15u);
    EXPECT_EQ(col.d, 15u);
}

TEST_F(ParticleDraw, AnIntensityPictureTakesOneInPlaceOfTheTextureColour) {
    KYANM* grey = particle_anim_i8(8, 8);
    ASSERT_NE(grey, nullptr);
    int16_t id = Ky3DParticleCreate(grey, 1);
    ASSERT_GE(id, 0);
    Ky3DParticleValueSet(id, 5);
    draw(id);
    prism::gx::fifo::flush();
    EXPECT_EQ(prism::gx::draw_state.tev_stages[0].color_pass.b, 12u);
    Ky3DModelKill(id);
    KySprAnimKill(grey);
}

TEST_F(ParticleBadInput, CountsOutsideSixteenBitIndicesAreRefused) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DParticleCreate(anim, 0), -1);
    EXPECT_EQ(Ky3DParticleCreate(anim, -5), -1);
    EXPECT_EQ(Ky3DParticleCreate(anim, 16384), -1);
    EXPECT_EQ(Ky3DParticleCreate(nullptr, 4), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: Ky3DParticleCreate: count 0 out of range"), std::string::npos);
    EXPECT_NE(out.find("Error: Ky3DParticleCreate: count 16384 out of range"), std::string::npos);
    EXPECT_EQ(anim->useNum, 1);
    EXPECT_EQ(layerNum[0], 0);
    int16_t big = Ky3DParticleCreate(anim, 16383);
    ASSERT_GE(big, 0);
    EXPECT_EQ(work(big)->dlSize, int32_t((3 + 6 * 4 * 16383 + 31) & ~31));
}

TEST_F(ParticleBadInput, AFullTableOrHeapMakesNothing) {
    std::vector<int16_t> made;
    for (int16_t id; (id = Ky3DHookFuncCreate([](KY3DMODEL*, Mtx34) {})) >= 0;)
        made.push_back(id);
    EXPECT_EQ(Ky3DParticleCreate(anim, 4), -1);
    Ky3DModelKill(made.back());
    // The heap cannot hold 16383 particles' blocks beside a hog of nearly all of it.
    int32_t free_max = KyMemFreeMaxSizeGet(jbx_heap_handle(HEAP_MODEL));
    void* hog = KyMemDirectMalloc(HEAP_MODEL, uint32_t(free_max - 200000));
    ASSERT_NE(hog, nullptr);
    testing::internal::CaptureStdout(); // the heap's dump of the failed allocation
    EXPECT_EQ(Ky3DParticleCreate(anim, 16383), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(Ky3DModel[made.back()].vxm) << "the slot is free again";
    EXPECT_EQ(anim->useNum, 1);
    KyMemDirectFree(hog);
    for (size_t i = 0; i + 1 < made.size(); ++i)
        Ky3DModelKill(made[i]);
}

TEST_F(ParticleBadInput, SettersRefuseModelsThatAreNotParticleModels) {
    int16_t plain = draw_model(vxm_min());
    int16_t hook = Ky3DHookFuncCreate([](KY3DMODEL*, Mtx34) {});
    ASSERT_GE(plain, 0);
    ASSERT_GE(hook, 0);
    testing::internal::CaptureStdout();
    Ky3DParticleValueSet(plain, 1);
    Ky3DParticleAttrSet(hook, 1);
    Ky3DParticleAlphaSet(-1, 1);
    Ky3DParticleAnimSet(512, 0);
    Ky3DParticleHookSet(300, count_hook);
    std::string out = testing::internal::GetCapturedStdout();
    for (std::string line :
         {"Error: Ky3DParticleValueSet: model " + std::to_string(plain) + " out of range",
          "Error: Ky3DParticleAttrSet: model " + std::to_string(hook) + " out of range",
          std::string("Error: Ky3DParticleAlphaSet: model -1 out of range"),
          std::string("Error: Ky3DParticleAnimSet: model 512 out of range"),
          std::string("Error: Ky3DParticleHookSet: model 300 out of range")})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
}

} // namespace
