// The capsule use on the running test board: refusals, the landing and passing roads with
// their skip pairs and the fired-capsule record, the step-onto trigger, the effect's
// start and destructor, the kinds that run only the use sequence, the notice hook, the
// coin bonus's refusals and the camera's return.
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_use.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/screens/pause_panels.h"
#include "src/board/screens/windows.h"
#include "src/board/spaces/spaces.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using CapsuleUse = CapsuleBoardTest;

constexpr int kUse = 1035;

int32_t word(int32_t owner, int32_t kind) {
    return owner << 8 | kind;
}

// Four type-1 spaces in a line; every player on space 1.
void board_set() {
    std::vector<SpaceFileSpace> s(4);
    for (int i = 0; i < 4; ++i) {
        s[static_cast<size_t>(i)].links = {i == 3 ? 1 : i + 2};
        s[static_cast<size_t>(i)].pos[0] = 100.0f * static_cast<float>(i);
    }
    tcap_spaces_load(s);
    tcap_players_reset();
    for (GWPLAYER& p : GwPlayer)
        p.space = 1;
}

bool no_effect_runs() {
    for (int i = 0; i < TQ_CAPSULE_EFFECT_SLOTS; ++i)
        if (tqCapsuleEffectSlotGet(i))
            return false;
    return true;
}

int32_t use_run(int32_t player, int32_t w, int32_t fromInventory, int32_t passing) {
    int32_t r = -99;
    EXPECT_GE(tc_run([&] { r = tqCapsuleUse(player, w, fromInventory, passing); }, 2000), 0);
    return r;
}

TEST_F(CapsuleUse, TheBoardStartReadsTheSharedSpritesAndFillsThePool) {
    tc_start();
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(tqCapsuleShareAnimGet(i), nullptr) << i;
    EXPECT_EQ(tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_31)->bankNum, 4);
    EXPECT_EQ(tqCapsuleShareAnimGet(TQ_CAPSULE_ANIM_35)->bankNum, 1);
    ASSERT_NE(tqCapsulePoolGet(), nullptr);
    EXPECT_EQ(*tqCapsulePoolIndexGet(), 0);
    uint16_t top = 0;
    for (int i = 0; i < TQ_CAPSULE_POOL; ++i)
        top = std::max(top, tqCapsulePoolGet()[i]);
    EXPECT_LE(top, 0x7FFF);
    EXPECT_GT(top, 0);
    for (int f = 0; f < TQ_CAPSULE_FAMILIES; ++f)
        for (int i = 0; i < TQ_CAPSULE_FAMILY_SLOTS; ++i)
            EXPECT_EQ(tqCapsuleFamilyTableGet(f)[i], nullptr);
    EXPECT_EQ(tqCapsuleFamilyTableGet(TQ_CAPSULE_FAMILIES), nullptr);
    GwSystem.unk00E = 7;
    tqCapsuleStateClear();
    EXPECT_EQ(tqCapsuleStateGet(), 0);
}

TEST_F(CapsuleUse, AKindBeyond52FromTheInventoryIsRefusedSilently) {
    tc_start();
    board_set();
    EXPECT_EQ(use_run(0, 0x0035, 1, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 0);
    EXPECT_TRUE(g_coin.rumbles.empty());
}

TEST_F(CapsuleUse, LandingOnOnesOwnCapsuleRunsNothingButCountsUpTo99) {
    tc_start();
    board_set();
    tqMasuCapsuleSet(1, word(0, 10));
    GwPlayer[0].landCount[2] = 0;
    int ones = 0;
    tc_run([&] {
        for (int i = 0; i < 100; ++i)
            ones += tqCapsuleUse(0, tqMasuCapsuleGet(1), 0, 0);
    });
    EXPECT_EQ(ones, 100);
    EXPECT_EQ(GwPlayer[0].landCount[2], 99);
    EXPECT_EQ(tc_se_count(kUse), 0);
    EXPECT_EQ(tqMasuCapsuleGet(1), word(0, 10));
}

TEST_F(CapsuleUse, ASkipPairRefusesOnlyTheNextTriggerOfItsKindThere) {
    tc_start();
    board_set();
    // Kind 14: a class-1 capsule whose row starts no process.
    tqMasuCapsuleSet(1, word(3, 14));
    tqMasuCapsuleSet(2, word(3, 14));
    tqCapsuleLandSkipSet(0, 1);
    // A passing skip for the same pair does not touch the landing one.
    tqCapsulePassSkipSet(0, 1);
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(1), 0, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 0);
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(1), 0, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 1);

    // Another player's landing clears the pair: the next landing of player 0 fires.
    tqCapsuleLandSkipSet(0, 1);
    GwPlayer[1].space = 2;
    EXPECT_EQ(use_run(1, tqMasuCapsuleGet(2), 0, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 2);
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(1), 0, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 3);
    // The landing burst and the use's rumble came with each.
    EXPECT_EQ(std::count(g_coin.rumbles.begin(), g_coin.rumbles.end(),
                         std::array<int32_t, 4>{0, 20, 4, 4}),
              2);
}

TEST_F(CapsuleUse, AClass2CapsuleFiresWhenSteppedOntoAndRunsThroughTheFiredRecord) {
    tc_start();
    board_set();
    tqMasuCapsuleSet(2, word(1, 25));
    // A class-2 capsule does not fire on landing.
    GwPlayer[0].space = 2;
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(2), 0, 0), 0);
    EXPECT_EQ(tc_se_count(kUse), 0);
    GwPlayer[0].space = 1;
    // One's own capsule is stepped over.
    tqMasuCapsuleSet(3, word(0, 25));
    int32_t r = -1;
    tc_run([&] { r = tqCapsuleSpaceTrigger(0, 2, 3); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(tqMasuCapsuleGet(3), word(0, 25));
    EXPECT_EQ(tc_se_count(kUse), 0);

    tc_run([&] { r = tqCapsuleSpaceTrigger(0, 1, 2); });
    EXPECT_EQ(r, 1);
    EXPECT_EQ(tqMasuCapsuleGet(2), -1);
    EXPECT_EQ(tc_se_count(kUse), 1);
    EXPECT_TRUE(g_caps.shows.empty());
    // The passing handler on that space runs the fired capsule, once.
    GwPlayer[0].space = 2;
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(2), 0, 1), 0);
    EXPECT_EQ(tc_se_count(kUse), 2);
    ASSERT_EQ(g_caps.shows.size(), 1u);
    EXPECT_EQ(g_caps.shows[0][1], 25);
    EXPECT_EQ(use_run(0, tqMasuCapsuleGet(2), 0, 1), 0);
    EXPECT_EQ(tc_se_count(kUse), 2);
    EXPECT_TRUE(no_effect_runs());
}

TEST_F(CapsuleUse, ARowsDirectoryIsReadBeforeItsProcessAndTheDestructorClosesAllSix) {
    tc_start();
    board_set();
    // Kind 12 from the inventory: directory 0xF0000, then a throw onto the user's space.
    EXPECT_EQ(use_run(0, word(0, 12), 1, 0), 0);
    ASSERT_EQ(g_caps.shows.size(), 1u);
    EXPECT_EQ(g_caps.shows[0], (std::array<int32_t, 3>{0, 12, 1}));
    for (uint32_t dir : {0x130000u, 0xD0000u, 0xE0000u, 0xF0000u, 0x100000u, 0x110000u})
        EXPECT_NE(std::find(g_caps.closes.begin(), g_caps.closes.end(), dir), g_caps.closes.end())
            << std::hex << dir;
    EXPECT_LT(KyDataWorkIndexGet(0xF0000), 0);
    EXPECT_EQ(tqMasuCapsuleGet(1), word(0, 12));
    EXPECT_TRUE(no_effect_runs());
    EXPECT_EQ(KyFlagCheck(TQ_FLAG_MUSIC_HOLD), 0u);
}

TEST_F(CapsuleUse, TheEmptyEffectKindsRunOnlyTheUseSequence) {
    tc_start();
    board_set();
    int n = 0;
    for (int32_t kind : {30, 31, 32, 45}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(use_run(0, word(0, kind), 1, 0), 0);
        EXPECT_EQ(tc_se_count(kUse), ++n);
        EXPECT_EQ(g_coin.rumbles.back(), (std::array<int32_t, 4>{0, 20, 4, 4}));
        // Every panel is shown again at the end; the camera is back on the user.
        for (int p = 0; p < TQ_STATUS_PANELS; ++p)
            if (tqStatusPanel[p].flags & TQ_STATUS_CREATED) {
                EXPECT_TRUE(tqStatusPanel[p].flags & TQ_STATUS_PLACED) << p;
            }
        EXPECT_TRUE(tqCameraMoveDone());
        EXPECT_TRUE(no_effect_runs());
    }
    EXPECT_TRUE(g_caps.shows.empty());
}

TEST_F(CapsuleUse, ANinthEffectIsRefusedAndARowWithoutProcessLeavesNothing) {
    tc_start();
    board_set();
    CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 50); // the camera tool runs until L + R
    tc_run([&] {
        for (int i = 0; i < TQ_CAPSULE_EFFECT_SLOTS; ++i)
            EXPECT_NE(tqCapsuleEffectStart(&w, 0), nullptr) << i;
        EXPECT_EQ(tqCapsuleEffectStart(&w, 0), nullptr);
    });
    for (int i = 0; i < TQ_CAPSULE_EFFECT_SLOTS; ++i)
        EXPECT_NE(tqCapsuleEffectSlotGet(i), nullptr);
    tb_stop();

    tc_start();
    board_set();
    const int32_t blocks = jbx_heap_block_count(0);
    tqCapsuleWorkInit(&w, 0, 14);
    KYPROCESS* p = reinterpret_cast<KYPROCESS*>(1);
    tc_run([&] { p = tqCapsuleEffectStart(&w, 1); });
    EXPECT_EQ(p, nullptr);
    tc_frame();
    EXPECT_EQ(jbx_heap_block_count(0), blocks);
}

TEST_F(CapsuleUse, TheObjectAreaKeepsWhatFollowsSpacesAndFreesItAll) {
    tc_start();
    board_set();
    const int32_t blocks = jbx_heap_block_count(0);
    static CapsuleEffectWork w;
    tqCapsuleWorkInit(&w, 0, 30);
    ASSERT_NE(tqCapsuleWorkObjAdd(&w), nullptr);
    int32_t a = -1, b = -1;
    tc_run([&] {
        a = tqCapsuleWorkModelAdd(&w.area, 0xC0044, nullptr, 0, 2, 0);
        b = tqCapsuleWorkModelAdd(&w.area, 0xC0044, nullptr, 0, 0, 0);
    });
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    EXPECT_EQ(w.area.model[0], a);
    EXPECT_EQ(w.area.model[1], b);
    EXPECT_TRUE(tqModelDispGet(static_cast<int16_t>(a)));
    EXPECT_EQ(tqModelLayerGet(static_cast<int16_t>(a)), 3);
    // The first free entry is taken again.
    tqCapsuleWorkModelKill(&w.area, a);
    EXPECT_EQ(tq_model_live(static_cast<int16_t>(a)), nullptr);
    tc_run([&] { a = tqCapsuleWorkModelAdd(&w.area, 0xC0044, nullptr, 0, 0, 0); });
    EXPECT_EQ(w.area.model[0], a);
    const float up[3] = {0.0f, 10.0f, 0.0f};
    tqCapsuleWorkModelSpaceSet(&w.area, b, 2, up);
    tqCapsuleWorkPlayerSpaceSet(&w.area, 1, 3, nullptr);
    void* block = tqCapsuleWorkAlloc(&w.area, 64);
    ASSERT_NE(block, nullptr);
    tc_frame();
    Vec3 at, space;
    tqModelPosGet(static_cast<int16_t>(b), &at);
    tqMasuPosGet(2, &space);
    EXPECT_EQ(at.x, space.x);
    EXPECT_EQ(at.y, space.y + 10.0f);
    tqPlayerPosGet(1, &at);
    tqMasuPosGet(3, &space);
    EXPECT_EQ(at.x, space.x);
    EXPECT_EQ(at.z, space.z);

    tqCapsuleWorkFree(&w.area);
    EXPECT_EQ(tq_model_live(static_cast<int16_t>(a)), nullptr);
    EXPECT_EQ(tq_model_live(static_cast<int16_t>(b)), nullptr);
    EXPECT_EQ(w.area.block[0], nullptr);
    EXPECT_EQ(w.workObject, nullptr);
    tc_frame();
    EXPECT_EQ(jbx_heap_block_count(0), blocks);
    // What the area no longer holds is left alone.
    tqCapsuleWorkModelKill(&w.area, -1);
    tqCapsuleWorkBlockFree(&w.area, nullptr);
    tqCapsuleWorkSprKill(&w.area, -1);
}

TEST_F(CapsuleUse, TheNoticeHookGetsItsWords) {
    static std::vector<std::array<int32_t, 6>> calls;
    calls.clear();
    tqCapsuleNoticeHookSet([](int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
        calls.push_back({a, b, c, d, e, f});
    });
    tqCapsuleNoticeTurn(0, 7, 8);
    tqCapsuleNoticeTurn(1, 7, 8);
    tqCapsuleNoticeTurn(2, 7, 8);
    tqCapsuleNotice(1, 2, 3, 4, 5);
    tqCapsuleNoticeHookSet(nullptr);
    tqCapsuleNoticeTurn(0, 7, 8);
    const std::vector<std::array<int32_t, 6>> want = {
        {43, 7, 8, 0, 0, 0}, {-99, 7, 8, 0, 0, 0}, {-1, 1, 2, 3, 4, 5}};
    EXPECT_EQ(calls, want);
}

TEST_F(CapsuleUse, TheCoinBonusStartsNoShowerAloneOrInScriptedPlay) {
    tc_start();
    board_set();
    GwSystem.mode = 0;
    tqCapsuleCoinBonusEx(0, 10, 5, 0);
    EXPECT_EQ(tqCapsuleCoinShowerIdle(0), 1);
    GwSystem.mode = TQ_MODE_PARTY;
    KyFlagSet(TQ_FLAG_SCRIPTED);
    tqCapsuleCoinBonusEx(0, 10, 5, 0);
    EXPECT_EQ(tqCapsuleCoinShowerIdle(0), 1);
    KyFlagReset(TQ_FLAG_SCRIPTED);
    tqCapsuleCoinBonusEx(0, 10, 0, 0);
    EXPECT_EQ(tqCapsuleCoinShowerIdle(0), 1);
    // In a party the shower opens its window with the amount and credits the coins.
    const int32_t coins = tqPlayerCoinGet(0);
    tc_run([] { tqCapsuleCoinBonusEx(0, 10, 5, 0); });
    EXPECT_EQ(tqCapsuleCoinShowerIdle(0), 0);
    EXPECT_EQ(tqCapsuleCoinShowerIdle(1), 1);
    for (int i = 0; i < 200 && tqCapsuleShowerWinGet() < 0; ++i)
        tc_frame();
    const int32_t slot = tqCapsuleShowerWinGet();
    ASSERT_GT(slot, 0);
    EXPECT_EQ(tqWinGet(slot)->mes, 0x370039);
    EXPECT_STREQ(reinterpret_cast<const char*>(static_cast<uintptr_t>(tqWinGet(slot)->insert[0])),
                 "5");
    EXPECT_EQ(tqCapsuleShowerAmountGet(), 5);
    for (int i = 0; i < 100 && tqPlayerCoinGet(0) != coins + 5; ++i)
        tc_frame();
    EXPECT_EQ(tqPlayerCoinGet(0), coins + 5);
    tqWinClose(slot);
    // The count shown above the player waits for the player's motion: frames of the 3D
    // manager step it.
    for (int i = 0; i < 300 && !tqCapsuleCoinShowerIdle(0); ++i)
        tc_frame(true);
    EXPECT_EQ(tqCapsuleCoinShowerIdle(0), 1);
    EXPECT_EQ(tqCapsuleShowerWinGet(), -1);
}

TEST_F(CapsuleUse, TheCameraStaysPastTheLandingCount) {
    tc_start();
    board_set();
    tc_run([] { tqCameraMoveWait(); });
    const tqCameraWork before = *tqCameraGet();
    GwSystem.turnPhase = 6;
    tc_run([] { tqCapsuleCamReturn(0, 2, 1); });
    const tqCameraWork& after = *tqCameraGet();
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_EQ(after.moveLen, before.moveLen);
    EXPECT_EQ(after.distance, before.distance);
    GwSystem.turnPhase = 5;
    tc_run([] { tqCapsuleCamReturn(0, 2, 1); });
    EXPECT_EQ(tqCameraGet()->distance, 3200.0f);
}
} // namespace
