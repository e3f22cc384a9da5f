// Coins on a running test board over the content pack: the effect entries and their
// pools, the counted changes, the floating numbers, the team pools, the flying-coin
// bursts and the computer's window answers.
#include "runtime/memory/game_heaps.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/coins/coins.h"
#include "src/board/players/players.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/eff.h"
#include "src/board/scene/model.h"
#include "src/board/screens/windows.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "src/game/random.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/coins/coin_fixture.h"
#include "tools/contentpack/board_models.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
using BoardCoinEntry = BoardCoinTest;
using BoardCoinChange = BoardCoinTest;
using BoardCoinNumber = BoardCoinTest;
using BoardCoinTeam = BoardCoinTest;
using BoardCoinBurst = BoardCoinTest;
using BoardCoinAnswer = BoardCoinTest;

tqCoinPool* pool(int i) {
    return tqCoinPoolTableGet()[i];
}

uint32_t camera_mask(uint16_t h) {
    return pool((h >> 6) & 63)->flags[h & 63] & 0xFFFF;
}

std::vector<int> se_of(std::initializer_list<int> ids) {
    std::vector<int> out;
    for (const auto& s : g_coin.se)
        for (int id : ids)
            if (s[0] == id)
                out.push_back(id);
    return out;
}

OMOBJECT* display(int slot) {
    return tqCoinNumObjGet(slot);
}
int display_phase(OMOBJECT* o) {
    return (static_cast<uint32_t>(o->work[0]) >> 2) & 7;
}
int display_count(OMOBJECT* o) {
    return o->work[1] & 0xFF;
}

// A point the board camera sees at the given depth, straight ahead.
Vec3 ahead(float depth) {
    Vec3 eye, dir;
    tqCameraPosGet(&eye);
    tqCameraDirGet(&dir);
    float n = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    return {eye.x + dir.x / n * depth, eye.y + dir.y / n * depth, eye.z + dir.z / n * depth};
}

TEST_F(BoardCoinEntry, AFreshBoardHandsOutPoolZeroFirstThenPoolOne) {
    tc_start();
    uint16_t h = tqCoinEffAlloc();
    EXPECT_EQ(h, 0x4000);
    Vec3 v;
    tqCoinEffAccelGet(h, &v);
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 1.0f);
    EXPECT_EQ(v.z, 1.0f);
    tqCoinEffVelGet(h, &v);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_EQ(tqCoinEffScaleGet(h), 1.0f);
    EXPECT_EQ(tqCoinEffDispGet(h), 1);
    EXPECT_EQ(tc_slot(h), 1);
    EXPECT_EQ(camera_mask(h), 1u);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(tqCoinEffAllocRcoin(), 0x4000 + i);
    EXPECT_EQ(tqCoinEffAlloc(), 0x4040); // the 65th live entry
    uint16_t n = tqCoinEffAllocNum(7, 2);
    EXPECT_EQ(tc_slot(n), 9);
    EXPECT_EQ(tc_style(n), 2);
    uint16_t s = tqCoinEffAllocSign(1, 1);
    EXPECT_EQ(tc_slot(s), 13);
    EXPECT_EQ(tc_style(s), 1);
    tqCoinEffStyleSet(s, 2);
    EXPECT_EQ(tc_style(s), 2);
    EXPECT_EQ(tqCoinEffAllocNum(12, 0), 0xFFFF); // no such picture
    EXPECT_EQ(tqCoinEffAllocSign(2, 0), 0xFFFF);
    EXPECT_EQ(pool(0)->used, 64);
    EXPECT_EQ(pool(1)->used, 3);
    // A freed entry is the first one handed out again.
    tqCoinEffFree(0x4005);
    EXPECT_EQ(pool(0)->used, 63);
    EXPECT_EQ(tqCoinEffAlloc(), 0x4005);
}

TEST_F(BoardCoinEntry, AnEmptiedExtraPoolGoesOnTheNextPassAndTheKeptTwoStayUntilKill) {
    tc_start();
    std::vector<uint16_t> kept;
    for (int i = 0; i < 128; ++i)
        kept.push_back(tqCoinEffAlloc());
    int32_t before = jbx_heap_used(HEAP_HEAP);
    uint16_t extra = tqCoinEffAlloc();
    EXPECT_EQ(extra, 0x4080);
    ASSERT_NE(pool(2), nullptr);
    EXPECT_GT(jbx_heap_used(HEAP_HEAP), before);
    tc_frame();
    EXPECT_NE(pool(2), nullptr); // still in use
    tqCoinEffFree(extra);
    tc_frame();
    EXPECT_EQ(pool(2), nullptr);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), before);
    for (uint16_t h : kept)
        tqCoinEffFree(h);
    tc_frame();
    EXPECT_NE(pool(0), nullptr);
    EXPECT_NE(pool(1), nullptr);
    EXPECT_EQ(pool(0)->used, 0);
    tqCoinKill();
    for (int i = 0; i < TQ_COIN_POOLS; ++i)
        EXPECT_EQ(pool(i), nullptr) << i;
}

TEST_F(BoardCoinEntry, HandlesThatNameNoLiveEntryAreIgnored) {
    tc_start();
    uint16_t live = tqCoinEffAlloc();
    uint16_t freed = tqCoinEffAlloc();
    tqCoinEffFree(freed);
    const uint16_t bad[] = {0xFFFF, 0x0001, 0xC000, 0x8001, uint16_t(0x4000 | 9 << 6), freed};
    for (uint16_t h : bad) {
        SCOPED_TRACE(h);
        int32_t used = pool(0)->used;
        tqCoinEffPosSet(h, 1, 2, 3);
        tqCoinEffAccelSet(h, 0, 0, 0);
        tqCoinEffScaleSet(h, 0.5f);
        tqCoinEffDispSet(h, 1);
        tqCoinEffCameraSet(h, 4);
        tqCoinEffStyleSet(h, 2);
        tqCoinEffFree(h);
        tqCoinEffBurstFree(h);
        EXPECT_EQ(pool(0)->used, used);
        EXPECT_EQ(tqCoinEffGet(h), nullptr);
        Vec3 v{7, 7, 7};
        tqCoinEffPosGet(h, &v);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_EQ(tqCoinEffScaleGet(h), 0.0f);
        EXPECT_EQ(tqCoinEffDispGet(h), 0);
    }
    EXPECT_EQ(pool(0)->flags[freed & 63], 0u); // the free entry stayed free
    EXPECT_EQ(tqCoinEffGet(live)->opacity, 1.0f);
    EXPECT_EQ(tc_slot(live), 1);
}

TEST_F(BoardCoinEntry, TheEntryPastAllPoolsIsRefusedAndLoggedOnce) {
    tc_start(true);
    std::vector<uint16_t> all;
    for (int i = 0; i < 4096; ++i)
        all.push_back(tqCoinEffAlloc());
    EXPECT_EQ(all.back(), 0x4FFF);
    EXPECT_EQ(tqCoinEffAlloc(), 0xFFFF);
    EXPECT_EQ(tqCoinEffAllocNum(3, 1), 0xFFFF);
    for (uint16_t h : all)
        tqCoinEffFree(h);
    tc_frame();
    EXPECT_EQ(pool(2), nullptr);
    EXPECT_EQ(tb_occurrences(tb_output(), "[COIN] tqCoinEff: all 4096 entries in use\n"), 1u);
}

TEST_F(BoardCoinChange, ChangesCountOneCoinAtATimeAtTheStepOfTheAskedAmount) {
    struct Case {
        int start, amount, show, atOnce;
        int applied;
        int step;    // frames a coin, 0 none
        int stepSe;  // 7 gain, 14 loss
        int shown;   // 1127, 1128 or 0
    };
    const Case cases[] = {
        {990, 30, 1, 0, 9, 3, 7, 1127},  {10, -100, 0, 0, -10, 1, 14, 0},
        {500, 19, 0, 0, 19, 6, 7, 0},    {500, -20, 0, 0, -20, 3, 14, 0},
        {500, 50, 0, 0, 50, 1, 7, 0},    {5, 8, 1, 1, 8, 0, 0, 1127},
        {0, 0, 1, 0, 0, 0, 0, 0},        {999, 5, 1, 0, 0, 0, 0, 0},
    };
    tc_start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        g_coin = {};
        tqPlayerCoinSet(1, c.start);
        int32_t applied = 99;
        std::vector<int> coins;
        tc_spawn([&] { applied = tqCoinChange(1, c.amount, c.show, c.atOnce); });
        for (int i = 0; i < 1000 && !tc_spawned_done(); ++i) {
            tc_frame();
            coins.push_back(tqPlayerCoinGet(1));
        }
        ASSERT_TRUE(tc_spawned_done());
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(tqPlayerCoinGet(1), c.start + c.applied);
        int n = std::abs(c.applied);
        if (c.step) {
            // The first coin moves at once.
            EXPECT_EQ(coins[0], c.start + (c.applied > 0 ? 1 : -1));
            EXPECT_EQ(g_coin.sleeps, std::vector<int>(n, c.step));
        } else {
            EXPECT_TRUE(g_coin.sleeps.empty());
        }
        std::vector<int> want(c.stepSe ? n : 0, c.stepSe);
        if (c.applied)
            want.push_back(15);
        if (c.shown)
            want.push_back(c.shown);
        EXPECT_EQ(se_of({7, 14, 15, 1127, 1128}), want);
        EXPECT_TRUE(tqCoinNumDone(1)); // a display made has ended
    }
}

TEST_F(BoardCoinChange, AChangeWithADisplayWaitsForItAndOneWithoutASlotDoesNot) {
    tc_start();
    tqPlayerCoinSet(0, 100);
    int frames = tc_run([] { tqCoinChange(0, 3, 1, 1); });
    EXPECT_GE(frames, 100);
    Vec3 at{0, 0, 0};
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(tqCoinNumCreate(&at, i, 1, 0), i);
    EXPECT_EQ(tqCoinNumCreate(&at, 5, 1, 0), -1);
    EXPECT_EQ(tc_run([] { tqCoinChange(0, 3, 1, 1); }), 1);
    EXPECT_EQ(tqPlayerCoinGet(0), 106);
}

TEST_F(BoardCoinChange, ATeamChangeThatCannotLoseShowsMinusZero) {
    tc_start();
    tqPlayerCoinSet(2, 0);
    int32_t applied = 99;
    tc_spawn([&] { applied = tqCoinChangeTeam(2, -20, -1, 1); });
    tc_frame();
    OMOBJECT* o = display(1);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(display_count(o), 3);
    EXPECT_EQ(tc_slot(uint16_t(o->model[1])), 13);
    EXPECT_EQ(tc_style(uint16_t(o->model[1])), 2);
    EXPECT_EQ(tc_slot(uint16_t(o->model[2])), 2);
    for (int i = 0; i < 200 && !tc_spawned_done(); ++i)
        tc_frame();
    EXPECT_EQ(applied, 0);
    EXPECT_EQ(se_of({7, 14, 15, 1127, 1128}), (std::vector<int>{15, 1128}));
    // With neither a change nor a sign nothing plays.
    g_coin = {};
    tc_run([] { tqCoinChangeTeam(2, -20, 0, 0); });
    EXPECT_TRUE(se_of({7, 14, 15, 1127, 1128}).empty());
    EXPECT_TRUE(tqCoinNumDone(1));
}

TEST_F(BoardCoinNumber, ADisplayIsACoinASignAndTheDigits) {
    struct Case {
        int amount, sign;
        std::vector<int> slots;
        int style;
        int se;
    };
    const Case cases[] = {
        {7, 1, {0, 12, 9}, 1, 1127},
        {105, 1, {0, 12, 3, 2, 7}, 1, 1127},
        {40, 1, {0, 12, 6, 2}, 1, 1127},
        {-1500, 1, {0, 13, 11, 11, 11}, 2, 1128},
        {2000, 1, {0, 12, 11, 11, 11}, 1, 1127},
        {0, -1, {0, 13, 2}, 2, 1128},
        {0, 1, {0, 12, 2}, 1, 1127},
    };
    tc_start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        g_coin = {};
        Vec3 at = ahead(1600);
        int slot = tqCoinNumCreate(&at, c.amount, c.sign, 1);
        ASSERT_EQ(slot, 1);
        OMOBJECT* o = display(1);
        ASSERT_EQ(display_count(o), static_cast<int>(c.slots.size()));
        EXPECT_EQ(o->prio, 261);
        EXPECT_NE(o->stat & 0x100, 0);
        EXPECT_EQ(o->work[1] >> 16, 1);
        EXPECT_EQ((o->work[0] & 2) != 0, c.style == 2);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            uint16_t h = uint16_t(o->model[i]);
            EXPECT_EQ(tc_slot(h), c.slots[i]) << i;
            EXPECT_EQ(tc_style(h), i == 0 ? 0 : c.style) << i;
            EXPECT_EQ(camera_mask(h), 2u) << i;
        }
        for (size_t i = c.slots.size(); i < 5; ++i)
            EXPECT_EQ(uint16_t(o->model[i]), 0xFFFF);
        EXPECT_EQ(se_of({1127, 1128}), std::vector<int>{c.se});
        int32_t used = pool(0)->used;
        tqCoinNumKill(1);
        tc_frame();
        EXPECT_EQ(display(1), nullptr);
        EXPECT_TRUE(tqCoinNumDone(1));
        EXPECT_EQ(pool(0)->used, used - static_cast<int32_t>(c.slots.size()));
    }
    EXPECT_TRUE(tqCoinNumDone(0));
    EXPECT_TRUE(tqCoinNumDone(5));
    tqCoinNumKill(0); // ignored
    tqCoinNumKill(9);
}

TEST_F(BoardCoinNumber, ADisplayGrowsSpreadsWaitsFadesAndGoes) {
    tc_start();
    Vec3 at = ahead(1600);
    ASSERT_EQ(tqCoinNumCreateSe(&at, 7, 0), 1);
    EXPECT_TRUE(g_coin.se.empty());
    OMOBJECT* o = display(1);
    uint16_t coin = uint16_t(o->model[0]);
    int phase1 = 0, phase3 = 0, killed = 0, gone = 0;
    float faded = 1;
    for (int f = 1; f <= 200 && !gone; ++f) {
        tc_frame();
        if (!display(1)) {
            gone = f;
            break;
        }
        if (!phase1 && display_phase(o) == 1)
            phase1 = f;
        if (!phase3 && display_phase(o) == 3)
            phase3 = f;
        if (!killed && (o->work[0] & 1)) {
            killed = f;
            faded = tqCoinEffScaleGet(coin);
            EXPECT_EQ(tqCoinEffDispGet(coin), 0);
        }
    }
    EXPECT_EQ(phase1, 16);  // 16 frames of growing
    EXPECT_EQ(phase3, 47);  // 31 of spreading
    EXPECT_EQ(killed, 102); // a 30-frame wait and 25 of fading
    EXPECT_EQ(gone, 103);
    EXPECT_LT(faded, 0.01f);
}

TEST_F(BoardCoinNumber, TheEntriesSitAtDepth800SizedAsAtTheAnchorAndNothingBehindTheCamera) {
    tc_start();
    struct Case {
        float depth;
        float scale; // of the 0.001 start scale
    };
    const Case cases[] = {{1600, 0.5f}, {400, 2.0f}, {0.5f, 0}, {-300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Vec3 at = ahead(c.depth);
        int slot = tqCoinNumCreate(&at, 7, 1, 0);
        ASSERT_EQ(slot, 1);
        uint16_t coin = uint16_t(display(1)->model[0]);
        Vec3 scale, pos, screen;
        tqCoinEffAccelGet(coin, &scale);
        EXPECT_NEAR(scale.x, 0.001f * c.scale, 1e-6f);
        EXPECT_TRUE(std::isfinite(scale.y));
        if (c.scale > 0) {
            tqCoinEffPosGet(coin, &pos);
            tqScreenPosGet(&pos, &screen);
            EXPECT_NEAR(screen.z, 800.0f, 0.5f);
        }
        tqCoinNumKill(1);
        tc_frame();
    }
}

TEST_F(BoardCoinNumber, TheClosingBoardDeletesADisplayAtOnce) {
    tc_start();
    Vec3 at = ahead(1600);
    ASSERT_EQ(tqCoinNumCreate(&at, 12, 1, 0), 1);
    tc_frame();
    tc_spawn([] { tqBoardEndRequest(); });
    int closedAt = -1, goneAt = -1;
    for (int f = 0; f < 20 && goneAt < 0; ++f) {
        tc_frame();
        if (closedAt < 0 && tqBoardClosing())
            closedAt = f;
        if (!display(1))
            goneAt = f;
    }
    ASSERT_GE(closedAt, 0);
    EXPECT_LE(goneAt - closedAt, 1);
}

TEST_F(BoardCoinTeam, APoolIsClampedByApplyingTheMembersInTurn) {
    struct Case {
        int coins, e0, e1;
        int a0, a1, net;
    };
    const Case cases[] = {
        {990, 5, 20, 5, 4, 9},    {990, 20, 5, 4, 5, 9},     {990, 10, 10, 9, 0, 9},
        {10, -5, -20, -5, -5, -10}, {10, -20, -5, -5, -5, -10}, {5, -8, -8, -5, 0, -5},
        {10, -30, 25, -30, 25, -5}, {0, 0, 0, 0, 0, 0},
    };
    g_setup.team = 1;
    g_setup.teamBits = 0b1010;
    tc_start();
    int m0 = tqTeamPlayerGet(0, 0), m1 = tqTeamPlayerGet(0, 1);
    ASSERT_TRUE(m0 >= 0 && m0 < 4 && m1 >= 0 && m1 < 4 && m0 != m1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coins << " " << c.e0 << " " << c.e1);
        int32_t amounts[4] = {}, applied[4] = {7, 7, 7, 7};
        amounts[m0] = c.e0;
        amounts[m1] = c.e1;
        EXPECT_EQ(tqTeamCoinClamp(0, c.coins, 999, amounts, applied), c.net);
        EXPECT_EQ(applied[m0], c.a0);
        EXPECT_EQ(applied[m1], c.a1);
    }
}

TEST_F(BoardCoinTeam, AllPlayersChangeCountsEachPoolOnce) {
    g_setup.team = 1;
    g_setup.teamBits = 0b1010;
    tc_start();
    ASSERT_TRUE(GwSystem.mode & TQ_MODE_TEAM);
    int m0 = tqTeamPlayerGet(0, 0), m1 = tqTeamPlayerGet(0, 1);
    int r0 = tqTeamPlayerGet(1, 0), r1 = tqTeamPlayerGet(1, 1);
    for (int atOnce = 1; atOnce >= 0; --atOnce) {
        SCOPED_TRACE(atOnce);
        g_coin = {};
        tqTeamCoinSet(0, 990);
        tqTeamCoinSet(1, 10);
        int32_t amounts[4] = {}, applied[4];
        amounts[m0] = 5;
        amounts[m1] = 20;
        amounts[r0] = -3;
        amounts[r1] = -4;
        tc_run([&] { tqCoinChangeAll(amounts, atOnce, applied); });
        EXPECT_EQ(tqTeamCoinGet(0), 999);
        EXPECT_EQ(tqTeamCoinGet(1), 3);
        EXPECT_EQ(applied[m0], 5);
        EXPECT_EQ(applied[m1], 4);
        EXPECT_EQ(applied[r0], -3);
        EXPECT_EQ(applied[r1], -4);
        EXPECT_EQ(tc_se_count(7), atOnce ? 0 : 16);
        EXPECT_EQ(se_of({15}).size(), 1u);
    }
}

TEST_F(BoardCoinTeam, ChangesForAllShowANumberOverEveryoneWhoseCoinsMoved) {
    tc_start();
    for (int i = 0; i < 4; ++i)
        tqPlayerCoinSet(i, 10);
    int32_t amounts[4] = {3, 0, -20, 0};
    int32_t signs[4] = {3, 0, -20, -1};
    int seen = 0;
    tc_spawn([&] { tqCoinMove(amounts, signs, 1); });
    for (int i = 0; i < 300 && !tc_spawned_done(); ++i) {
        tc_frame();
        int n = 0;
        for (int s = 1; s <= 4; ++s)
            n += display(s) != nullptr;
        seen = std::max(seen, n);
    }
    EXPECT_TRUE(tc_spawned_done());
    EXPECT_EQ(seen, 3); // players 0, 2 and 3 (its sign alone)
    EXPECT_EQ(tqPlayerCoinGet(2), 0);
    EXPECT_EQ(tqPlayerCoinGet(0), 13);
    g_coin = {};
    tc_run([] { tqCoinChangeAllAnim(1, 1, 0, 0); });
    EXPECT_EQ(tc_se_count(7), 2);
    EXPECT_EQ(tqPlayerCoinGet(1), 11);
}

TEST_F(BoardCoinBurst, BurstsShareANearbySlotAndTakeTheirDrawsInOrder) {
    tc_start();
    ASSERT_NE(tqCoinFlyEffGet(0), 0) << "no sparkle picture";
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(tqCoinFlyEffGet(i), 0) << i;
    EXPECT_EQ(tqCoinFlyEffGet(5), 0);
    tqEffWork* w = tqEffWorkGet(tqCoinFlyEffGet(0));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->count, 100);
    EXPECT_EQ(w->blend, 1);
    EXPECT_EQ(w->user1, 0);

    Vec3 at{400, 50, -200};
    uint32_t seed = KyRandState;
    tqCoinBurst(&at);
    EXPECT_EQ(tc_se_count(7), 1);
    EXPECT_EQ(tqCoinFlyLiveGet(0), 20);
    Vec3 origin;
    tqCoinFlyOriginGet(0, &origin);
    EXPECT_EQ(origin.x, 400.0f);
    // The first coin again from the same draws.
    KyRandState = seed;
    static const uint8_t sets[4][4] = {
        {220, 220, 64, 120}, {220, 220, 220, 120}, {64, 160, 220, 140}, {220, 140, 140, 140}};
    static const uint8_t index[16] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 0, 2, 3, 2, 3, 2, 3};
    static const uint8_t pattern[32] = {2, 2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 2, 2, 3, 3, 3,
                                        2, 2, 2, 2, 2, 3, 3, 3, 2, 3, 2, 3, 2, 3, 0, 1};
    const uint8_t* set = sets[index[tqRand(16)]];
    uint8_t color[4];
    for (int c = 0; c < 4; ++c)
        color[c] = static_cast<uint8_t>(set[c] + tqRand(20));
    int bank = pattern[tqRand(32)];
    float r[9];
    for (int i = 1; i <= 8; ++i)
        r[i] = KyRandF();
    int life = static_cast<int>(tqRand(10)) + 20;
    const tqEffParticle& p = w->particles[0];
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(p.color[c], color[c]) << c;
    EXPECT_EQ(p.bank, bank);
    EXPECT_EQ(p.age, life);
    EXPECT_FLOAT_EQ(p.v2, r[1] * 360.0f + 90.0f);
    EXPECT_FLOAT_EQ(p.size, (r[6] * 0.5f + 0.5f) * 70.0f);
    EXPECT_FLOAT_EQ(p.rot[2], r[7] * 360.0f);
    EXPECT_FLOAT_EQ(p.v3, r[8] * 20.0f - 10.0f);
    EXPECT_EQ(p.b.x, -1.3f);
    EXPECT_EQ(p.b.y, 0.44444448f);
    EXPECT_EQ(p.b.z, 0.92f);
    float speed = std::sqrt(p.a.x * p.a.x + p.a.y * p.a.y + p.a.z * p.a.z);
    EXPECT_NEAR(speed, (r[4] * 400.0f + 300.0f) / 60.0f, 1e-3f);
    for (int i = 0; i < 20; ++i) {
        const tqEffParticle& q = w->particles[i];
        EXPECT_GE(q.age, 20) << i;
        EXPECT_LE(q.age, 29) << i;
        EXPECT_LE(std::sqrt(q.pos.x * q.pos.x + q.pos.y * q.pos.y + q.pos.z * q.pos.z), 50.001f);
    }
    EXPECT_EQ(w->particles[20].age, 0);

    // Near enough on every axis: the same slot, placed from its origin.
    Vec3 near{at.x + 299, at.y - 299, at.z + 100};
    tqCoinBurst(&near);
    EXPECT_EQ(tqCoinFlyLiveGet(0), 40);
    tqCoinFlyOriginGet(0, &origin);
    EXPECT_EQ(origin.x, 400.0f);
    EXPECT_NEAR(w->particles[20].pos.x, 299.0f, 50.001f);
    // 300 away on one axis is another slot.
    Vec3 far{at.x, at.y, at.z + 300};
    tqCoinBurst(&far);
    EXPECT_EQ(tqCoinFlyLiveGet(0), 40);
    EXPECT_EQ(tqCoinFlyLiveGet(1), 20);
    tqCoinFlyOriginGet(1, &origin);
    EXPECT_EQ(origin.z, 100.0f);
}

TEST_F(BoardCoinBurst, CoinsLive20To29FramesAndExtraSlotsGoWhenIdle) {
    tc_start();
    // Five busy slots far apart, then a sixth burst takes slot 5.
    for (int i = 0; i <= 5; ++i) {
        Vec3 at{1000.0f * static_cast<float>(i), 0, 0};
        tqCoinBurst(&at);
    }
    ASSERT_NE(tqCoinFlyEffGet(5), 0);
    EXPECT_EQ(tqCoinFlyLiveGet(5), 20);
    for (int f = 1; f <= 29; ++f) {
        tc_frame(true);
        if (f == 19) {
            EXPECT_EQ(tqCoinFlyLiveGet(0), 20);
        }
    }
    for (int i = 0; i <= 5; ++i)
        EXPECT_EQ(tqCoinFlyLiveGet(i), 0) << i;
    tc_frame();
    EXPECT_EQ(tqCoinFlyEffGet(5), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(tqCoinFlyEffGet(i), 0) << i;
    // A free with a burst bursts at the entry.
    uint16_t h = tqCoinEffAlloc();
    tqCoinEffPosSet(h, 50, 60, 70);
    tqCoinEffBurstFree(h);
    EXPECT_EQ(tqCoinEffGet(h), nullptr);
    EXPECT_EQ(tqCoinFlyLiveGet(0), 20);
    Vec3 origin;
    tqCoinFlyOriginGet(0, &origin);
    EXPECT_EQ(origin.y, 60.0f);
}

TEST_F(BoardCoinBurst, TheModelsComeFromTheBoardDataAndAMissingOneIsTheDummy) {
    tc_start();
    // Found by the key after the dash of "Rcoin-coin" and "plus-minus".
    const char* names[] = {"coin", "coin", "plus", "minus"};
    const int slots[] = {0, 1, 12, 13};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        VXMObject* o = tqCoinModelObjGet(slots[i]);
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->name, nullptr);
        EXPECT_STREQ(o->name, names[i]);
        EXPECT_GE(tqCoinModelGet(slots[i]), 0);
    }
    // "num2-no_2" is found by "no": the key ends at an '_' before a digit.
    VXMObject* digit = tqCoinModelObjGet(4);
    ASSERT_NE(digit, nullptr);
    EXPECT_STREQ(digit->name, "no");
    VXMObject* missing = Ky3DModelObjPtrGet(tqModelIdGet(tqCoinModelGet(4)), "num2-absent");
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing->name, "");
}

TEST_F(BoardCoinBurst, EverySlotAndStyleHasItsOwnColour) {
    tc_start();
    for (int slot : {0, 1, 12, 13}) {
        int16_t id = tqModelIdGet(tqCoinModelGet(slot));
        ASSERT_GE(id, 0);
        VXMData* d = Ky3DModel[id].vxm;
        ASSERT_NE(d, nullptr);
        for (int f = 0; f < (slot >= 2 ? 3 : 1); ++f) {
            SCOPED_TRACE(testing::Message() << slot << " " << f);
            if (slot >= 2) {
                // The frame a style poses.
                ASSERT_GE(Ky3DModel[id].motId, 0);
                Ky3DMotionExec(id, Ky3DModel[id].motId, static_cast<float>(f) + 0.5f, 0);
            }
            auto want = jbx::contentpack::board_coin_color(slot, f);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(d->material[0].matColor[c], want[c]) << c;
        }
    }
}

TEST_F(BoardCoinAnswer, AComputerWindowGetsItsKeysOnTheCurrentPlayersPort) {
    struct Case {
        void (*set)(void);
        int32_t first; // 0: A alone
        int cur, port;
    };
    const Case cases[] = {
        {tqCoinWinSet4, 4, 2, 1}, {tqCoinWinSet2, 2, 2, 3}, {tqCoinWinSet1, 0, 2, 0},
        {tqCoinWinSet3, 0, 1, 2}, {tqCoinWinSet4, 4, 255, 3},
    };
    tc_start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.cur);
        for (int p = 0; p < 4; ++p)
            GwPlayer[p].flag1 |= 0x4;
        GwPlayer[c.cur == 255 ? 0 : c.cur].padPort = static_cast<uint8_t>(c.port);
        GwSystem.curPlayer = static_cast<uint8_t>(c.cur);
        tqWinOpenChoice(6, 0x290000, 255, 0);
        c.set();
        g_coin.keys.clear();
        for (int i = 0; i < 3; ++i)
            tc_frame();
        auto w = static_cast<int32_t>(GwMesWaitGet());
        std::vector<std::array<int32_t, 5>> want;
        std::array<int32_t, 5> k{0, 0, 0, 0, w};
        if (c.first) {
            k[c.port] = c.first;
            want.push_back(k);
        }
        k[c.port] = 0x100;
        want.push_back(k);
        EXPECT_EQ(g_coin.keys, want);
        tqWinCloseAll();
        for (int i = 0; i < 30; ++i)
            tc_frame();
    }
}
} // namespace
