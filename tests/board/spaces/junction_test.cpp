#include "tests/board/players/turn_fixture.h"

#include "src/board/board_math.h"
#include "src/board/players/players.h"
#include "src/board/players/turns.h"
#include "src/board/scene/model.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "tools/contentpack/space_file.h"

#include <cmath>

namespace {
using Junction = BoardTurnTest;

int port0() {
    return GwPlayer[0].padPort & 3;
}

void stick(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    KyPadState.stickX[port0()] = static_cast<int8_t>(std::lround(100.0f * std::cos(r)));
    KyPadState.stickY[port0()] = static_cast<int8_t>(std::lround(100.0f * std::sin(r)));
}

void pad_clear() {
    KyPadState.stickX[port0()] = KyPadState.stickY[port0()] = 0;
    KyPadState.pressed[port0()] = KyPadState.held[port0()] = 0;
    KyPadState.error[port0()] = 0;
}

// The screen angle from space a to space b, as the choice measures it.
float screen_angle(int a, int b) {
    Vec3 pa, pb, sa, sb;
    tqMasuPosGet(a, &pa);
    tqMasuPosGet(b, &pb);
    tqScreenPosGet(&pa, &sa);
    tqScreenPosGet(&pb, &sb);
    return std::atan2(-(sb.y - sa.y), sb.x - sa.x) * 180.0f / 3.14159265f;
}

// Shown models on the arrows' draw layer.
int arrows_shown() {
    int n = 0;
    for (int16_t h = 1; h < 512; ++h)
        if (tqModelWork* r = tq_model_live(h); r && r->layer == 4 && (r->flags & 1))
            ++n;
    return n;
}

int16_t s_out;
void choose() {
    tqJunctionChoose(0, &s_out, 0);
}

void load(const std::vector<SpaceFileSpace>& spaces) {
    const std::vector<uint8_t> file = space_file_encode(spaces);
    testing::internal::CaptureStdout();
    ASSERT_EQ(tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(Junction, ALinkToAMaskedSpaceOffersNoChoice) {
    start();
    GwPlayer[0].space = 4;
    tqMasuFlagSet(11, static_cast<uint32_t>(tqMasuFlagGet(11)) | 0x2000);
    EXPECT_EQ(tc_run(choose, 5), 1);
    EXPECT_EQ(s_out, 5);
    EXPECT_EQ(tqJunctionArrowGet(0), nullptr);
    EXPECT_EQ(tqJunctionSpaceCheck(11), 0);
    EXPECT_EQ(tqJunctionSpaceCheck(5), 1);
}

TEST_F(Junction, AWithoutTheStickTakesTheWayTowardTheStar) {
    start();
    GwPlayer[0].space = 4;
    pad_clear();
    tc_spawn(choose);
    for (int i = 0; i < 12; ++i)
        tc_frame();
    EXPECT_NE(tqJunctionArrowGet(0), nullptr);
    EXPECT_EQ(arrows_shown(), 2);
    KyPadState.pressed[port0()] = 0x100;
    for (int i = 0; i < 30 && !tc_spawned_done(); ++i)
        tc_frame();
    pad_clear();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(s_out, 11); // one step from the star space; the other way is ten
    EXPECT_EQ(tc_se_count(2), 1);
    EXPECT_EQ(tc_se_count(0), 0);
    EXPECT_EQ(tqJunctionArrowGet(0), nullptr);
    EXPECT_EQ(arrows_shown(), 0);
}

TEST_F(Junction, AStickFiftyDegreesOffChangesNothingAndFortyFourSelects) {
    start();
    GwPlayer[0].space = 4;
    pad_clear();
    tc_spawn(choose);
    for (int i = 0; i < 12; ++i)
        tc_frame();
    const float to5 = screen_angle(4, 5), to11 = screen_angle(4, 11);
    float d = std::fmod(to11 - to5 + 540.0f, 360.0f) - 180.0f;
    const float away = d > 0 ? -1.0f : 1.0f; // turning from 5 away from 11
    stick(to5 + away * 50.0f);
    for (int i = 0; i < 5; ++i)
        tc_frame();
    EXPECT_EQ(tc_se_count(0), 0);
    stick(to5 + away * 44.0f);
    for (int i = 0; i < 3; ++i)
        tc_frame();
    EXPECT_EQ(tc_se_count(0), 1);
    pad_clear();
    KyPadState.pressed[port0()] = 0x100;
    for (int i = 0; i < 30 && !tc_spawned_done(); ++i)
        tc_frame();
    pad_clear();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(s_out, 5);
}

// Space 1 offers 2 and 3: 2 has a way on to 4 (a dead end), 3 leads through spaces
// 5.. to the star space 4 + chain, `chain` steps away.
std::vector<SpaceFileSpace> star_far(int chain) {
    std::vector<SpaceFileSpace> s(static_cast<size_t>(4 + chain));
    s[0].links = {2, 3};
    s[1].links = {4};
    s[2].links = {5};
    for (int id = 5; id < 4 + chain; ++id)
        s[static_cast<size_t>(id - 1)].links = {id + 1};
    s.back().type = 7;
    for (size_t i = 0; i < s.size(); ++i)
        s[i].pos[0] = 100.0f * static_cast<float>(i);
    return s;
}

TEST_F(Junction, TheComputersRandomPickFollowsItsDifficultyAndATargetWins) {
    start();
    load(star_far(25));
    const int16_t choices[2] = {2, 3};
    struct Case {
        int difficulty, mode, target;
        std::vector<uint32_t> rand;
        int want;
        size_t left; // draws not taken
    } cases[] = {
        {3, 0, 0, {0}, 1, 0},        // chance 0: never random
        {0, 0, 0, {29, 100}, 0, 0},  // 29 < 30: the random pick, 100 takes index 0
        {0, 0, 0, {30}, 1, 0},       // 30: the star
        {0, 1, 0, {0}, 1, 0},        // the initial selection never picks at random
        {0, 0, 4, {29, 100}, 0, 2},  // a target: nearest to it, nothing drawn
        {0, 0, 28, {29, 100}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.difficulty << " " << c.mode << " " << c.target);
        GwPlayer[0].flag1 = static_cast<uint16_t>((GwPlayer[0].flag1 & ~3) | c.difficulty);
        tqPlayerGet(0)->comTarget = static_cast<int16_t>(c.target);
        g_turn.rand.assign(c.rand.begin(), c.rand.end());
        EXPECT_EQ(tqJunctionComChoose(0, 2, choices, c.mode), c.want);
        EXPECT_EQ(g_turn.rand.size(), c.left);
    }
    tqPlayerGet(0)->comTarget = 0;
    // A star within 20 steps is taken without a draw.
    load(star_far(10));
    g_turn.rand = {0, 0};
    EXPECT_EQ(tqJunctionComChoose(0, 2, choices, 0), 1);
    EXPECT_EQ(g_turn.rand.size(), 2u);
    // No star and no choice with a way on: the first, not a search for ever.
    const int16_t deadEnds[2] = {4, 4};
    g_turn.rand.clear();
    EXPECT_EQ(tqJunctionComChoose(0, 2, deadEnds, 0), 0);
}

int32_t s_back;
void choose_back() {
    s_back = tqJunctionChoose(0, &s_out, 1);
}

// Player 0 on space `at` of these spaces starts `choice`, run for `frames` frames.
void choice_on(const std::vector<SpaceFileSpace>& spaces, int16_t at, void (*choice)(),
               int frames) {
    load(spaces);
    GwPlayer[0].space = at;
    pad_clear();
    tc_spawn(choice);
    for (int i = 0; i < frames; ++i)
        tc_frame();
}

// Up to 30 frames for the choice to end; the pad is let go after.
bool choice_ends() {
    for (int i = 0; i < 30 && !tc_spawned_done(); ++i)
        tc_frame();
    pad_clear();
    return tc_spawned_done();
}

// Backward mode offers the spaces behind as well: the stick toward one takes it at once
// (no confirming sound), and B gives the choice up.
TEST_F(Junction, BackwardTheStickTakesASpaceBehindAtOnceAndBCancels) {
    start();
    std::vector<SpaceFileSpace> line(3);
    for (int i = 0; i < 3; ++i)
        line[static_cast<size_t>(i)].pos[0] = 600.0f * static_cast<float>(i);
    line[0].links = {2};
    line[1].links = {3};
    choice_on(line, 2, choose_back, 3);
    EXPECT_FALSE(tc_spawned_done()) << "one way on is still a choice backward";
    stick(screen_angle(2, 1));
    ASSERT_TRUE(choice_ends());
    EXPECT_EQ(s_back, 0);
    EXPECT_EQ(s_out, 1);
    EXPECT_EQ(tc_se_count(0), 1);
    EXPECT_EQ(tc_se_count(2), 0);

    tc_spawn(choose_back);
    for (int i = 0; i < 3; ++i)
        tc_frame();
    KyPadState.pressed[port0()] = 0x200;
    for (int i = 0; i < 30 && !tc_spawned_done(); ++i)
        tc_frame();
    pad_clear();
    ASSERT_TRUE(tc_spawned_done());
    EXPECT_EQ(s_back, 1);
    EXPECT_EQ(tc_se_count(2), 0);
}

// Backward mode reads the held buttons: a held Y or X opens the map view (Y its overview)
// and the arrows come back after it; a press that is not held opens nothing.
TEST_F(Junction, BackwardAHeldYOrXOpensTheMapViewAndThenTheArrowsAgain) {
    start();
    // 1 -> 2, and 2 forks to 3 and 4: two arrows (the space behind gets none).
    std::vector<SpaceFileSpace> fork(4);
    for (int i = 0; i < 3; ++i)
        fork[static_cast<size_t>(i)].pos[0] = 600.0f * static_cast<float>(i);
    fork[3].pos[0] = 600.0f;
    fork[3].pos[2] = 600.0f;
    fork[0].links = {2};
    fork[1].links = {3, 4};
    choice_on(fork, 2, choose_back, 3);
    ASSERT_EQ(arrows_shown(), 2);
    struct Case {
        uint16_t pressed, held;
        const char* view; // the map view opened, or none
    };
    for (const Case& c : {Case{0x800, 0, nullptr}, Case{0, 0x800, "tqMapViewExec 0 1"},
                          Case{0, 0x400, "tqMapViewExec 0 0"}}) {
        SCOPED_TRACE(c.held);
        g_turn.calls.clear();
        const int switches = tc_se_count(1);
        KyPadState.pressed[port0()] = c.pressed;
        KyPadState.held[port0()] = c.held;
        tc_frame();
        pad_clear();
        for (int i = 0; i < 15; ++i)
            tc_frame();
        EXPECT_EQ(g_turn.calls, c.view ? std::vector<std::string>{c.view}
                                       : std::vector<std::string>{});
        EXPECT_EQ(tc_se_count(1) - switches, c.view ? 1 : 0);
        EXPECT_EQ(arrows_shown(), 2);
        EXPECT_FALSE(tc_spawned_done());
    }
    KyPadState.pressed[port0()] = 0x200;
    ASSERT_TRUE(choice_ends());
    EXPECT_EQ(s_back, 1);
}

TEST_F(Junction, FiveWaysOnGetFiveArrowsAndAllGoOnClose) {
    start();
    std::vector<SpaceFileSpace> s(6);
    s[0].links = {2, 3, 4, 5, 6};
    for (int i = 1; i < 6; ++i) {
        const float a = 72.0f * static_cast<float>(i) * 3.14159265f / 180.0f;
        s[static_cast<size_t>(i)].pos[0] = 600.0f * std::cos(a);
        s[static_cast<size_t>(i)].pos[2] = 600.0f * std::sin(a);
    }
    choice_on(s, 1, choose, 12);
    EXPECT_EQ(arrows_shown(), 5);
    KyPadState.pressed[port0()] = 0x100;
    ASSERT_TRUE(choice_ends());
    EXPECT_GE(s_out, 2);
    EXPECT_LE(s_out, 6);
    EXPECT_EQ(arrows_shown(), 0);
}
} // namespace
