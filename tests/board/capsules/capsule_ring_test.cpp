// The capsule selection ring on the running test board: the entries and their circle, the
// opening, the cursor's start, the buttons, the computer's presses, the fold-away, the
// pick handed back by the use request and the single-player ring's quit.
#include "src/board/board.h"
#include "src/board/capsules/capsule.h"
#include "src/board/capsules/capsule_ring.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/esprite.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/sprite.h"
#include "tests/board/capsules/capsule_ring_fixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
using CapsuleRing = CapsuleRingTest;

CapsuleRingWork g_w;

constexpr uint16_t kLeft = 1, kRight = 2, kA = 0x100, kB = 0x200, kX = 0x400, kY = 0x800;

Vec3 pos_of(int16_t m) {
    Vec3 v{};
    tqModelPosGet(m, &v);
    return v;
}

float scale_of(int16_t m) {
    Vec3 v{};
    tqModelScaleGet(m, &v);
    return v.x;
}

bool near(const Vec3& a, const Vec3& b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f &&
           std::fabs(a.z - b.z) < 0.01f;
}

bool shown(int16_t sprite) {
    if (sprite < 0)
        return false;
    const KYSPRITE* s = KySprMemberGet(KyESprGrp, KyESprSlot[sprite].member);
    return s && !(s->attr & KYSPR_ATTR_DISPOFF);
}

void hold(std::initializer_list<int32_t> kinds, int32_t player = 0) {
    for (int32_t k : kinds)
        tqPlayerCapsuleFree(player, k);
}

// A ring run on g_w for the player, the pending kind and the confirm flag given.
void ring_spawn(int32_t player, int32_t pending = -1, int32_t confirm = 0) {
    g_w = {};
    g_w.player = player;
    g_w.pendingKind = pending;
    g_w.confirm = confirm;
    tqCapsuleRingFixedSet(0);
    tqCapsuleRingPendingSet(player, pending);
    tc_spawn([] { tqCapsuleRingRun(&g_w); });
}

void frames(int n) {
    for (int i = 0; i < n; ++i)
        tc_frame();
}

// Runs until the n-th ring (from 0) has opened and shows its name.
void until_open(int n) {
    for (int i = 0; i < 400 && tring_se_frame(1025, n) < 0; ++i)
        tc_frame();
    frames(tring_se_frame(1025, n) + 14 - g_coin.frame);
}

// Runs until the spawned body ends; false past the limit.
bool finish(int limit = 200) {
    for (int i = 0; i < limit && !tc_spawned_done(); ++i)
        tc_frame();
    return tc_spawned_done();
}

TEST_F(CapsuleRing, HeldCapsulesFlyOutOntoACircleInThirteenFramesAndFoldBack) {
    tc_start();
    tring_players(false);
    hold({5, 2, 9});
    Vec3 p{};
    tqPlayerPosGet(0, &p);
    const size_t idle = tring_models().size();
    ring_spawn(0);
    std::vector<Vec3> entry1;
    for (int f = 0; f < 16; ++f) {
        tc_frame();
        entry1.push_back(pos_of(g_w.model[1]));
    }
    EXPECT_EQ(g_w.count, 3);
    EXPECT_EQ(tring_se_frame(1025), 0);
    // Kind 9 has no model: its entry stays without one.
    EXPECT_EQ(g_w.model[2], -1);
    EXPECT_EQ(tring_models().size(), idle + 2);
    const float a = 240.0f * 3.14159265f / 180.0f;
    const Vec3 target{p.x + 125.0f * std::sin(a), p.y + 250.0f, p.z - 125.0f + 125.0f * std::cos(a)};
    EXPECT_TRUE(near(entry1[0], {p.x, p.y + 100.0f, p.z}));
    EXPECT_FALSE(near(entry1[11], target));
    EXPECT_TRUE(near(entry1[12], target));
    EXPECT_TRUE(near(entry1[15], target));
    EXPECT_TRUE(near(pos_of(g_w.model[0]), {p.x, p.y + 250.0f, p.z}));
    EXPECT_FLOAT_EQ(scale_of(g_w.model[1]), 0.75f);
    EXPECT_TRUE(shown(g_w.arrowL));
    EXPECT_TRUE(shown(g_w.arrowR));

    tring_press(0, kB);
    ASSERT_TRUE(finish());
    EXPECT_EQ(tqCapsuleRingResultGet(0), -7);
    EXPECT_EQ(tc_se_count(3), 1);
    EXPECT_EQ(tc_se_count(1026), 1);
    int32_t m = 0, i = 0;
    tqCapsuleRingPickGet(0, &m, &i);
    EXPECT_EQ(m, -1);
    EXPECT_EQ(i, -1);
    // The fold-away takes ten frames, then every entry is gone.
    ASSERT_NE(tqCapsuleRingFoldGet(0), nullptr);
    EXPECT_EQ(tqCapsuleRingIdle(0), 0);
    frames(10);
    EXPECT_EQ(tqCapsuleRingIdle(0), 1);
    EXPECT_EQ(tring_models().size(), idle);
}

TEST_F(CapsuleRing, TheOfferedCapsuleIsListedLastAndTheCursorStartsOnIt) {
    tc_start();
    tring_players(false);
    hold({5, 2, 6});
    Vec3 p{};
    tqPlayerPosGet(0, &p);
    const std::vector<int16_t> before = tring_models();
    int32_t r = 0;
    tc_spawn([&] { r = tqCapsuleRingConfirm(7, 0); });
    frames(16);
    int32_t kinds[TQ_RING_ENTRY_MAX];
    ASSERT_EQ(tqCapsuleRingKinds(0, kinds), 4);
    EXPECT_EQ(std::vector<int32_t>(kinds, kinds + 4), (std::vector<int32_t>{5, 2, 6, 7}));
    EXPECT_EQ(tqCapsuleRingPendingGet(0), 7);
    std::vector<int16_t> made;
    for (int16_t h : tring_models())
        if (std::find(before.begin(), before.end(), h) == before.end())
            made.push_back(h);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_TRUE(near(pos_of(made[3]), {p.x, p.y + 250.0f, p.z}));
    tring_press(0, kB);
    ASSERT_TRUE(finish());
    EXPECT_EQ(r, -7);
    EXPECT_EQ(tqCapsuleRingPendingGet(0), -1);
}

// A human alone on the board holding kind 3: the pre-roll ring run until it has opened.
void solo_ring_open(int32_t& result) {
    tc_start();
    tring_players(false);
    GwSystem.mode = 0;
    hold({3});
    tc_spawn([&result] { result = tqCapsuleRingExec(); });
    until_open(0);
}

TEST_F(CapsuleRing, SinglePlayerListsTheFixedChoicesFirstYDoesNothingXOpensTheMap) {
    int32_t r = 0;
    solo_ring_open(r);
    int32_t kinds[TQ_RING_ENTRY_MAX];
    ASSERT_EQ(tqCapsuleRingKinds(0, kinds), 3);
    EXPECT_EQ(std::vector<int32_t>(kinds, kinds + 3), (std::vector<int32_t>{47, 48, 3}));
    EXPECT_EQ(tqCapsuleRingFixedGet(), 1);
    tring_press(0, kY);
    frames(3);
    EXPECT_FALSE(tc_spawned_done());
    EXPECT_TRUE(g_ring.mapViews.empty());
    EXPECT_EQ(tc_se_count(1), 0);
    tring_press(0, kX);
    until_open(1);
    ASSERT_EQ(g_ring.mapViews.size(), 1u);
    EXPECT_EQ(g_ring.mapViews[0][0], 0);
    EXPECT_EQ(g_ring.mapViews[0][1], 0);
    // The ring opens again after the map view.
    EXPECT_EQ(tc_se_count(1025), 2);
    EXPECT_FALSE(tc_spawned_done());
    tring_press(0, kB);
    ASSERT_TRUE(finish());
    EXPECT_EQ(r, -7);
}

// Runs until the quit question stands with its hint; false when it never came.
bool until_question() {
    for (int i = 0; i < 200 && !(tcap_window(0x280029) && tcap_window(0x280016)); ++i)
        tc_frame();
    frames(30); // the question prints
    return tcap_window(0x280029) != nullptr;
}

TEST_F(CapsuleRing, SinglePlayerQuitAsksTheQuestionAndOnlyAYesEndsTheGame) {
    int32_t r = 0;
    solo_ring_open(r);
    tring_press(0, kRight);
    frames(16);
    tring_press(0, kA);
    ASSERT_TRUE(until_question());
    // The player answers the question, the hint under it.
    EXPECT_EQ(tcap_window(0x280029)->player, 0);
    EXPECT_EQ(tcap_window(0x280029)->y, 100.0f);
    EXPECT_EQ(tcap_window(0x280016)->y, 212.0f);
    EXPECT_EQ(std::count(g_ring.windows.begin(), g_ring.windows.end(), 0x280029), 1);

    // A failed pad answers no and closes both; the ring reopens on the quit entry.
    KyPadState.error[0] = -1;
    until_open(1);
    KyPadState.error[0] = 0;
    EXPECT_EQ(tcap_window(0x280029), nullptr);
    EXPECT_EQ(tcap_window(0x280016), nullptr);
    // A at once asks again; no (the first entry) reopens it too.
    tring_press(0, kA);
    ASSERT_TRUE(until_question());
    tring_press(0, kA);
    until_open(2);
    EXPECT_FALSE(tc_spawned_done());
    EXPECT_TRUE(g_ring.soloResults.empty());
    EXPECT_FALSE(KyFlagCheck(TQ_FLAG_RETURN_BACK));
    EXPECT_EQ(tqBoardClosing(), 0);

    // Yes fails the game as the option menu does, and the board ends.
    tring_press(0, kA);
    ASSERT_TRUE(until_question());
    tring_press(0, kRight);
    tring_press(0, kA);
    for (int i = 0; i < 100 && !tqBoardClosing(); ++i)
        tc_frame();
    EXPECT_EQ(tqBoardClosing(), 1);
    EXPECT_EQ(g_ring.soloResults, std::vector<int32_t>{0});
    EXPECT_TRUE(KyFlagCheck(TQ_FLAG_RETURN_BACK));
    EXPECT_FALSE(tc_spawned_done()); // the turn sleeps until the board is gone
    EXPECT_EQ(tc_se_count(1025), 3);
}

TEST_F(CapsuleRing, OneEntryHasNoArrowsAndLeftWithRightInOneFrameTurnsNothing) {
    tc_start();
    tring_players(false);
    hold({5});
    ring_spawn(0);
    frames(16);
    ASSERT_EQ(g_w.count, 1);
    EXPECT_FALSE(shown(g_w.arrowL));
    EXPECT_FALSE(shown(g_w.arrowR));
    tring_press(0, kRight);
    tring_press(0, kLeft);
    frames(2);
    EXPECT_EQ(g_w.cursor, 0);
    EXPECT_EQ(tc_se_count(0), 0);
    tring_press(0, kA);
    ASSERT_TRUE(finish());
    EXPECT_EQ(tqCapsuleRingResultGet(0), 5);
    frames(10);

    hold({2, 6});
    ring_spawn(0);
    frames(16);
    ASSERT_EQ(g_w.count, 3);
    const int16_t pulse = g_w.pulse;
    tring_press(0, kLeft | kRight);
    EXPECT_EQ(g_w.cursor, 0);
    EXPECT_EQ(tc_se_count(0), 2);
    // No turn: the pulse goes on counting.
    EXPECT_EQ(g_w.pulse, pulse + 1);
    frames(3);
    EXPECT_EQ(g_w.pulse, pulse + 4);
    EXPECT_EQ(g_w.cursor, 0);
    // Right turns the ring one entry over 13 frames; the pulse then starts again.
    tring_press(0, kRight);
    EXPECT_EQ(g_w.cursor, 1);
    frames(12);
    EXPECT_EQ(g_w.pulse, pulse + 4);
    frames(1);
    EXPECT_EQ(g_w.pulse, 1);
    tring_press(0, kB);
    ASSERT_TRUE(finish());
}

TEST_F(CapsuleRing, APickHandedBackReopensTheRingOnItsEntryWithTheSameModel) {
    tc_start();
    tring_players(false);
    hold({5, 2, 6});
    Vec3 p{};
    tqPlayerPosGet(0, &p);
    const size_t idle = tring_models().size();
    int uses = 0;
    int32_t handed = -1;
    g_ring.selectUse = [&](int32_t player, int32_t kind) -> int32_t {
        int32_t m = -1, i = -1;
        tqCapsuleRingPickGet(player, &m, &i);
        tqCapsuleRingPickReset(player);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(i, 1);
        if (uses++ == 0) {
            handed = m;
            tqCapsuleRingPickSet(player, m, i);
            return 0;
        }
        tqCapsuleModelKill(m);
        return 1;
    };
    int32_t r = 0;
    tc_spawn([&] { r = tqCapsuleRingExec(); });
    until_open(0);
    tring_press(0, kRight);
    frames(16);
    tring_press(0, kA);
    until_open(1);
    ASSERT_EQ(uses, 1);
    ASSERT_GE(handed, 1);
    EXPECT_EQ(tc_se_count(1025), 2);
    // Reopened on entry 1 with the handed-back model in front and two new ones.
    EXPECT_NE(tq_model_live(static_cast<int16_t>(handed)), nullptr);
    EXPECT_TRUE(near(pos_of(static_cast<int16_t>(handed)), {p.x, p.y + 250.0f, p.z}));
    EXPECT_EQ(tring_models().size(), idle + 3);
    tring_press(0, kA);
    ASSERT_TRUE(finish());
    EXPECT_EQ(uses, 2);
    EXPECT_EQ(r, -7);
    frames(10);
    EXPECT_EQ(tring_models().size(), idle);
}

TEST_F(CapsuleRing, TheFoldAwayKeepsThePickAndRaisesItOverThePlayer) {
    tc_start();
    tring_players(false);
    hold({5, 2, 6});
    Vec3 p{};
    tqPlayerPosGet(0, &p);
    const size_t idle = tring_models().size();
    ring_spawn(0);
    frames(16);
    tring_press(0, kA);
    ASSERT_TRUE(finish());
    int32_t m = -1, i = -1;
    tqCapsuleRingPickGet(0, &m, &i);
    EXPECT_EQ(tqCapsuleRingResultGet(0), 5);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(m, g_w.model[0]);
    EXPECT_EQ(tqCapsuleRingHighlightGet(), m);
    frames(10);
    EXPECT_EQ(tqCapsuleRingIdle(0), 1);
    EXPECT_EQ(tring_models().size(), idle + 1);
    EXPECT_TRUE(near(pos_of(static_cast<int16_t>(m)), {p.x, p.y + 250.0f, p.z}));
    EXPECT_FLOAT_EQ(scale_of(static_cast<int16_t>(m)), 1.0f);
    tqCapsuleModelKill(m);
}

TEST_F(CapsuleRing, AComputerWaitsThirtyFramesThenStepsTowardItsTargetOnePressAtATime) {
    tc_start();
    tring_players(true);
    // The computer uses kind 3, the third entry.
    hold({20, 21, 3});
    ring_spawn(0);
    std::vector<int> changes;
    int cursor = 0;
    for (int f = 0; f < 200 && !tc_spawned_done(); ++f) {
        tc_frame();
        if (g_w.cursor != cursor) {
            changes.push_back(f);
            cursor = g_w.cursor;
        }
    }
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(tqCapsuleRingResultGet(0), 3);
    // The opening's 13 frames, the 30-frame wait; then a turn of 13 frames, its closing
    // frame and 20 frames between presses.
    EXPECT_EQ(changes, (std::vector<int>{42, 75}));
    EXPECT_EQ(tring_se_frame(1), 108);
    frames(10);

    // From the offered entry to the first it steps down, never round.
    hold({0, 6}, 1);
    GwSystem.curPlayer = 1;
    tqPlayerCapsuleFree(1, 5);
    ring_spawn(1, 6, 1);
    std::vector<int> cursors{};
    cursor = -1;
    for (int f = 0; f < 300 && !tc_spawned_done(); ++f) {
        tc_frame();
        if (g_w.cursor != cursor)
            cursors.push_back(cursor = g_w.cursor);
    }
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(cursors, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(tqCapsuleRingResultGet(1), 0);
    frames(10);
}

TEST_F(CapsuleRing, BadTargetsAndEmptyRingsEndTheRing) {
    tc_start();
    tring_players(true);
    // Nothing held in a party: no entry, no model, the ring is over at once.
    const size_t idle = tring_models().size();
    int32_t r = 0;
    ASSERT_GT(tc_run([&] { r = tqCapsuleRingExec(); }, 200), 0);
    EXPECT_EQ(r, -7);
    EXPECT_EQ(tc_se_count(1025), 0);
    EXPECT_EQ(tring_models().size(), idle);

    // A target past the entries is the last entry; one below -1 is the cancel.
    hold({20, 21, 22});
    for (auto [answer, result] : {std::pair{7, 22}, {-5, -7}}) {
        SCOPED_TRACE(answer);
        g_ring.comUse = answer;
        ring_spawn(0);
        ASSERT_TRUE(finish(400));
        EXPECT_EQ(tqCapsuleRingResultGet(0), result);
        frames(10);
    }

    // A confirmation with nothing held and no target steers to the offered capsule.
    tcap_players_reset();
    g_ring.comDiscard = -1;
    ring_spawn(0, 5, 1);
    ASSERT_TRUE(finish(400));
    EXPECT_EQ(tqCapsuleRingResultGet(0), 5);
    frames(10);
}
} // namespace
