// Star counting on a running test board: the clamp, the step pace and sounds, all
// players counting together, and the rising effect with its models and layout.
#include "src/board/lang.h"
#include "src/board/players/players.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/objman.h"
#include "tests/board/stars/star_fixture.h"

#include <gtest/gtest.h>

namespace {
using StarCount = BoardStarTest;

// Board data numbers as the language redirects them.
std::vector<uint32_t> mapped(const std::vector<uint32_t>& nums) {
    std::vector<uint32_t> out;
    for (uint32_t n : nums)
        out.push_back(tqDataNumMap(n));
    return out;
}

std::vector<int> ids_of(std::initializer_list<int> want) {
    std::vector<int> out;
    for (const auto& s : g_coin.se)
        for (int id : want)
            if (s[0] == id)
                out.push_back(id);
    return out;
}

TEST_F(StarCount, AChangeIsClampedAndCountedAtThePaceOfItsSize) {
    struct Case {
        int start, n, show, instant;
        int applied;
        int steps, delay; // sleeps recorded
        int stepSe;       // 8 gain, 50 loss
        bool effect;
    };
    const Case cases[] = {
        {997, 5, 0, 0, 2, 2, 6, 8, true},   {500, 55, 0, 0, 55, 55, 1, 8, true},
        {500, 12, 0, 0, 12, 12, 6, 8, true}, {10, -30, 0, 0, -10, 10, 3, 50, true},
        {500, -30, 0, 0, -30, 30, 3, 50, true}, {3, 0, 1, 0, 0, 0, 0, 0, true},
        {3, 0, 0, 0, 0, 0, 0, 0, false},    {40, 7, 0, 1, 7, 0, 0, 0, true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.n);
        tqPlayerStarSet(1, c.start);
        g_coin = {};
        int32_t applied = 12345;
        ASSERT_GT(tc_run([&] { applied = tqStarChange(1, c.n, c.show, c.instant); }), 0);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(tqPlayerStarGet(1), c.start + c.applied);
        EXPECT_EQ(g_coin.sleeps, std::vector<int>(static_cast<size_t>(c.steps), c.delay));
        if (c.stepSe) {
            // A gain's step plays 8 after the star add's own 8; the effect adds one more.
            EXPECT_EQ(tc_se_count(c.stepSe), c.steps + (c.stepSe == 8 ? c.steps + 1 : 1));
        }
        EXPECT_EQ(tc_se_count(15), c.effect ? 1 : 0);
        EXPECT_TRUE(tqStarFxIdle(1)); // it waited for its effect
    }
}

TEST_F(StarCount, AllPlayersCountTogetherWithSound8OnEveryStepThen15) {
    start();
    const int start_stars[4] = {0, 2, 0, 0};
    for (int p = 0; p < 4; ++p)
        tqPlayerStarSet(p, start_stars[p]);
    const int32_t amounts[4] = {5, -3, 0, 0};
    int32_t applied[4] = {9, 9, 9, 9};
    ASSERT_GT(tc_run([&] { tqStarChangeAll(amounts, 0, applied); }), 0);
    EXPECT_EQ(std::vector<int32_t>(applied, applied + 4), (std::vector<int32_t>{5, -2, 0, 0}));
    EXPECT_EQ(tqPlayerStarGet(0), 5);
    EXPECT_EQ(tqPlayerStarGet(1), 0);
    // Each of the 7 steps: the star add's own 8, then the step's 8.
    std::vector<int> want(14, 8);
    want.push_back(15);
    EXPECT_EQ(ids_of({8, 15, 50}), want);
    // Both start after their 6-frame countdown, on the same frame.
    EXPECT_EQ(g_coin.se[0][1], g_coin.se[2][1]);
    EXPECT_EQ(g_coin.se[4][1] - g_coin.se[0][1], 6);
}

TEST_F(StarCount, AnEffectLivesAbout91FramesAndALossOf15ShowsStarMinusOneFive) {
    start();
    Vec3 at{0.0f, 0.0f, 0.0f};
    tqStarFxCreate(2, &at, -15);
    // Sign, units, tens, star.
    EXPECT_EQ(g_star.models, mapped({0x50016, 0x50010, 0x5000C, 0x50005}));
    EXPECT_EQ(ids_of({8, 50}), std::vector<int>{50});
    OMOBJECT* o = tqStarFxObjGet(2);
    ASSERT_NE(o, nullptr);
    auto* w = static_cast<StarFxWork*>(o->data);
    int frames = 0;
    bool spread = false;
    while (!tqStarFxIdle(2) && frames < 200) {
        tc_frame();
        ++frames;
        if (!spread && w->state == 2) {
            spread = true;
            // The two-digit layout: star, sign, tens, units from left to right.
            const float x = o->trans[0];
            EXPECT_NEAR(w->last[3].x, x - 140.0f, 0.01f);
            EXPECT_NEAR(w->last[0].x, x - 140.0f / 3, 0.01f);
            EXPECT_NEAR(w->last[2].x, x + 140.0f / 3, 0.01f);
            EXPECT_NEAR(w->last[1].x, x + 140.0f, 0.01f);
        }
    }
    EXPECT_TRUE(spread);
    EXPECT_GE(frames, 91);
    EXPECT_LE(frames, 93);
}

TEST_F(StarCount, AmountsOfAHundredAndMoreShow99AndAOneDigitAmountHidesItsTens) {
    struct Case {
        int amount;
        std::vector<uint32_t> models;
        bool tensShown;
    };
    const Case cases[] = {
        {123, {0x50015, 0x50014, 0x50014, 0x50005}, true},
        {-7, {0x50016, 0x50012, 0x5000B, 0x50005}, false},
        {0, {0x50015, 0x5000B, 0x5000B, 0x50005}, false},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        g_star.models.clear();
        tqStarChangeAtPlayer(3, c.amount);
        EXPECT_EQ(g_star.models, mapped(c.models));
        auto* w = static_cast<StarFxWork*>(tqStarFxObjGet(3)->data);
        EXPECT_EQ(tqModelDispGet(static_cast<int16_t>(w->tens)), c.tensShown ? 1 : 0);
        for (int i = 0; i < 120 && !tqStarFxIdle(3); ++i)
            tc_frame();
        EXPECT_TRUE(tqStarFxIdle(3));
    }
}
} // namespace
