// The map view on a running test board with the first board's spaces and the pack's
// terrain: the overview's view modes and exits, the cursor view's stick and R button,
// the icon layout, the overview camera's setter and the camera pan.
#include "src/board/board.h"
#include "src/board/events/mapview_internal.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tests/board/coins/coin_fixture.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::vector<Vec3> s_focusSets;
std::string s_hooks;

void overview_hook(int32_t on) {
    s_hooks += on ? "o1 " : "o0 ";
}
void cursor_hook(int32_t on) {
    s_hooks += on ? "c1 " : "c0 ";
}
int16_t no_target(int32_t) {
    return 0;
}
int16_t star_target(int32_t) {
    return 12;
}

float bits_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
} // namespace

extern "C" {
void __real_tqCameraFocusPointSet(const Vec3* point);
void __wrap_tqCameraFocusPointSet(const Vec3* point) {
    s_focusSets.push_back(*point);
    __real_tqCameraFocusPointSet(point);
}
// The capture wipe moves on in its draw hook, which these tests never draw: its passes
// end at once.
void __wrap_tqBoardWipeIn(int32_t, int32_t) {}
void __wrap_tqBoardWipeOut(int32_t, int32_t) {}
}

namespace {
class MapView : public BoardCoinTest {
  protected:
    void SetUp() override {
        BoardCoinTest::SetUp();
        s_focusSets.clear();
        s_hooks.clear();
        // What the first board's create hook does for the map view.
        g_rec.onCreate = [] {
            tqModelPhaseDirSet(0xD70000, 0xD80000);
            tqMasuInit(0xD70000);
            tqMapViewCreate(0xD70004);
        };
        tc_start();
        for (int i = 0; i < 4; ++i) {
            GwPlayer[i].padPort = static_cast<uint8_t>(i);
            GwPlayer[i].flag1 = static_cast<uint16_t>(i << 3);
            GwPlayer[i].space = 2;
        }
        std::memset(&KyPadState, 0, sizeof KyPadState);
        Vec3 at;
        tqMasuPosGet(2, &at);
        tqPlayerPosSetV(0, &at);
    }
    void TearDown() override {
        std::memset(&KyPadState, 0, sizeof KyPadState);
        BoardCoinTest::TearDown();
    }
    // One frame with the buttons pressed (and held) on port 0.
    static void press(uint16_t bits) {
        KyPadState.pressed[0] = bits;
        KyPadState.held[0] = bits;
        tc_frame();
        KyPadState.pressed[0] = 0;
        KyPadState.held[0] = 0;
    }
    // The wipes and dissolves between the views take up to 30 frames.
    static constexpr int kSettle = 40;
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            tc_frame();
    }
    static tqMapViewWork& mv() {
        return *tqMapViewWorkGet();
    }
};

TEST_F(MapView, TheBoardsTerrainGivesTwoOutlineFacesAndTheRayMeetsIt) {
    ASSERT_GE(mv().model, 0);
    EXPECT_EQ(mv().outlineNum, 2);
    EXPECT_NE(mv().spaceTex, nullptr);
    EXPECT_NE(mv().pathTex, nullptr);
    const Vec3 origin = {100, 500, -200}, down = {0, -1, 0};
    Vec3 out;
    ASSERT_EQ(tqMapViewRayHit(&origin, &down, &out), 1);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    const Vec3 outside = {1600, 500, 0};
    EXPECT_EQ(tqMapViewRayHit(&outside, &down, &out), 0);
    EXPECT_EQ(tqMapViewTargetDefault(0), 12); // the star space from space 2
}

// A loaded save state brings back the record with the key another process gave its
// prepared faces, which are host data it did not carry: they are built again from the
// terrain model, and the ray test answers as before.
TEST_F(MapView, ATerrainKeyFromAnotherProcessIsBuiltAgain) {
    const uint64_t key = mv().terrainKey;
    ASSERT_NE(key, 0u);
    ASSERT_NE(tqMapViewTerrainGet(), nullptr);
    mv().terrainKey = key ^ 0xFFFF000000000000ull;
    const Vec3 origin = {100, 500, -200}, down = {0, -1, 0};
    Vec3 out;
    ASSERT_EQ(tqMapViewRayHit(&origin, &down, &out), 1);
    EXPECT_FLOAT_EQ(out.y, 0.0f);
    EXPECT_NE(mv().terrainKey, 0u);
    EXPECT_NE(mv().terrainKey, key ^ 0xFFFF000000000000ull);
    EXPECT_EQ(tqMapViewTerrainGet(), tqMapViewTerrainGet()) << "built once";
}

TEST_F(MapView, AMissingCameraPartKeepsItsValue) {
    const float rot[3] = {-60, 10, 0}, centre[3] = {1, 2, 3};
    tqMapViewCameraSet(rot, centre, 9000);
    tqMapViewCameraSet(nullptr, nullptr, -1);
    EXPECT_EQ(mv().rot[0], -60.0f);
    EXPECT_EQ(mv().rot[1], 10.0f);
    EXPECT_EQ(mv().centre[2], 3.0f);
    EXPECT_EQ(mv().distance, 9000.0f);
    const float rot2[3] = {-80, 0, 0};
    tqMapViewCameraSet(rot2, nullptr, 0);
    EXPECT_EQ(mv().rot[0], -80.0f);
    EXPECT_EQ(mv().centre[0], 1.0f);
    EXPECT_EQ(mv().distance, 0.0f);
}

TEST_F(MapView, CharacterIconsOnOnePointArePushedApartAndStayOnScreen) {
    int32_t n = tc_run([] {
        Vec3 at;
        tqMasuPosGet(2, &at);
        tqCameraMoveTo(&at, nullptr, nullptr, -1, -1, 1);
        tqCameraMoveWait();
    });
    ASSERT_GT(n, 0);
    std::memset(&mv().icons, 0, sizeof mv().icons);
    tqMapViewIconAdd(0, 2);
    tqMapViewIconAdd(1, 2);
    tqMapViewIconLayout();
    const tqMapViewIcon* ic = mv().icons.icon;
    EXPECT_NEAR(ic[0].screen.x, 288.0f, 0.01f);
    EXPECT_NEAR(ic[0].disp.x, 256.0f, 0.01f);
    EXPECT_NEAR(ic[1].disp.x, 320.0f, 0.01f);
    EXPECT_NEAR(ic[1].disp.y, ic[1].screen.y + (ic[1].screen.y <= 240 ? 64 : -64), 0.01f);
    // Ten characters on the point spread over the whole width and stop at its ends.
    for (int k = 2; k < 10; ++k)
        tqMapViewIconAdd(k, 2);
    tqMapViewIconAdd(-1, 12);
    EXPECT_EQ(mv().icons.count, 11);
    tqMapViewIconLayout();
    float lo = 1e9f, hi = -1e9f;
    for (int k = 0; k < 10; ++k) {
        EXPECT_GE(ic[k].disp.x, 48.0f) << k;
        EXPECT_LE(ic[k].disp.x, 528.0f) << k;
        lo = std::fmin(lo, ic[k].disp.x);
        hi = std::fmax(hi, ic[k].disp.x);
    }
    EXPECT_EQ(lo, 48.0f);
    EXPECT_EQ(hi, 528.0f);
    // A star mark added by a hook is laid out at its own screen point.
    EXPECT_EQ(ic[10].mask, 5);
    EXPECT_EQ(ic[10].disp.x, ic[10].screen.x);
    tq_mapview_icons_kill();
    EXPECT_EQ(mv().icons.count, 0);
}

TEST_F(MapView, TheOverviewCyclesItsModesAndOnlyBLeaves) {
    struct Case {
        bool party;
        int modes[3]; // after each A
        const char* hooks;
    };
    const Case cases[] = {
        {true, {1, 2, 0}, "o1 o0 c1 c0 o1 o0 "},
        {false, {2, 0, 2}, "o1 o0 c1 c0 "},
    };
    for (const Case& c : cases) {
        s_hooks.clear();
        g_coin.se.clear();
        if (c.party)
            GwSystem.mode |= TQ_MODE_PARTY;
        else
            GwSystem.mode &= static_cast<uint8_t>(~TQ_MODE_PARTY);
        tqMapViewHookSet(overview_hook);
        tqMapViewCursorHookSet(cursor_hook);
        tc_spawn([] { tqMapViewExec(0, 1); });
        frames(kSettle);
        ASSERT_EQ(s_hooks, "o1 ");
        EXPECT_EQ(mv().icons.count, (c.party ? 4 : 1) + 1); // players and the star space
        for (int m : c.modes) {
            press(0x100);
            EXPECT_EQ(mv().icons.mode, m);
        }
        press(0x400); // X: to the cursor view
        frames(kSettle);
        EXPECT_EQ(s_hooks, "o1 o0 c1 ");
        press(0x800); // Y: back to the overview, in party mode only
        frames(kSettle);
        if (c.party) {
            EXPECT_EQ(mv().icons.mode, 0);
            press(0x200); // B: leaves
        }
        press(0x200);
        frames(kSettle);
        EXPECT_TRUE(tc_spawned_done());
        EXPECT_EQ(s_hooks, c.hooks);
        EXPECT_EQ(tc_se_count(1), c.party ? 2 : 1);
        EXPECT_EQ(tc_se_count(3), 1);
    }
    tqMapViewHookSet(nullptr);
    tqMapViewCursorHookSet(nullptr);
}

TEST_F(MapView, TheCursorMovesByTheStickAndFollowsRToATargetOnly) {
    const float slow = bits_float(0x41F00001), fast = bits_float(0x42700001);
    struct Case {
        tqMapViewTargetFunc target;
        float step; // per frame with R held
    };
    const Case cases[] = {{no_target, 0.0f}, {star_target, 50.0f}, {nullptr, 0.0f}};
    for (const Case& c : cases) {
        tqMapViewTargetFuncSet(c.target);
        tc_spawn([] { tqMapViewExec(0, 0); });
        frames(kSettle);
        Vec3 before = mv().cursor;
        KyPadState.stickX[0] = 127;
        press(0);
        EXPECT_EQ(mv().cursor.x, before.x + slow);
        before = mv().cursor;
        press(0x100); // A held: faster
        EXPECT_EQ(mv().cursor.x, before.x + fast);
        KyPadState.stickX[0] = 0;
        before = mv().cursor;
        for (int k = 0; k < 3; ++k)
            press(0x20);
        // The first frame with R held only starts following.
        const float moved = std::hypot(mv().cursor.x - before.x, mv().cursor.z - before.z);
        EXPECT_NEAR(moved, 2 * c.step, 0.01f);
        // Released, the cursor goes back to where following began.
        frames(3);
        EXPECT_NEAR(mv().cursor.x, before.x, 0.01f);
        EXPECT_NEAR(mv().cursor.z, before.z, 0.01f);
        // The camera follows the cursor's point on the terrain.
        ASSERT_FALSE(s_focusSets.empty());
        EXPECT_NEAR(s_focusSets.back().x, mv().cursor.x, 0.01f);
        press(0x200);
        frames(kSettle);
        EXPECT_TRUE(tc_spawned_done());
    }
    tqMapViewTargetFuncSet(tqMapViewTargetDefault);
}

TEST_F(MapView, APanTakesFramesPlusOneStepsAndEndsOverTheTarget) {
    struct Case {
        int16_t frames;
        size_t steps;
    };
    const Case cases[] = {{-1, 121}, {0, 2}, {4, 5}};
    for (const Case& c : cases) {
        static int16_t s_frames;
        s_frames = c.frames;
        s_focusSets.clear();
        const int n = tc_run([] {
            const Vec3 from = {-500, 0, 500}, to = {700, 0, -300};
            tqMapViewPan(&from, &to, s_frames);
        });
        ASSERT_GT(n, 0);
        ASSERT_EQ(s_focusSets.size(), c.steps) << c.frames;
        EXPECT_NEAR(s_focusSets.front().x, -500.0f, 0.01f);
        EXPECT_NEAR(s_focusSets.back().x, 700.0f, 0.01f);
        EXPECT_NEAR(s_focusSets.back().z, -300.0f, 0.01f);
    }
}
} // namespace
