// Board effect objects, the emitter and the screen dim over the real 3D manager.
#include "tests/board/dice/dice_scene_fixture.h"

#include "src/board/dice/dice_internal.h"
#include "src/board/scene/eff.h"
#include "src/game/anm_native.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"

namespace {
class BoardEffect : public DiceScene {
  protected:
    KYANM* sheet = nullptr;
    void SetUp() override {
        DiceScene::SetUp();
        ds_start();
        sheet = tq_dice_anim_load(0x50064);
        ASSERT_NE(sheet, nullptr);
        KySprAnimLock(sheet);
    }
    void TearDown() override {
        if (sheet)
            KySprAnimKill(sheet);
        DiceScene::TearDown();
    }
};

int live(const tqEffWork* w) {
    int n = 0;
    for (int i = 0; i < w->count; ++i)
        n += w->particles[i].live != 0;
    return n;
}

TEST_F(BoardEffect, EmitterRateIsParticlesPerFrame) {
    for (float rate : {3.0f, 0.5f, 0.0f, -2.0f}) {
        tqEffParam q = {};
        q.maxAge = 100;
        q.rate = rate;
        q.speed = 1.0f;
        q.drag = 1.0f;
        q.size = 10.0f;
        q.growth = 1.0f;
        q.bankNum = 1;
        int16_t id = tqEffCopy(sheet, 64, &q);
        ASSERT_GE(id, 0);
        tqEffFlagSet(id, TQ_EMIT_RING);
        tqEffWork* w = tqEffWorkGet(id);
        Mtx34 m;
        PSMTXIdentity(m);
        for (int f = 1; f <= 3; ++f) {
            tqEffEmitHook(nullptr, w, m, f);
            EXPECT_EQ(live(w), rate >= 1.0f ? 3 * f : 0) << "rate " << rate;
        }
        tqEffKill(id);
    }
}

TEST_F(BoardEffect, HookRunsOnceAFrameAndMasksHideParticles) {
    static int calls;
    calls = 0;
    int16_t id = tqEffCreate(sheet, 2);
    ASSERT_GE(id, 0);
    tqEffHookSet(id, [](KY3DMODEL*, tqEffWork*, Mtx34, int32_t) { ++calls; });
    tqEffWork* w = tqEffWorkGet(id);
    for (int i = 0; i < 2; ++i)
        w->particles[i].size = 10.0f;
    w->particles[1].camera = 2;
    Mtx34 m;
    PSMTXIdentity(m);
    Ky3DCameraBit = 1;
    tqEffDraw(&Ky3DModel[id], m);
    tqEffDraw(&Ky3DModel[id], m);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(w->pos[0].x, 0.0f);
    for (int j = 4; j < 8; ++j)
        EXPECT_EQ(w->pos[j].x, 0.0f);
    ++GameFrameCount;
    tqEffDraw(&Ky3DModel[id], m);
    EXPECT_EQ(calls, 2);
    tqEffKill(id);
}

TEST_F(BoardEffect, RefusalsAndBanks) {
    EXPECT_EQ(tqEffCreate(sheet, 16384), -1);
    EXPECT_EQ(tqEffCreate(nullptr, 4), -1);
    int16_t big = tqEffCreate(sheet, 2049);
    ASSERT_GE(big, 0);
    tqEffSortOn(big);
    EXPECT_EQ(tqEffWorkGet(big)->sort, 0);
    tqEffKill(big);
    EXPECT_EQ(tqEffAnimBankLen(sheet, 3), 8);
    EXPECT_EQ(tqEffAnimBankLen(sheet, 4), 0);
    EXPECT_EQ(tqEffAnimBankLen(sheet, -1), 0);
}

TEST_F(BoardEffect, ScreenDimFadesInHoldsAndFadesOut) {
    tqScreenDimStart(30, 160);
    for (int f = 1; f <= 31; ++f) {
        ds_frame();
        EXPECT_EQ(tqScreenDimHeld(), f >= 31 ? 1 : 0) << "frame " << f;
    }
    ASSERT_NE(tqScreenDimGet(), nullptr);
    EXPECT_EQ(tqScreenDimGet()->color.a, 160);
    tqScreenDimEnd(16);
    for (int f = 1; f <= 16; ++f)
        ds_frame();
    EXPECT_EQ(tqScreenDimGet()->color.a, 0);
    EXPECT_FALSE(tqScreenDimGet()->flags & TQ_DIM_KILL);
    ds_frame();
    EXPECT_TRUE(tqScreenDimGet()->flags & TQ_DIM_KILL);
    ds_frame();
    EXPECT_TRUE(tqScreenDimNone());
    EXPECT_TRUE(tqScreenDimHeld());
    tqScreenDimEnd(8);
}

TEST_F(BoardEffect, ScatterEndsWhenItsPiecesHaveFallen) {
    tqGridBurstCreate(0, 0, 0, 40, 100);
    for (int f = 0; f < 60; ++f)
        ds_frame();
    ASSERT_NE(tqGridBurstGet(), nullptr);
    EXPECT_EQ(tqGridBurstGet()->level, 5);
    tqGridBurstEnd();
    for (int f = 0; f < 18; ++f)
        ds_frame();
    EXPECT_EQ(tqGridBurstGet(), nullptr);
}
} // namespace
