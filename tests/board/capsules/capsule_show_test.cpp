// Capsule models, display objects, the machine, the throw onto a space, the use
// presentation and the use request on the running test board.
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {
using CapsuleShow = CapsuleBoardTest;

Vec3 model_pos(int16_t h) {
    Vec3 v{};
    tqModelPosGet(h, &v);
    return v;
}
float model_scale(int16_t h) {
    Vec3 v{};
    tqModelScaleGet(h, &v);
    return v.x;
}

std::vector<int16_t> live_models() {
    std::vector<int16_t> out;
    for (int16_t h = 1; h < TQ_MODEL_MAX; ++h)
        if (tq_model_live(h))
            out.push_back(h);
    return out;
}

// The one model made since `before` was taken, -1 when not exactly one.
int16_t new_model(const std::vector<int16_t>& before) {
    int16_t found = -1;
    int n = 0;
    for (int16_t h : live_models())
        if (std::find(before.begin(), before.end(), h) == before.end()) {
            found = h;
            ++n;
        }
    return n == 1 ? found : -1;
}

TEST_F(CapsuleShow, DisplayObjectsFillTheirTableAndIgnoreBadIds) {
    tc_start();
    for (int i = 0; i < TQ_CAPSULE_OBJ_MAX; ++i)
        ASSERT_EQ(tqCapsuleObjCreate(i % 3, i % 2), i);
    EXPECT_EQ(tqCapsuleObjCreate(0, 0), -1);
    const int16_t m = static_cast<int16_t>(tqCapsuleObjModelGet(40));
    ASSERT_NE(tq_model_live(m), nullptr);
    tqCapsuleObjKill(40);
    EXPECT_EQ(tq_model_live(m), nullptr);
    EXPECT_EQ(tqCapsuleObjModelGet(40), 0);
    EXPECT_EQ(tqCapsuleObjCreate(2, 0), 40);
    EXPECT_EQ(tqCapsuleObjKindGet(40), 2);

    const int16_t o = static_cast<int16_t>(tqCapsuleObjModelGet(7));
    const float p[3] = {1, 2, 3};
    tqCapsuleObjPosSet(7, p);
    EXPECT_EQ(model_pos(o).z, 3.0f);
    tqCapsuleObjPosSetXYZ(7, 4, 5, 6);
    EXPECT_EQ(model_pos(o).y, 5.0f);
    tqCapsuleObjScaleSet(7, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(model_scale(o), 0.5f);
    tqCapsuleObjDispSet(7, 3);
    EXPECT_EQ(tqModelLayerGet(o), 3);
    tqCapsuleObjAlphaSet(7, 128);
    EXPECT_EQ(tqModelAlphaGet(o), 128);
    tqCapsuleObjAlphaSet(7, 300);
    EXPECT_EQ(tqModelAlphaGet(o), 255);
    // A full table's -1 and ids of nothing reach no model.
    for (int bad : {-1, 128, 1000}) {
        tqCapsuleObjPosSetXYZ(bad, 9, 9, 9);
        tqCapsuleObjScaleSet(bad, 9, 9, 9);
        tqCapsuleObjDispSet(bad, 9);
        tqCapsuleObjAlphaSet(bad, 9);
        tqCapsuleObjPosSet(bad, p);
        tqCapsuleObjKill(bad);
        EXPECT_EQ(tqCapsuleObjModelGet(bad), 0);
        EXPECT_EQ(tqCapsuleObjKindGet(bad), 0);
    }
    tqCapsuleObjPosSet(7, nullptr);
    EXPECT_EQ(model_pos(o).y, 5.0f);
    EXPECT_EQ(tqCapsuleObjCreate(0xFF, 0), -1); // no model for a bad kind
    for (int i = 0; i < TQ_CAPSULE_OBJ_MAX; ++i)
        tqCapsuleObjKill(i);
    EXPECT_EQ(tqCapsuleObjCreate(0, 0), 0);
}

TEST_F(CapsuleShow, ModelsAndTheMachineAreBoardModels) {
    tc_start();
    const int16_t m = tqCapsuleModelCreate(12, 0);
    ASSERT_NE(tq_model_live(m), nullptr);
    tqCapsuleModelKill(m);
    EXPECT_EQ(tq_model_live(m), nullptr);
    EXPECT_EQ(tqCapsuleModelCreate(9, 0), -1);
    EXPECT_EQ(tqCapsuleModelCreate(0xFF, 0), -1);
    const size_t before = live_models().size();
    tqCapsuleMachineSet(0xC0001);
    ASSERT_NE(tq_model_live(tqCapsuleMachineGet()), nullptr);
    EXPECT_EQ(live_models().size(), before + 1);
    tqCapsuleMachineSet(0xC0000); // the first goes before the second comes
    ASSERT_NE(tq_model_live(tqCapsuleMachineGet()), nullptr);
    EXPECT_EQ(live_models().size(), before + 1);
    const int16_t second = tqCapsuleMachineGet();
    tqCapsuleMachineSet(-1);
    EXPECT_EQ(tq_model_live(second), nullptr);
    EXPECT_EQ(live_models().size(), before);
    EXPECT_EQ(tqCapsuleMachineGet(), -1);
}

TEST_F(CapsuleShow, AThrownCapsuleFallsOntoTheSpaceAndStaysAsTheThrowersWord) {
    tc_start();
    std::vector<SpaceFileSpace> s(3);
    s[1].pos[0] = 100;
    s[1].pos[1] = 20;
    for (int i = 0; i < 3; ++i)
        s[static_cast<size_t>(i)].links = {i == 2 ? 1 : i + 2};
    tcap_spaces_load(s);
    std::vector<float> heights;
    const size_t before = live_models().size();
    // 30 frames of fall after the frame it starts in.
    EXPECT_EQ(tc_run([&] { tqCapsuleThrowExec(2, 21, 2); }, 100), 31);
    EXPECT_EQ(live_models().size(), before);
    EXPECT_EQ(tqMasuCapsuleGet(2), 0x0215);
    EXPECT_EQ(tqSpaceCapsuleOwnerGet(2), 2);
    EXPECT_EQ(tqSpaceCapsuleClassGet(2), 2);
    // Watch the fall of a second throw.
    const std::vector<int16_t> models = live_models();
    tc_spawn([] { tqCapsuleThrowExec(1, 12, 3); });
    tc_frame();
    const int16_t model = new_model(models);
    ASSERT_GE(model, 1);
    while (!tc_spawned_done() && tq_model_live(model)) {
        heights.push_back(model_pos(model).y);
        tc_frame();
    }
    ASSERT_EQ(heights.size(), 30u);
    EXPECT_EQ(heights[0], 600.0f);
    EXPECT_NEAR(heights[1], 600.0f * (1 - 1 / 900.0f), 0.01f);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_LT(heights[i], heights[i - 1]);
    EXPECT_NEAR(heights.back(), 600.0f * (1 - 29 * 29 / 900.0f), 0.01f);
    EXPECT_EQ(tqMasuCapsuleGet(3), 0x010C);
    EXPECT_EQ(tqSpaceCapsuleClassGet(3), 1);
    // Bad kinds, players and spaces leave no word.
    for (auto [p, k, sp] : {std::array{0, 9, 1}, {0, 0xFF, 1}, {5, 0, 1}, {0, 0, 0}, {0, 0, 9}})
        EXPECT_EQ(tc_run([&, p = p, k = k, sp = sp] { tqCapsuleThrowExec(p, k, sp); }, 5), 1);
    EXPECT_EQ(tqMasuCapsuleGet(1), -1);
}

TEST_F(CapsuleShow, ThePresentationGrowsOpensAndShrinksFifteenFramesAPhase) {
    tc_start();
    static std::vector<std::array<int, 4>> hooks; // player, kind, state, frame
    hooks.clear();
    tqCapsuleUseShowHookSet(
        [](int32_t p, int32_t k, int32_t st) { hooks.push_back({p, k, st, g_coin.frame}); });
    EXPECT_EQ(tqCapsuleUseShowState(1), -1);
    EXPECT_EQ(tqCapsuleUseShowState(7), -1);
    Vec3 at;
    tqPlayerPosGet(1, &at);
    const std::vector<int16_t> models = live_models();
    tqCapsuleUseShow(1, 3);
    std::vector<int> states{tqCapsuleUseShowState(1)};
    std::vector<int> changed{0};
    const int16_t model = new_model(models);
    ASSERT_GE(model, 1);
    EXPECT_EQ(model_pos(model).y, at.y + 250.0f);
    EXPECT_EQ(model_scale(model), 0.0f);
    std::vector<float> scales;
    for (int f = 1; f <= 60 && states.back() != -1; ++f) {
        tc_frame();
        if (tq_model_live(model))
            scales.push_back(model_scale(model));
        if (tqCapsuleUseShowState(1) != states.back()) {
            states.push_back(tqCapsuleUseShowState(1));
            changed.push_back(f);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, -1}));
    EXPECT_EQ(changed, (std::vector<int>{0, 15, 30, 45}));
    EXPECT_EQ(tq_model_live(model), nullptr);
    ASSERT_GE(scales.size(), 44u);
    EXPECT_FLOAT_EQ(scales[0], 1 / 15.0f);
    EXPECT_FLOAT_EQ(scales[14], 1.0f);
    EXPECT_FLOAT_EQ(scales[29], 1.0f);
    EXPECT_FLOAT_EQ(scales[30], 14 / 15.0f);
    ASSERT_EQ(hooks.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(hooks[i][0], 1);
        EXPECT_EQ(hooks[i][1], 3);
        EXPECT_EQ(hooks[i][2], states[i]);
    }

    // A second show for the player ends the first, model and all.
    hooks.clear();
    tqCapsuleUseShowHookSet(nullptr);
    const size_t idle = live_models().size();
    tqCapsuleUseShow(2, 0);
    for (int f = 0; f < 20; ++f)
        tc_frame();
    EXPECT_EQ(tqCapsuleUseShowState(2), 1);
    EXPECT_EQ(live_models().size(), idle + 1);
    tqCapsuleUseShow(2, 5);
    EXPECT_EQ(tqCapsuleUseShowState(2), 0);
    tc_frame();
    EXPECT_EQ(tqCapsuleUseShowState(2), 0);
    EXPECT_EQ(live_models().size(), idle + 1);
    for (int f = 0; f < 45; ++f)
        tc_frame();
    EXPECT_EQ(tqCapsuleUseShowState(2), -1);
    EXPECT_EQ(live_models().size(), idle);
    EXPECT_TRUE(hooks.empty());
}

TEST_F(CapsuleShow, AUseRequestTakesTheLastHeldSlotAndStartsTheUse) {
    tc_start();
    tcap_players_reset();
    GwSystem.curPlayer = 1;
    // Kind 30 runs the empty effect: the use ends at once.
    for (int k : {30, 2, 30})
        tqPlayerCapsuleFree(1, k);
    const int16_t picked = tqCapsuleModelCreate(30, 0);
    tqCapsuleRingPickSet(1, picked, 2);
    int32_t result = -9;
    tc_run([&] { result = tqCapsuleSelectUse(1, 30); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(tqPlayerCapsuleGet(1, 0), 30);
    EXPECT_EQ(tqPlayerCapsuleGet(1, 1), 2);
    EXPECT_EQ(tqPlayerCapsuleGet(1, 2), 0xFF);
    EXPECT_EQ(GwPlayer[1].capsuleUsed, 30);
    EXPECT_EQ(g_caps.uses, (std::vector<std::array<int32_t, 4>>{{1, 0x011E, 1, 0}}));
    EXPECT_EQ(tq_model_live(picked), nullptr);
    int32_t m = 0, i = 0;
    tqCapsuleRingPickGet(1, &m, &i);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(tb_count("tqSoloEventNotify 4 30"), 0);

    // The fixed choices, kinds not held and bad kinds change nothing.
    GwPlayer[1].capsuleUsed = -1;
    g_caps.uses.clear();
    for (auto [kind, want] : {std::pair{47, 1}, {48, 0}, {7, 0}, {0xFF, 0}, {53, 0}}) {
        SCOPED_TRACE(kind);
        result = -9;
        tc_run([&, kind = kind] { result = tqCapsuleSelectUse(1, kind); });
        EXPECT_EQ(result, want);
        EXPECT_EQ(tqPlayerCapsuleGet(1, 0), 30);
        EXPECT_EQ(tqPlayerCapsuleGet(1, 1), 2);
        EXPECT_EQ(GwPlayer[1].capsuleUsed, -1);
        EXPECT_TRUE(g_caps.uses.empty());
    }

    // The single-player mode hears of the use.
    GwSystem.mode = 0;
    tc_run([&] { result = tqCapsuleSelectUse(1, 2); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(tb_count("tqSoloEventNotify 4 2"), 1);
    EXPECT_EQ(tqPlayerCapsuleGet(1, 1), 0xFF);
}

TEST_F(CapsuleShow, TheQuitAsksTheSinglePlayerAloneAndANoTakesNothing) {
    tc_start();
    tcap_players_reset();
    tqPlayerCapsuleFree(1, 2);
    GwPlayer[1].padPort = 1;
    KyPadState.error[1] = 0;
    struct Case {
        bool party, computer, asked;
    };
    for (const Case c : {Case{true, false, false}, {false, true, false}, {false, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.party << c.computer);
        GwSystem.mode = c.party ? TQ_MODE_PARTY : 0;
        GwPlayerConf[1].computer = c.computer ? 1 : 0;
        int32_t result = -9;
        tc_spawn([&] { result = tqCapsuleSelectUse(1, 48); });
        bool asked = false;
        for (int f = 0; f < 200 && !tc_spawned_done(); ++f) {
            if (tcap_window(0x280029) && !asked) {
                asked = true;
                for (int i = 0; i < 30; ++i)
                    tc_frame();
                KyPadState.pressed[1] = 0x100; // A on the first entry: no
            }
            tc_frame();
            KyPadState.pressed[1] = 0;
        }
        ASSERT_TRUE(tc_spawned_done());
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(tqPlayerCapsuleGet(1, 0), 2);
        EXPECT_TRUE(g_caps.uses.empty());
        EXPECT_EQ(tqBoardClosing(), 0);
    }
}
} // namespace
