#include "runtime/memory/game_heaps.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/sprite.h"
#include "tests/sprites/sprite_fixture.h"

#include <gtest/gtest.h>
#include <vector>

using namespace jbx::contentpack;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
struct Sprites : testing::Test {
    int64_t base = 0;
    void SetUp() override {
        heap_use();
        KySprInit();
        KyRetraceRate = 1;
        base = heap_baseline();
    }
    void TearDown() override {
        KySprClose();
        KySprInit();
    }
    KYANM* read(const Anm& a) { return KySprAnimRead(anm_in_heap(write_anm(a))); }
    // One sprite in a one-member group.
    int16_t single(KYANM* a, uint16_t attr = 0) {
        int16_t g = KySprGrpCreate(1);
        KySprGrpMemberSet(g, 0, KySprCreate(a, 0, 0));
        KySprAttrSet(g, 0, attr);
        return g;
    }
    std::vector<int> frames(int16_t g, int steps) {
        std::vector<int> out;
        for (int i = 0; i < steps; ++i) {
            KySprExec();
            out.push_back(KySprMemberGet(g, 0)->frame);
        }
        return out;
    }
};

TEST_F(Sprites, TheTableHolds399AndReusesTheLowestFreeRecord) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    for (int i = 1; i <= 399; ++i)
        ASSERT_EQ(KySprCreate(a, 0, 0), i);
    EXPECT_EQ(a->useNum, 399);
    CaptureStdout();
    EXPECT_EQ(KySprCreate(a, 0, 0), -1);
    EXPECT_EQ(GetCapturedStdout(), "Error: Sprite Max Over!\n");
    KySprKill(5);
    EXPECT_EQ(KySprCreate(a, 0, 0), 5);
    for (int i = 1; i <= 399; ++i)
        KySprKill(static_cast<int16_t>(i));
    EXPECT_EQ(heap_use(), base);
}

TEST_F(Sprites, ATimeOfMinusOneWrapsOrHoldsOnTheLastFrame) {
    KYANM* a = read(anm_with_times({1, 1, -1}));
    int16_t loop = single(a);
    EXPECT_EQ(frames(loop, 4), (std::vector<int>{1, 0, 1, 0}));
    int16_t hold = single(a, KYSPR_ATTR_NOLOOP);
    EXPECT_EQ(frames(hold, 4), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(Sprites, SpeedStepsWholeTicksThenAddsTheFraction) {
    KYANM* a = read(anm_with_times({10, 10}));
    int16_t g = single(a);
    KySprSpeedSet(g, 0, 2.5f);
    KySprExec();
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 0)->time, 2.5f);
    KyRetraceRate = 2;
    KySprExec();
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 0)->time, 7.5f);
    // A negative speed is held at 0: the sprite stands still.
    KySprSpeedSet(g, 0, -3.0f);
    EXPECT_EQ(KySprMemberGet(g, 0)->speed, 0.0f);
    KySprExec();
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 0)->time, 7.5f);
}

TEST_F(Sprites, PauseStopsAllButNoPauseSprites) {
    KYANM* a = read(anm_with_times({1, 1, 1}));
    int16_t still = single(a), moving = single(a, KYSPR_ATTR_NOPAUSE);
    KySprPosSet(still, 0, 1, 1);
    KySprPauseSet(1);
    KySprExec();
    EXPECT_EQ(KySprMemberGet(still, 0)->frame, 0);
    EXPECT_EQ(KySprMemberGet(still, 0)->change, KYSPR_CHANGE_ATTR | KYSPR_CHANGE_POS); // kept
    EXPECT_EQ(KySprMemberGet(moving, 0)->frame, 1);
    KySprPauseSet(0);
    KySprExec();
    EXPECT_EQ(KySprMemberGet(still, 0)->frame, 1);
    EXPECT_EQ(KySprMemberGet(still, 0)->change, 0);
}

TEST_F(Sprites, ReversePlaybackWrapsToTheLastFrameOrHoldsOnTheFirst) {
    KYANM* a = read(anm_with_times({2, 3, 4}));
    int16_t g = single(a, KYSPR_ATTR_REVERSE);
    KySprExec(); // from frame 0, time 0: one tick back wraps to frame 2 with its time
    EXPECT_EQ(KySprMemberGet(g, 0)->frame, 2);
    EXPECT_FLOAT_EQ(KySprMemberGet(g, 0)->time, 3.0f);
    int16_t h = single(a, KYSPR_ATTR_REVERSE | KYSPR_ATTR_NOLOOP);
    KySprExec();
    EXPECT_EQ(KySprMemberGet(h, 0)->frame, 0);
    // A bank started in reverse begins on its last frame with that frame's time.
    Anm two = anm_with_times({1});
    two.banks.push_back({0, {{0, 5}, {0, 6}, {0, 7}}, {}, {}});
    int16_t r = single(read(two), KYSPR_ATTR_REVERSE);
    KySprBankSet(r, 0, 1);
    EXPECT_EQ(KySprMemberGet(r, 0)->frame, 2);
    EXPECT_FLOAT_EQ(KySprMemberGet(r, 0)->time, 7.0f);
}

TEST_F(Sprites, ABankOrFrameTheAnimationLacksIsNeverPlayed) {
    KYANM* a = read(anm_with_times({1, 1}));
    int16_t g = single(a);
    KySprBankSet(g, 0, 3);
    KySprExec();
    EXPECT_EQ(KySprMemberGet(g, 0)->frame, 0);
    KySprBankSet(g, 0, 0);
    KySprMemberGet(g, 0)->frame = 9;
    KySprExec();
    EXPECT_EQ(KySprMemberGet(g, 0)->frame, 9);
}

TEST_F(Sprites, AGroupSharingOneAnimationFreesItOnce) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int32_t live = anm_cache_live_count();
    int16_t g = KySprGrpCreate(3);
    for (int16_t m = 0; m < 3; ++m)
        KySprGrpMemberSet(g, m, KySprCreate(a, 0, 0));
    EXPECT_EQ(a->useNum, 3);
    KySprGrpKill(g);
    EXPECT_EQ(anm_cache_live_count(), live - 1);
    EXPECT_EQ(heap_use(), base);
}

TEST_F(Sprites, ACopyHoldsReferencesAndBlocksOfItsOwn) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    KYANM* bg = read(anm_solid(4, 4, 1, 1, 1, 255));
    int16_t g = KySprGrpCreate(3);
    KySprGrpMemberSet(g, 0, KySprCreate(a, 7, 0));
    KySprGrpMemberSet(g, 2, KySprCreate(a, 8, 0));
    KySprGrpPosSet(g, 10, 20);
    KySprBGSet(g, 0, bg, 0);
    KySprRot3DSet(KySprGrpWork[g].member[2]); // an owned user block
    KySprColorSet(g, 2, 9, 8, 7);
    int16_t c = KySprGrpCopy(g);
    ASSERT_GE(c, 0);
    EXPECT_EQ(KySprGrpWork[c].member[1], -1);
    EXPECT_EQ(KySprGrpWork[c].x, 10.0f);
    KYSPRITE* copy = KySprMemberGet(c, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->b, 7);
    EXPECT_EQ(copy->pri, 8);
    EXPECT_NE(copy->userData, KySprMemberGet(g, 2)->userData);
    EXPECT_EQ(a->useNum, 4);
    EXPECT_EQ(bg->useNum, 2);
    KySprGrpKill(g);
    EXPECT_EQ(bg->useNum, 1);
    KySprGrpKill(c);
    EXPECT_EQ(heap_use(), base);
}

TEST_F(Sprites, StaleIdsAndBadArgumentsDoNothing) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    EXPECT_EQ(KySprGrpCreate(0), -1);
    EXPECT_EQ(KySprGrpCreate(-4), -1);
    int16_t g = KySprGrpCreate(2);
    KySprGrpMemberSet(g, 0, KySprCreate(a, 0, 0));
    KySprGrpMemberSet(g, 0, 99); // occupied: kept
    EXPECT_NE(KySprGrpWork[g].member[0], 99);
    for (int16_t grp : {int16_t(-1), int16_t(256), int16_t(g + 1)})
        for (int16_t m : {int16_t(-1), int16_t(0), int16_t(1), int16_t(2)}) {
            KySprPosSet(grp, m, 5, 5);
            KySprAttrSet(grp, m, 0xFFFF);
            KySprGrpMemberKill(grp, m);
            KySprBankSet(grp, m, 1);
        }
    for (int16_t m : {int16_t(-1), int16_t(1), int16_t(2)}) {
        KySprPosSet(g, m, 5, 5);
        KySprGrpMemberKill(g, m);
    }
    KySprKill(-1);
    KySprKill(0);
    KySprKill(400);
    EXPECT_EQ(KySprMemberGet(g, 0)->x, 0.0f);
    EXPECT_EQ(KySprMemberGet(g, 0)->attr, KYSPR_ATTR_BILINEAR);
    EXPECT_EQ(a->useNum, 1);
    EXPECT_NE(KySprWork[0].anim, nullptr); // the reserved record stays taken
}

TEST_F(Sprites, TheOrderListSortsByPriorityKeepingTheOrderOfEquals) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int16_t g = KySprGrpCreate(3);
    int16_t s[3];
    const int16_t pri[3] = {100, 200, 100};
    for (int16_t m = 0; m < 3; ++m)
        KySprGrpMemberSet(g, m, s[m] = KySprCreate(a, pri[m], 0));
    KySprOrderBuild();
    std::vector<KYSPRITE*> walk;
    while (KYSPRITE* p = KySprCall())
        walk.push_back(p);
    EXPECT_EQ(walk, (std::vector<KYSPRITE*>{&KySprWork[s[1]], &KySprWork[s[0]], &KySprWork[s[2]]}));
    EXPECT_NE(walk[0]->patCur, nullptr);
    EXPECT_EQ(walk[0]->grpMtx, &KySprGrpWork[g].mtx);
    EXPECT_EQ(KySprCall(), &KySprWork[s[1]]); // the walk starts again
}

TEST_F(Sprites, PrioritiesAcrossTheByteBoundaryKeepTheirOrder) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    const int16_t pri[7] = {256, 255, 0x7FFF, 0, 256, 511, 1};
    int16_t g = KySprGrpCreate(7);
    int16_t s[7];
    for (int16_t m = 0; m < 7; ++m)
        KySprGrpMemberSet(g, m, s[m] = KySprCreate(a, pri[m], 0));
    KySprOrderBuild();
    std::vector<KYSPRITE*> walk;
    while (KYSPRITE* p = KySprCall())
        walk.push_back(p);
    std::vector<KYSPRITE*> want;
    for (int m : {2, 5, 0, 4, 1, 6, 3})
        want.push_back(&KySprWork[s[m]]);
    EXPECT_EQ(walk, want);
}

// The walk's sprite numbers after a fresh order build.
std::vector<int16_t> order_walk() {
    KySprOrderBuild();
    std::vector<int16_t> walk;
    while (KYSPRITE* p = KySprCall())
        walk.push_back(static_cast<int16_t>(p - KySprWork));
    return walk;
}

TEST_F(Sprites, ARebuiltOrderListFollowsChangedPrioritiesAndMembers) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int16_t g = KySprGrpCreate(3);
    int16_t s[3];
    for (int16_t m = 0; m < 3; ++m)
        KySprGrpMemberSet(g, m, s[m] = KySprCreate(a, static_cast<int16_t>(10 * m), 0));
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[2], s[1], s[0]}));
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[2], s[1], s[0]})); // unchanged
    KySprPriSet(g, 0, 30);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0], s[2], s[1]}));
    KySprPriSet(g, 0, -1);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0], s[2], s[1]}));
    KySprPriSet(g, 0, 15);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[2], s[0], s[1]}));
    KySprGrpMemberKill(g, 2);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0], s[1]}));
}

TEST_F(Sprites, GroupsAboveAKilledOneAndInAReusedTopSlotAreListed) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int16_t g[3], s[3];
    for (int i = 0; i < 3; ++i)
        g[i] = single(a);
    for (int i = 0; i < 3; ++i)
        s[i] = KySprGrpWork[g[i]].member[0];
    KySprGrpKill(g[1]);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0], s[2]}));
    KySprGrpKill(g[2]);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0]}));
    int16_t again = single(a);
    int16_t top = single(a);
    EXPECT_EQ(again, g[1]);
    EXPECT_EQ(top, g[2]);
    EXPECT_EQ(order_walk(), (std::vector<int16_t>{s[0], KySprGrpWork[again].member[0],
                                                  KySprGrpWork[top].member[0]}));
}

TEST_F(Sprites, TheOrderListRefusesThe768thEntry) {
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int16_t g = KySprGrpCreate(400);
    for (int16_t m = 0; m < 399; ++m)
        KySprGrpMemberSet(g, m, KySprCreate(a, 0, 0));
    int16_t h = KySprGrpCopy(g); // the same 399 sprites listed twice in the copy's slots
    ASSERT_GE(h, 0);
    int16_t k = KySprGrpCreate(400);
    for (int16_t m = 0; m < 399; ++m)
        KySprGrpMemberSet(k, m, KySprGrpWork[g].member[m]); // listed, not owned
    CaptureStdout();
    KySprOrderBuild();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(KySprOrderNum, 768);
    size_t n = 0;
    for (size_t at = out.find("Order Max Over!\n"); at != std::string::npos;
         at = out.find("Order Max Over!\n", at + 1))
        ++n;
    EXPECT_EQ(n, 399u * 2 - 767u);
    for (int16_t m = 0; m < 399; ++m)
        KySprGrpWork[k].member[m] = -1;
}

TEST_F(Sprites, TwoHooksOnOneLayerDrawOnlyTheFirstEntrysLayer) {
    KySprDispLayerHookSet(3, 0x1, 15);
    KySprLayerHookSet(5, 15);
    EXPECT_EQ(KySprLayerHook[0].sprLayer, 3);
    EXPECT_EQ(KySprLayerHook[1].cameraMask, -1);
    EXPECT_EQ(Ky3DLayerHook[0][15] != nullptr, true);
    for (int i = 2; i < 16; ++i)
        KySprLayerHookSet(static_cast<int16_t>(i), static_cast<int16_t>(i - 2));
    KySprLayerHookSet(99, 14); // the table is full
    EXPECT_EQ(Ky3DLayerHook[0][14], nullptr);
    KySprInit();
    EXPECT_EQ(KySprLayerHook[0].layer3D, -1);
}

TEST_F(Sprites, AGridOf40By20LayersHasTwoByOneCells) {
    Anm anm = anm_solid(40, 20, 1, 2, 3, 255);
    KYANM* a = read(anm);
    int16_t g = single(a);
    int16_t s = KySprGrpWork[g].member[0];
    KySprRot3DSet(s);
    auto* r = static_cast<KYSPRROT3D*>(KySprWork[s].userData);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->gx, 2);
    EXPECT_EQ(r->gy, 1);
    EXPECT_EQ(r->perspective, 1.0f);
    EXPECT_TRUE(KySprWork[s].attr & KYSPR_ATTR_USERDATA);
    KySprRot3DAngleSet(s, 10, 20, 30);
    EXPECT_EQ(r->rotZ, 30.0f);
}

TEST_F(Sprites, NegativePrioritiesKeepTheOrderOfTheWalk) {
    // Stored priorities are compared as unsigned: -1 stays first, a later -2 goes last,
    // and a 5 added after it walks past it too.
    KYANM* a = read(anm_solid(8, 8, 1, 2, 3, 255));
    int16_t g = KySprGrpCreate(5);
    const int16_t pri[5] = {-1, 5, 10, -2, 5};
    int16_t s[5];
    for (int16_t m = 0; m < 5; ++m)
        KySprGrpMemberSet(g, m, s[m] = KySprCreate(a, pri[m], 0));
    KySprOrderBuild();
    std::vector<int16_t> walk;
    while (KYSPRITE* p = KySprCall())
        walk.push_back(static_cast<int16_t>(p - KySprWork));
    EXPECT_EQ(walk, (std::vector<int16_t>{s[0], s[2], s[1], s[3], s[4]}));
}

} // namespace
