// The program plays a whole party from boot: the boot lever goes to the party set-up, the
// ten-turn party runs on the first board through its phase reloads, then the result and
// mode select. On the way the human takes the way past the dispenser, receives capsules
// and is offered them in the ring before the roll, a computer buys the star, and a late
// turn ending beside another player starts the duel, whose minigame is skipped. The
// party's levers make it the same every run; its log and the state taken at the first
// turn's end are kept for the save-state party test (tests/support/party_road.h).
#include "tests/support/party_road.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
// The positions of every occurrence of `text` in `out`.
std::vector<size_t> positions(const std::string& out, const std::string& text) {
    std::vector<size_t> at;
    for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + 1))
        at.push_back(p);
    return at;
}

// The dice capsules' fly-ins before `end`: a fly-in sound (1040, 1041 for kind 7) whose last
// forerunner among the use (1035) and the fly-ins is a use, and that no dispenser's hand-over
// (1145) follows before the next use or fly-in.
size_t dice_fly_ins(const std::string& out, size_t end) {
    std::vector<std::pair<size_t, int>> marks;
    for (int id : {1035, 1040, 1041, 1145})
        for (size_t at : positions(out, "[EVENT] se.play=" + std::to_string(id) + " "))
            if (at < end)
                marks.push_back({at, id});
    std::sort(marks.begin(), marks.end());
    size_t n = 0;
    int last = 0; // the last use or fly-in
    for (size_t i = 0; i < marks.size(); ++i) {
        const int id = marks[i].second;
        if (id == 1145)
            continue;
        // The marks hold only these sounds: the next one tells whether a hand-over follows.
        const bool handedOver = i + 1 < marks.size() && marks[i + 1].second == 1145;
        if ((id == 1040 || id == 1041) && last == 1035 && !handedOver)
            ++n;
        last = id;
    }
    return n;
}

// Ten turns take about a minute alone and a few on a loaded machine: the run ends on mode
// select, and this only ends one gone astray, below the ctest timeout of 1500 s.
constexpr int kSafetySeconds = 1200;

TEST(PartyProgram, BootsToAPartyOfTenTurnsAndComesBackToModeSelect) {
    // A past the warning; A every 12 ticks once the board runs, until mode select. The
    // computers take the star's way at the junction on space 4; the human's stick, pushed
    // up between the presses, takes the other way past the dispenser on space 6.
    forget_party_road();
    const PartyRun run = party_run_until("party_program", kPartyRoadScript, kPartyRoadEnd,
                                         kSafetySeconds, party_road_env(party_road_state()));
    keep_party_road(run);
    const std::string& out = run.out;
    ASSERT_TRUE(run.reached) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    EXPECT_EQ(out.find("[FATAL]"), std::string::npos);

    const size_t party = out.find("[BOOT] OSLink: bound mdpartyDll prolog/epilog");
    const size_t board = out.find("[BOOT] OSLink: bound w01Dll prolog/epilog");
    const std::vector<size_t> prologs = positions(out, "[W01] prolog\n");
    ASSERT_NE(party, std::string::npos) << out;
    ASSERT_NE(board, std::string::npos) << out;
    // Phase changes after turns 3, 6 and 9: 1 + (10 - 1) / 3 board entries.
    ASSERT_EQ(prologs.size(), 4u) << out;
    EXPECT_LT(party, board);
    EXPECT_LT(board, prologs[0]);
    const std::vector<size_t> starts = positions(out, "[EVENT] ovl.start=w01dll ");
    ASSERT_EQ(starts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_LT(starts[i], prologs[i]) << "entry " << i;
        if (i > 0) {
            EXPECT_GT(starts[i], prologs[i - 1]) << "entry " << i;
        }
    }

    // Day and night entries read their own archive's space file.
    for (const char* dir : {"00d70000", "00d80000"})
        EXPECT_NE(out.find(std::string("tqMasuDataRead(dataNum=") + dir), std::string::npos) << dir;
    EXPECT_EQ(positions(out, "masuNum=23 bytes=00 01 00 17 ").size(), 4u);

    // One end-of-turn line a turn, each with its event.
    const std::vector<size_t> skips =
        positions(out, "[MINIGAME] end of turn skipped: no native minigames available\n");
    ASSERT_EQ(skips.size(), 10u) << out;
    for (size_t at : skips)
        EXPECT_EQ(out.compare(out.find('\n', at) + 1, 37, "[EVENT] minigame.skipped=end of turn "),
                  0);

    // After the last turn: the result, the standings from player 0 on, the bank, mode select.
    std::vector<std::string> after = {"Start New OVL 92"};
    for (int i = 0; i < 4; ++i)
        after.push_back("[PRESULT] player " + std::to_string(i) + " rank ");
    after.push_back("[PRESULT] star bank +");
    after.push_back("Start New OVL 93");
    size_t at = skips.back();
    for (const std::string& line : after) {
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << out.substr(skips.back());
        at = found;
    }
    EXPECT_EQ(positions(out, "[PRESULT] player ").size(), 4u);

    // The dispenser hands a capsule over: it appears, then spirals into the player. The
    // holder's next turn opens the ring and closes it again.
    const size_t result = out.find("Start New OVL 92");
    const size_t give = out.find("[EVENT] se.play=1040 ");
    ASSERT_LT(give, result);
    EXPECT_LT(out.find("[EVENT] se.play=1145 ", give), result);
    const size_t open = out.find("[EVENT] se.play=1025 ", give);
    ASSERT_LT(open, result);
    EXPECT_LT(out.find("[EVENT] se.play=1026 ", open), result);
    EXPECT_EQ(count_of(out, "[EVENT] se.play=1025 "), count_of(out, "[EVENT] se.play=1026 "));
    // Capsules take effect before the result: a use from the ring or a step onto one.
    EXPECT_LT(out.find("[EVENT] se.play=1035 "), result);
    // A turn of the last five ending on another player's space starts the duel, which
    // reports its skip once and hands the board back.
    const size_t duel = out.find("[EVENT] se.play=1104 ");
    ASSERT_LT(duel, result);
    const size_t skip = out.find("[MINIGAME] duel skipped: no native minigames available\n", duel);
    ASSERT_LT(skip, result);
    EXPECT_EQ(out.compare(out.find('\n', skip) + 1, 30, "[EVENT] minigame.skipped=duel "), 0);
    EXPECT_EQ(count_of(out, "[MINIGAME] duel skipped"), count_of(out, "[EVENT] se.play=1104 "));
    // Dice capsules are used: their model flies into the user.
    EXPECT_GE(dice_fly_ins(out, result), 1u);

    // A computer on the star's way reaches the star with 20 coins and buys it: after the
    // offer the closing scene's music starts, then the star grows again on its space.
    const size_t offer = out.find("[EVENT] se.play=1098 ");
    ASSERT_LT(offer, result);
    const size_t music = out.find("[AUDIO] vrxStreamPlay(streamId=39,", offer);
    ASSERT_LT(music, result) << out.substr(result, 600);
    const size_t grow = out.find("[EVENT] se.play=1095 ", music);
    ASSERT_LT(grow, result);
    EXPECT_LT(out.find("[EVENT] se.play=1096 ", grow), result);
}
} // namespace
#endif
