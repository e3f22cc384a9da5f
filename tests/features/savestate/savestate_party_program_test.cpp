// A state taken on the board in the middle of a scripted party and loaded in a new process
// continues that party: from the capture on, the event lines (ticks and sequence numbers
// included) are those of the run that took it, to mode select after the result screen.
#include "tests/support/party_run.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {

// The party road of the party program test: A past the warning, A every 12 ticks with the
// stick up once the board runs, until mode select.
const char kScript[] = "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
                       "waitev:ovl.start/w01dll;period:12;periodstick:up;"
                       "pressuntil:a/ovl.start/mdseldll";
const char kEnd[] = "[EVENT] ovl.start=mdseldll";
constexpr int kSafetySeconds = 1200;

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
    // The game waits on real time in places (its sound's progress, which the audio thread
    // moves at the device's pace, and its clock), and these runs are unpaced: two runs
    // agree tick for tick only while they go at about the same speed. A sanitized run is
    // several times slower and swings with the machine's load, and was seen to reach the
    // board's quit question a few ticks apart from the run that took the state. The
    // sanitizer build checks capture and restore in the save-state program tests.
    if (jbx_test::kSanitized)
        GTEST_SKIP() << "unpaced runs under the sanitizers differ in speed too much to agree "
                        "tick for tick where the game waits on real time";
    const std::string state = make_temp_dir("party_state") + "/party.jbxstate";
    // The boot waits on real time, so the board starts at a tick that follows the machine's
    // load (between about 6,800 and 36,000 ticks were seen): a first run to the board's start
    // finds it, and the capture is taken 6,000 ticks after it (the board lasts over 30,000).
    // A run that reaches the board at another tick than the one before it tells its own for
    // the next try.
    const std::string board = "[EVENT] ovl.start=w01dll ";
    PartyRun taken = party_run_until("party_board", kScript, board, kSafetySeconds);
    size_t captured = std::string::npos;
    for (int run = 0; run < 4; ++run) {
        const size_t board_at = taken.out.find(board);
        ASSERT_NE(board_at, std::string::npos)
            << taken.out.substr(taken.out.size() > 3000 ? taken.out.size() - 3000 : 0);
        const size_t tick_at = taken.out.find(" tick=", board_at);
        ASSERT_NE(tick_at, std::string::npos);
        const long capture_tick = std::stol(taken.out.substr(tick_at + 6)) + 6000;
        taken = party_run_until("party_save", kScript, kEnd, kSafetySeconds,
                                {"JBX_SAVESTATE_PATH=" + state,
                                 "JBX_SAVESTATE_SAVE_AT_TICK=" + std::to_string(capture_tick)});
        ASSERT_TRUE(taken.reached)
            << taken.out.substr(taken.out.size() > 3000 ? taken.out.size() - 3000 : 0);
        captured = taken.out.find("[SAVESTATE] captured " + state);
        if (captured != std::string::npos && taken.out.find(board) < captured)
            break;
        captured = std::string::npos;
    }
    ASSERT_NE(captured, std::string::npos) << "no run took its state on the board";
    const PartyRun loaded = party_run_until(
        "party_load", kScript, kEnd, kSafetySeconds,
        {"JBX_SAVESTATE_PATH=" + state, "JBX_SAVESTATE_LOAD_AT_TICK=10"});
    ASSERT_TRUE(loaded.reached) << loaded.out.substr(loaded.out.size() > 3000 ? loaded.out.size() - 3000 : 0);
    ASSERT_NE(loaded.out.find("[SAVESTATE] restored " + state), std::string::npos);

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
