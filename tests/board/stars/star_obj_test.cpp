// Star objects and star spaces on a running test board: growth, descent, sparkles, the
// pool and the game-state fields, the star over a space with its stand, the reappearance
// of a hidden star, the handler's child process and the start presentation.
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "tests/board/stars/star_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using StarObj = BoardStarTest;
using StarSpace = BoardStarTest;

Vec3 model_pos(int16_t m) {
    Vec3 v;
    tqModelPosGet(m, &v);
    return v;
}
Vec3 model_scale(int16_t m) {
    Vec3 v;
    tqModelScaleGet(m, &v);
    return v;
}

TEST_F(StarObj, ARestartedStarGrowsFullAfter91FramesSpinningAndThenStops) {
    start();
    StarObjWork* w = tqStarObjWorkGet(tqStarObjCreate());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->state, TQ_STAR_HOVER);
    EXPECT_EQ(w->flags, uint32_t{TQ_STAR_DISP | TQ_STAR_ACTIVE});
    tqstar::restart(w);
    int frames = 0;
    while (w->state == TQ_STAR_GROW && frames < 200) {
        tc_frame();
        ++frames;
        if (w->state == TQ_STAR_GROW) {
            ASSERT_FLOAT_EQ(w->scale.x, tqSinD(static_cast<float>(frames - 1)));
            ASSERT_FLOAT_EQ(w->rot.y, tqSinD(static_cast<float>(frames)) * 720.0f);
        }
    }
    EXPECT_EQ(frames, 91);
    EXPECT_FLOAT_EQ(w->scale.x, 1.0f);
    EXPECT_EQ(w->rot.y, 0.0f);
    EXPECT_FALSE(w->flags & TQ_STAR_SPIN);
    tc_frame();
    EXPECT_EQ(w->rot.y, 0.0f); // no spin while hovering
}

TEST_F(StarObj, ADescentFrom800AboveItsBaseEndsAfter180Frames) {
    start();
    const int32_t i = tqStarObjCreate();
    StarObjWork* w = tqStarObjWorkGet(i);
    ASSERT_NE(w, nullptr);
    w->baseY = 100.0f;
    w->pos.y = 900.0f;
    w->state = TQ_STAR_DESCEND;
    int frames = 0;
    while (!(w->flags & TQ_STAR_END) && frames < 400) {
        tc_frame();
        ++frames;
        if (frames < 45) {
            ASSERT_EQ(w->shrink, 2 * frames);
            ASSERT_NEAR(w->scale.x, std::cos(w->shrink * 3.14159265 / 180.0), 2e-3);
        }
    }
    EXPECT_EQ(frames, 180);
    EXPECT_LE(w->scale.x, 0.001f); // the angle stopped at 90
    EXPECT_EQ(tqModelDispGet(tqstar::model_of(w)), 0);
    tc_frame();
    EXPECT_EQ(tqStarObjWorkGet(i), nullptr); // gone on the next frame
}

TEST_F(StarObj, SparklesShowOnlyAroundShownActiveStarsAndNeverAroundNightStars) {
    start();
    struct Case {
        bool night;
        uint32_t clear; // flags taken away after the allocation
        bool visible;
    };
    const Case cases[] = {
        {false, 0, true},
        {false, TQ_STAR_ACTIVE, false},
        {false, TQ_STAR_SHOWN, false},
        {true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.night << " " << c.clear);
        StarObjWork* w = c.night ? tqNightStarWorkGet(tqNightStarAlloc())
                                 : tqStarObjWorkGet(tqStarObjAlloc());
        ASSERT_NE(w, nullptr);
        w->flags &= ~c.clear;
        tqEffWork* e = tqEffWorkGet(w->sparkle);
        ASSERT_NE(e, nullptr);
        Mtx34 m;
        tqStarSparkleHook(nullptr, e, m, 0);
        EXPECT_EQ(e->blend, TQ_EFF_BLEND_ADD);
        int shown = 0;
        for (int k = 0; k < e->count; ++k)
            shown += e->particles[k].size > 0.0f;
        EXPECT_EQ(shown > 0, c.visible);
        if (c.visible) {
            const tqEffParticle& p = e->particles[0];
            EXPECT_GE(p.live, 18);
            EXPECT_LE(p.live, 29);
            const float dx = p.pos.x - w->pos.x, dy = p.pos.y + 16.333334f / 60 - w->pos.y,
                        dz = p.pos.z - w->pos.z;
            EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 80.0f, 0.5f);
        }
        w->flags |= TQ_STAR_END;
    }
}

TEST_F(StarObj, TheGameStateFieldsAndAFullPool) {
    start();
    GwSystem.board = 0xA8; // board 21, slot 0
    tqMapByteLowSet(13);
    EXPECT_EQ(tqStarSlotGet(), 5);
    EXPECT_EQ(GwSystem.board >> 3, 21);
    tqStarBitsClear();
    tqStarBitSet(3);
    tqStarBitSet(9);
    tqStarBitSet(-1);
    EXPECT_EQ(tqStarBitsGet(), 0x08);
    tqStarBitReset(3);
    tqStarBitReset(12);
    EXPECT_EQ(tqStarBitsGet(), 0);

    // Every slot taken: nothing more is made.
    pool_fill();
    EXPECT_EQ(tqStarObjAlloc(), -1);
    EXPECT_EQ(tqStarObjCreate(), -1);
    pool_empty();
    // Indexes outside the pool reach nothing.
    Vec3 v{7, 7, 7};
    for (int32_t bad : {-1, int32_t{TQ_STAR_POOL}, 5000}) {
        tqStarObjPosSetXYZ(bad, 1, 2, 3);
        tqStarObjDispSet(bad, 1);
        tqStarObjKillReq(bad);
        tqStarObjPosGet(bad, &v);
        EXPECT_EQ(tqStarObjWorkGet(bad), nullptr);
    }
    EXPECT_EQ(v.x, 7.0f);
}

TEST_F(StarSpace, AStarSpaceStarFloats300AboveItsSpaceWithItsStandNearerAtTwiceTheScale) {
    start();
    tqMasuCapsuleSet(3, 0x105);
    EXPECT_EQ(tqStarSpaceSet(3), 0);
    EXPECT_EQ(tqMasuTypeGet(3), 7);
    EXPECT_EQ(tqMasuCapsuleGet(3), -1);
    EXPECT_EQ(GwSystem.spaceCapsule[3], -1);
    EXPECT_EQ(tqStarSpaceCurGet(), 3);
    const int32_t i = tqstar::find_by_space(false, 3);
    StarObjWork* w = tqStarObjWorkGet(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->player, -1);
    EXPECT_TRUE(w->flags & TQ_STAR_SPACE);
    EXPECT_EQ(g_star.models, (std::vector<uint32_t>{tqDataNumMap(0x50005), tqDataNumMap(0x50006)}));
    GwPlayer[0].space = 1;
    tc_frame();
    const int16_t star = tqstar::model_of(w), stand = static_cast<int16_t>(w->stand);
    Vec3 s = model_pos(star), t = model_pos(stand);
    EXPECT_FLOAT_EQ(s.x, 800.0f);
    EXPECT_FLOAT_EQ(s.y, 300.0f);
    EXPECT_FLOAT_EQ(t.z, s.z - 10.0f);
    EXPECT_FLOAT_EQ(t.y, s.y);
    EXPECT_FLOAT_EQ(model_scale(stand).x, 2.0f * model_scale(star).x);
    EXPECT_EQ(tqModelLayerGet(stand), 3);
    // Both follow their space in x and z while hovering.
    tqMasuPosSet(3, 900.0f, 0.0f, 50.0f);
    tc_frame();
    s = model_pos(star);
    t = model_pos(stand);
    EXPECT_FLOAT_EQ(s.x, 900.0f);
    EXPECT_FLOAT_EQ(s.z, 50.0f);
    EXPECT_FLOAT_EQ(t.z, 40.0f);
    // The night star: type 10, no stand, not the current star space.
    g_star.models.clear();
    tqNightStarSpaceSet(5);
    EXPECT_EQ(tqMasuTypeGet(5), 10);
    EXPECT_EQ(tqStarSpaceCurGet(), 3);
    EXPECT_EQ(g_star.models, (std::vector<uint32_t>{0xE0020}));
    EXPECT_GE(tqstar::find_by_space(true, 5), 0);
}

TEST_F(StarSpace, AHiddenStarComesBackAsSoonAsTheCurrentPlayerStandsElsewhere) {
    struct Case {
        const char* hide; // "disp", "hideall" or "script"
        bool back;
    };
    const Case cases[] = {{"disp", true}, {"hideall", false}, {"script", false}};
    start();
    tqStarSpaceSet(3);
    const int32_t i = tqstar::find_by_space(false, 3);
    StarObjWork* w = tqStarObjWorkGet(i);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hide);
        w->state = TQ_STAR_HOVER;
        GwPlayer[0].space = 3;
        if (std::string(c.hide) == "hideall")
            tqStarObjHideAll(0);
        else
            tqStarObjDispBySpace(3, 0);
        if (std::string(c.hide) == "script")
            KyFlagSet(TQ_FLAG_SCRIPTED);
        EXPECT_EQ(tqModelDispGet(static_cast<int16_t>(w->stand)), 0);
        tc_frame();
        EXPECT_FALSE(w->flags & TQ_STAR_SHOWN); // the player stands on its space
        GwPlayer[0].space = 2;
        tc_frame();
        EXPECT_EQ((w->flags & TQ_STAR_SHOWN) != 0, c.back);
        EXPECT_EQ(w->state == TQ_STAR_GROW, c.back);
        EXPECT_EQ(tqModelDispGet(tqstar::model_of(w)), c.back ? 1 : 0);
        KyFlagReset(TQ_FLAG_SCRIPTED);
        tqStarObjHideAll(1);
    }
}

int s_hookRuns;
KYPROCESS* s_hookProc;
void space_hook(void) {
    ++s_hookRuns;
    s_hookProc = KyPrcSelf();
    KyPrcSleepTicks(5);
}

TEST_F(StarSpace, TheHandlerWaitsForTheHookInAProcessOfItsOwn) {
    start();
    s_hookRuns = 0;
    tqStarSpaceHookSet(space_hook);
    KYPROCESS* caller = nullptr;
    const int frames = tc_run([&] {
        caller = KyPrcSelf();
        tqStarSpaceExec(2, 99);
    });
    EXPECT_EQ(s_hookRuns, 1);
    EXPECT_GE(frames, 6); // the handler returned after the hook's sleep
    EXPECT_NE(s_hookProc, nullptr);
    EXPECT_NE(s_hookProc, caller);
    tqStarSpaceHookSet(nullptr);
}

TEST_F(StarSpace, TheStartPresentationNeedsAStarSpace) {
    start();
    EXPECT_EQ(tc_run([] { tqStarMoveExec(); }), 1);
    EXPECT_TRUE(g_coin.sleeps.empty());
    EXPECT_TRUE(g_star.mes.empty());
    tqStarSpaceSet(4);
    const float rot[3] = {300.0f, 10.0f, 0.0f};
    const Vec3 target = {0.0f, 0.0f, 0.0f};
    tqOrderCameraSet(rot, &target, 1800.0f);
    ASSERT_GT(tc_run([] { tqStarMoveExec(); }, 3000, true), 0);
    EXPECT_EQ(g_star.mes, (std::vector<int32_t>{0x270010, 0x27000E}));
    // The presentation's own sleeps; the held first window waits (-1) until it is closed.
    std::vector<int32_t> own;
    for (int32_t t : g_coin.sleeps)
        if (t != -1)
            own.push_back(t);
    EXPECT_EQ(own, (std::vector<int32_t>{120, 60}));
    EXPECT_FLOAT_EQ(tqCameraZoomGet(), 1800.0f); // back to the turn order's pose
}
} // namespace
