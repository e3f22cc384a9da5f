// The capsule debug kinds: the camera tool's text and its end on L + R, and the angle
// difference the warp tool steers by.
#include "src/board/capsules/capsule_use.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/pad.h"
#include "src/game/print.h"
#include "tests/board/capsules/capsule_fixture.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using CapsuleDebug = CapsuleBoardTest;

std::vector<std::string> printed() {
    std::vector<std::string> out;
    for (const KYPRINT& p : KyPrintWork)
        if (p.kind == 0 && p.text[0])
            out.emplace_back(p.text);
    return out;
}

TEST_F(CapsuleDebug, TheCameraToolPrintsItsModeAndValuesUntilLAndR) {
    tc_start();
    std::vector<SpaceFileSpace> s(3);
    for (int i = 0; i < 3; ++i)
        s[static_cast<size_t>(i)].links = {i == 2 ? 1 : i + 2};
    tcap_spaces_load(s);
    tcap_players_reset();
    for (GWPLAYER& p : GwPlayer)
        p.space = 1;
    std::memset(&KyPadState, 0, sizeof KyPadState);
    tc_spawn([] { tqCapsuleUse(0, 50, 1, 0); });
    std::vector<std::string> lines;
    for (int i = 0; i < 400 && lines.size() < 4; ++i) {
        KyPrintClear();
        tc_frame();
        lines = printed();
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\xFD\x01POSITION MODE");
    EXPECT_EQ(lines[1].rfind("\xFD\x01RX:", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" RY:"), std::string::npos);
    EXPECT_EQ(lines[2].rfind("\xFD\x01" "CX:", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("\xFD\x01ZM:", 0), 0u) << lines[3];
    // X turns to the rotation mode.
    KyPadState.pressed[0] = 0x400;
    KyPrintClear();
    tc_frame();
    KyPadState.pressed[0] = 0;
    KyPrintClear();
    tc_frame();
    ASSERT_FALSE(printed().empty());
    EXPECT_EQ(printed()[0], "\xFD\x01ROTATE MODE");
    EXPECT_FALSE(tc_spawned_done());
    KyPadState.held[0] = 0x60;
    for (int i = 0; i < 300 && !tc_spawned_done(); ++i)
        tc_frame();
    EXPECT_TRUE(tc_spawned_done());
    std::memset(&KyPadState, 0, sizeof KyPadState);
}

TEST(CapsuleDebugMath, AngleDifferenceFollowsItsSteps) {
    struct Case {
        float a, b, want;
    };
    for (const Case& c : {Case{350, 10, -20}, Case{10, 350, 20}, Case{180, 0, -180},
                          Case{0, 180, 180}, Case{-30, 30, -60}, Case{400, 0, 40}})
        EXPECT_FLOAT_EQ(tqAngleDiffD(c.a, c.b), c.want) << c.a << " " << c.b;
}
} // namespace
