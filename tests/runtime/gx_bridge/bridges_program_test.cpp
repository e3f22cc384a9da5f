// The program's own frames in a window under Xvfb on SwiftShader: the game's draws pass
// the bridges, so the draw count counts them, draw bisection hides the ones it names and
// the frame capture records the state the draws are made with.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const std::string& dir, std::vector<std::string> env) {
    process_options opt;
    opt.cwd = dir;
    // The levers a run does not set are unset (the removals come after the additions).
    for (const char* name : {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_TICK_HZ",
                             "JBX_WIDESCREEN", "JBX_GPU_BACKEND", "JBX_SKIP_DRAWS",
                             "JBX_FRAMESCOPE", "JBX_FRAMESCOPE_OUT"}) {
        bool set = false;
        for (const std::string& e : env)
            set = set || e.rfind(std::string(name) + "=", 0) == 0;
        if (!set)
            opt.unset_env.push_back(name);
    }
    env.push_back("JBX_GPU_CACHE_PATH=" + dir + "/cache");
    env.push_back("JBX_DIAG_DRAWCOUNT=1");
    jbx_test::console_sized_window_when_sanitized(env);
    opt.env = std::move(env);
    opt.timeout_seconds = 240;
    // The run ends on the boot screen's warning before its prompt appears (tick 130): every
    // frame after the first wipe draws the same.
    return run_process(JBX_PROGRAM_PATH, {"125"}, opt);
}

// The draw counts the frame boundary printed, in tick order.
std::vector<unsigned> draw_counts(const std::string& out) {
    std::vector<unsigned> counts;
    const std::regex line(R"(\[JBX-DIAG-DRAWCOUNT\] tick=\d+ prev-frame draw count=(\d+))");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line);
         it != std::sregex_iterator(); ++it)
        counts.push_back(static_cast<unsigned>(std::stoul((*it)[1])));
    return counts;
}

void expect_a_real_window(const process_result& r) {
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("  API: Vulkan"), std::string::npos) << r.out;
    EXPECT_EQ((r.out + r.err).find("no window"), std::string::npos) << r.out << r.err;
}

} // namespace

TEST(BridgesProgram, TheGamesDrawsAreCountedHiddenByIndexAndCaptured) {
    const std::string dir = make_temp_dir("bridges_program");
    const std::string capture = dir + "/framescope.txt";
    const process_result r =
        run_jbx(dir, {"JBX_SKIP_DRAWS=0-0", "JBX_FRAMESCOPE=100", "JBX_FRAMESCOPE_OUT=" + capture});
    expect_a_real_window(r);

    // Ticks 60 and 120 (tick 0 closes no frame of the game's yet); hidden draws count.
    const std::vector<unsigned> counts = draw_counts(r.out);
    ASSERT_EQ(counts.size(), 3u) << r.out;
    const unsigned n = counts[2];
    ASSERT_GE(n, 1u) << "the game's frames draw";
    ASSERT_EQ(counts[1], n) << "the frames of this run keep their number of draws";

    // The first draw of every frame is hidden, and named by the game's call site.
    EXPECT_NE(r.out.find("[JBX-DRAWBISECT] JBX_SKIP_DRAWS active: hiding per-frame draw "
                         "indices [0, 0]"),
              std::string::npos)
        << r.out;
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex(R"(\[JBX-DRAWBISECT\] hiding draw #0 \((GXBegin|GXCallDisplayList), )"
                          R"(ret=0x[0-9a-f]+ -> [^)\n]+\))")))
        << r.out;
    EXPECT_EQ(r.out.find("hiding draw #1 "), std::string::npos) << r.out;

    // The capture holds the game's state calls, each after the draws made before it.
    EXPECT_NE(r.out.find("[FRAMESCOPE] armed for frame 101"), std::string::npos) << r.out;
    std::istringstream file(read_file(capture));
    std::string header;
    ASSERT_TRUE(std::getline(file, header)) << "no capture written: " << r.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        header, m, std::regex(R"(# framescope: frame 101, tick 101, (\d+) calls captured)")))
        << header;
    const unsigned calls = static_cast<unsigned>(std::stoul(m[1]));
    std::vector<unsigned> draws_before;
    for (std::string line; std::getline(file, line);) {
        ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(^d(\d{3}) \S)"))) << line;
        draws_before.push_back(static_cast<unsigned>(std::stoul(m[1])));
    }
    EXPECT_EQ(draws_before.size(), calls);
    EXPECT_GE(calls, 2u) << "more than one state call a frame";
    ASSERT_FALSE(draws_before.empty());
    EXPECT_EQ(draws_before.front(), 0u) << "the first draw's own state is captured";
    EXPECT_TRUE(std::is_sorted(draws_before.begin(), draws_before.end()));

    // The count is the number of the game's draws: index n - 1 is a draw bisection can
    // hide (index 0 above when n is 1), index n is none.
    const std::string last = std::to_string(n - 1), past = std::to_string(n);
    if (n > 1) {
        const process_result hide_last = run_jbx(dir, {"JBX_SKIP_DRAWS=" + last + "-" + last});
        expect_a_real_window(hide_last);
        EXPECT_NE(hide_last.out.find("hiding draw #" + last + " ("), std::string::npos)
            << hide_last.out;
    }
    // The boot screen's wipe in its first frames draws one quad more: index n is that
    // quad, index n + 1 is none.
    const process_result hide_wipe = run_jbx(dir, {"JBX_SKIP_DRAWS=" + past + "-" + past});
    expect_a_real_window(hide_wipe);
    EXPECT_NE(hide_wipe.out.find("hiding draw #" + past + " (GXBegin"), std::string::npos)
        << hide_wipe.out;
    const std::string beyond = std::to_string(n + 1);
    const process_result hide_past = run_jbx(dir, {"JBX_SKIP_DRAWS=" + beyond + "-" + beyond});
    expect_a_real_window(hide_past);
    EXPECT_EQ(hide_past.out.find("hiding draw #"), std::string::npos) << hide_past.out;
}

#endif
