// A state taken on the board in the middle of a scripted party and loaded in a new process
// continues that party: from the capture on, the event lines (ticks and sequence numbers
// included) are those of the run that took it, to mode select after the result screen.
// The run that took it is the party program test's, kept (tests/support/party_road.h);
// without it this test plays that party itself.
#include "tests/board/board_party_script.h"
#include "tests/support/party_road.h"
#include "tests/support/party_run.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

const char* const kEnd = kPartyRoadEnd;
constexpr int kSafetySeconds = 1200;

std::string party_tail(const std::string& out) {
    return out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
}

// The event lines after the first line holding `mark`, up to the end line (the run is
// stopped there, so what follows it depends on the moment of the stop), by sequence number.
// A line is taken from its last "[EVENT] ": on a full disk the log can lose a piece of
// output, and what stands before the last mark is then a fragment of a lost line.
std::map<unsigned long, std::string> events_after(const std::string& out, const std::string& mark) {
    std::map<unsigned long, std::string> lines;
    size_t at = out.find(mark);
    if (at == std::string::npos)
        return lines;
    std::istringstream in(out.substr(out.find('\n', at) + 1));
    std::string line;
    while (std::getline(in, line)) {
        size_t ev = line.rfind("[EVENT] ");
        size_t seq = line.rfind(" seq=");
        if (ev == std::string::npos || seq == std::string::npos || seq < ev)
            continue;
        line = line.substr(ev);
        lines[std::stoul(line.substr(line.rfind(" seq=") + 5))] = line;
        if (line.rfind(kEnd, 0) == 0)
            break;
    }
    return lines;
}

TEST(SavestatePartyProgram, AStateTakenOnTheBoardContinuesTheParty) {
    // Two sanitized parties take many CPU-minutes; the sanitizer build checks capture and
    // restore in the save-state program tests.
    if (jbx_test::kSanitized)
        GTEST_SKIP() << "two whole parties under the sanitizers cost too much for what they "
                        "add to the save-state program tests";
    // The party program test's run, or one like it: the state is taken as the first turn's
    // end is posted, whatever tick the boot's pace brought the board to. The party's levers
    // make the game's clock, which seeds its random numbers, and its sound follow the
    // game's ticks: the runs agree whatever their speeds.
    PartyRun taken;
    std::string taken_state = party_road_state() + ".0";
    if (!kept_party_road(&taken)) {
        const std::string state = make_temp_dir("party_state") + "/party.jbxstate";
        taken_state = state + ".0";
        taken = party_run_until("party_save", kPartyRoadScript, kEnd, kSafetySeconds,
                                party_road_env(state));
    }
    ASSERT_TRUE(taken.reached) << party_tail(taken.out);
    const size_t captured = taken.out.find("[SAVESTATE] captured " + taken_state);
    ASSERT_NE(captured, std::string::npos);
    ASSERT_LT(taken.out.find("[EVENT] ovl.start=w01dll "), captured) << "the state is the board's";
    std::vector<std::string> loading_env = board_party_levers();
    loading_env.insert(loading_env.end(),
                       {"JBX_SAVESTATE_PATH=" + taken_state, "JBX_SAVESTATE_LOAD_AT_TICK=10"});
    const PartyRun loaded =
        party_run_until("party_load", kPartyRoadScript, kEnd, kSafetySeconds, loading_env);
    ASSERT_TRUE(loaded.reached) << party_tail(loaded.out);
    ASSERT_NE(loaded.out.find("[SAVESTATE] restored " + taken_state), std::string::npos);

    const std::map<unsigned long, std::string> a = events_after(taken.out, "[SAVESTATE] captured ");
    const std::map<unsigned long, std::string> b = events_after(loaded.out, "[SAVESTATE] restored ");
    ASSERT_GT(a.size(), 100u);
    ASSERT_FALSE(b.empty());
    // The same first and last events, and every event both logs hold is the same line.
    EXPECT_EQ(a.begin()->second, b.begin()->second);
    EXPECT_EQ(a.rbegin()->second, b.rbegin()->second);
    EXPECT_EQ(a.rbegin()->second.rfind(kEnd, 0), 0u);
    size_t both = 0, differing = 0;
    std::string first;
    for (const auto& [seq, line] : a) {
        auto it = b.find(seq);
        if (it == b.end())
            continue;
        ++both;
        if (it->second != line && differing++ == 0)
            first = line + "\nvs\n" + it->second;
    }
    EXPECT_EQ(differing, 0u) << first;
    EXPECT_GT(both, a.size() * 9 / 10) << "most events stand in both logs";
}

} // namespace
#endif
