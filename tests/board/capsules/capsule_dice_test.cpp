// The dice capsules: the selector each leaves in the flag word, the fly-in and its sound,
// kind 3's metal state without the pause, kind 4 without a fly-in, the bob held while the
// bonus coins fall, and the sparkles' colours.
#include "src/board/capsules/capsule_kinds.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "tests/board/capsules/capsule_kinds_fixture.h"

#include <gtest/gtest.h>

namespace {
using CapsuleDice = CapsuleKindsTest;

constexpr uint16_t kMetal = 0x20;

int live_models() {
    int n = 0;
    for (int16_t h = 1; h < TQ_MODEL_MAX; ++h)
        n += tqModelWorkGet(h) != nullptr;
    return n;
}

// The frame the flag word first held the selector, and the frame the effect ended.
struct Timing {
    int stored = -1;
    int ended = -1;
};
Timing run_timed(int32_t kind, uint16_t want) {
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, 0, kind);
    tc_spawn([&] { tqCapsuleEffectStart(&work, 1); });
    Timing t;
    for (int f = 0; f < 3000 && !tc_spawned_done(); ++f) {
        tc_frame();
        // tc_frame has counted the frame it ran.
        if (t.stored < 0 && GwPlayer[0].flag1 == want)
            t.stored = g_coin.frame - 1;
    }
    if (tc_spawned_done())
        t.ended = g_coin.frame - 1;
    return t;
}

TEST_F(CapsuleDice, EachKindLeavesItsSelectorAndASecondOneOverwritesIt) {
    tc_start();
    tkinds_board(tkinds_line(3));
    GwPlayer[0].flag1 = 0x03FF;
    const int models = live_models();
    struct Case {
        int32_t kind;
        uint16_t word;
        int sound; // at the fly-in, 0 none
    };
    for (const Case& c : {Case{1, 0x0BFF, 1040}, Case{4, 0x17FF, 0}, Case{0, 0x07FF, 1040},
                          Case{2, 0x0FFF, 1040}, Case{7, 0x1BFF, 1041}}) {
        SCOPED_TRACE(c.kind);
        g_coin.se.clear();
        ASSERT_GT(tkinds_run(0, c.kind), 0);
        EXPECT_EQ(GwPlayer[0].flag1, c.word);
        EXPECT_EQ(tc_se_count(1040) + tc_se_count(1041), c.sound ? 1 : 0);
        if (c.sound) {
            EXPECT_EQ(tc_se_count(c.sound), 1);
        }
        EXPECT_EQ(GwPlayer[0].flag2 & kMetal, 0);
        // The fly-in model went with the effect.
        EXPECT_EQ(live_models(), models);
    }
}

TEST_F(CapsuleDice, Kind3TurnsMetalWithoutTheFiveFramePause) {
    tc_start();
    tkinds_board(tkinds_line(3));
    GwPlayer[0].flag1 = 0x0001;
    const Timing plain = run_timed(0, 0x0401);
    ASSERT_GE(plain.ended, 0);
    EXPECT_EQ(tc_se_count(1073), 0);
    const Timing metal = run_timed(3, 0x1001);
    ASSERT_GE(metal.ended, 0);
    EXPECT_NE(GwPlayer[0].flag2 & kMetal, 0);
    EXPECT_EQ(tc_se_count(1073), 1);
    EXPECT_EQ(tkinds_sound_frame(1073), metal.stored);
    EXPECT_EQ((plain.ended - plain.stored) - (metal.ended - metal.stored), 5);
}

TEST_F(CapsuleDice, Kind4StoresTheRideSelectorWithoutAFlyIn) {
    tc_start();
    tkinds_board(tkinds_line(3));
    GwPlayer[0].flag1 = 0xFFFF;
    const int models = live_models();
    ASSERT_GT(tkinds_run(0, 4), 0);
    EXPECT_EQ(GwPlayer[0].flag1, 0x17FF);
    EXPECT_EQ(tc_se_count(1040) + tc_se_count(1041), 0);
    EXPECT_EQ(g_coin.sleeps, std::vector<int>{20});
    EXPECT_EQ(live_models(), models);
}

TEST_F(CapsuleDice, TheBobLastsAMinuteAndHoldsTheFlyInWhileBonusCoinsFall) {
    tc_start();
    tkinds_board(tkinds_line(3));
    ASSERT_GT(tkinds_run(0, 0), 0);
    // The capsule has opened (state 2), then a 30-frame pop, the bob and a 10-frame settle.
    int opened = -1;
    for (const auto& s : g_kinds.shows)
        if (s[0] == 2 && opened < 0)
            opened = s[1];
    ASSERT_GE(opened, 0);
    EXPECT_GE(tkinds_sound_frame(1040) - opened, 30 + 60 + 10);

    // Coins that take 200 frames to fall keep the bob going; the fly-in follows the shower.
    g_coin.se.clear();
    g_kinds = {};
    tkinds_board(tkinds_line(3));
    g_kinds.bonus = 5;
    g_kinds.rainFrames = 200;
    CapsuleEffectWork work;
    tqCapsuleWorkInit(&work, 0, 1);
    tc_spawn([&] { tqCapsuleEffectStart(&work, 1); });
    int falling = -1, fallen = -1;
    for (int f = 0; f < 2000 && !tc_spawned_done(); ++f) {
        tc_frame(true);
        const bool idle = tqCapsuleCoinShowerIdle(0) != 0;
        if (!idle && falling < 0)
            falling = g_coin.frame - 1;
        if (idle && falling >= 0 && fallen < 0)
            fallen = g_coin.frame - 1;
    }
    ASSERT_TRUE(tc_spawned_done());
    ASSERT_GE(falling, 0);
    ASSERT_GE(fallen, falling + 200);
    EXPECT_GE(tkinds_sound_frame(1040), fallen + 10);
    EXPECT_EQ(tqPlayerCoinGet(0), 5);
}

TEST_F(CapsuleDice, SparklesOfKind7AreDimmerThanTheOthers) {
    tc_start();
    for (int32_t kind : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(kind);
        int lo = 255, hi = 0;
        for (int i = 0; i < 400; ++i) {
            uint8_t c[4];
            tqCapsuleSparkleColor(kind, c);
            lo = std::min<int>(lo, c[3]);
            hi = std::max<int>(hi, c[3]);
        }
        EXPECT_GE(lo, kind == 7 ? 128 : 192);
        EXPECT_LE(hi, kind == 7 ? 190 : 254);
        EXPECT_GT(hi - lo, 40);
    }
    uint8_t c[4] = {1, 1, 1, 1};
    tqCapsuleSparkleColor(5, c);
    EXPECT_EQ((std::array<uint8_t, 4>{c[0], c[1], c[2], c[3]}), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}
} // namespace
