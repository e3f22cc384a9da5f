// The input script: parsing, refusals and the per-tick runner.
#include "runtime/frame/event_log.h"
#include "runtime/frame/input_script.h"
#include "runtime/frame/run_state.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {
class InputScript : public testing::Test {
  protected:
    void SetUp() override {
        input_script_reset_for_test();
        event_log_reset_for_test();
        jbx_tick_count = 0;
    }
    std::string parse(const char* text) {
        CaptureStdout();
        input_script_parse(text);
        return GetCapturedStdout();
    }
    // Buttons of the next n ticks (the tick counter advances like the boundary's).
    std::vector<uint16_t> run(int n, std::string* out = nullptr) {
        std::vector<uint16_t> b;
        CaptureStdout();
        for (int i = 0; i < n; ++i) {
            b.push_back(input_script_step());
            ++jbx_tick_count;
        }
        std::string o = GetCapturedStdout();
        if (out)
            *out = o;
        return b;
    }
};
using ticks = std::vector<uint16_t>;

TEST_F(InputScript, WaitThreeThenPressOnTheFourthTick) {
    EXPECT_EQ(parse("wait:3;press:a"), "[TEST] input-script armed: wait:3;press:a\n"
                                       "[TEST] input-script: parsed 2 step(s)\n");
    std::string out;
    EXPECT_EQ(run(6, &out), (ticks{0, 0, 0, 0x100, 0, 0}));
    EXPECT_EQ(out, "[TEST] input-script: complete\n");
}

TEST_F(InputScript, WaitZeroPressesAtOnce) {
    parse("wait:0;press:start;press:b");
    EXPECT_EQ(run(2), (ticks{0x1200, 0}));
}

TEST_F(InputScript, StickPushLastsOneTick) {
    parse("stick:up;wait:10");
    input_script_step();
    int8_t x = 1, y = 0;
    input_script_stick(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 72);
    input_script_step();
    input_script_stick(&x, &y);
    EXPECT_EQ(y, 0);
    struct {
        const char* dir;
        int8_t x, y;
    } dirs[] = {{"down", 0, -72}, {"left", -72, 0}, {"right", 72, 0}};
    for (auto& d : dirs) {
        input_script_reset_for_test();
        parse((std::string("stick:") + d.dir).c_str());
        input_script_step();
        input_script_stick(&x, &y);
        EXPECT_EQ(x, d.x) << d.dir;
        EXPECT_EQ(y, d.y) << d.dir;
    }
}

TEST_F(InputScript, RefusalsTable) {
    struct {
        const char* script;
        int steps;
        const char* line;
    } cases[] = {
        {"wait:", 0, "[TEST] input-script: invalid wait (expected 0..10000000 ticks)\n"},
        {"wait:10000001", 0, "[TEST] input-script: invalid wait (expected 0..10000000 ticks)\n"},
        {"wait: 5", 0, "[TEST] input-script: invalid wait (expected 0..10000000 ticks)\n"},
        {"wait:99999999999999999999", 0, "invalid wait"},
        {"wait:0010000000", 1, nullptr},
        {"press:x", 1, "[TEST] input-script: unrecognized button name (len=1)\n"},
        {"press:A", 1, "unrecognized button name (len=1)"},
        {"stick:north", 1, "[TEST] input-script: unrecognized stick direction (len=5)\n"},
        {"pressuntil:a", 0,
         "[TEST] input-script: pressuntil needs <button>/<event-key>[/<value>]\n"},
        {"period:0", 0, "[TEST] input-script: invalid period (expected 1..100000 ticks)\n"},
        {"period:100001", 0, "invalid period"},
        {"timeout:0", 0, "[TEST] input-script: invalid timeout (expected 1..10000000 ticks)\n"},
        {"jump:1", 0, "[TEST] input-script: unrecognized step keyword (len=4)\n"},
        {" wait:1", 0, "unrecognized step keyword (len=5)"},
        {"nocolon;;", 0, "parsed 0 step(s); skipped, having no ':': 'nocolon'\n"},
        {"garbage;wait3;press:a", 1, "parsed 1 step(s); skipped, having no ':': 'garbage', 'wait3'\n"},
        {"waitev:ovl.call.with.a.very.long.key", 1,
         "[TEST] input-script: event key 'ovl.call.with.a.very.long.key' is longer than 23 "
         "characters; waiting for 'ovl.call.with.a.very.lo'\n"},
        {"pressuntil:a/abcdefghijklmnopqrstuvwx/1", 1,
         "event key 'abcdefghijklmnopqrstuvwx' is longer than 23 characters"},
        {"waitev:abcdefghijklmnopqrstuvw", 1, nullptr},
        {"waitfile:", 0,
         "[TEST] input-script: invalid waitfile (expected a file name of 1..39 characters, no "
         "'/')\n"},
        {"waitfile:d/f", 0, "invalid waitfile"},
        {"waitfile:0123456789012345678901234567890123456789", 0, "invalid waitfile"},
        {"waitfile:012345678901234567890123456789012345678", 1, nullptr},
        {"stop:now", 0, "[TEST] input-script: invalid stop (expected stop:self)\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        input_script_reset_for_test();
        std::string out = parse(c.script);
        EXPECT_NE(out.find("parsed " + std::to_string(c.steps) + " step(s)"), std::string::npos)
            << out;
        if (c.line)
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("input-script: in"), std::string::npos) << out;
    }
}

TEST_F(InputScript, UnknownButtonStillTakesATick) {
    parse("press:x;press:a");
    EXPECT_EQ(run(1), (ticks{0x100}));
}

TEST_F(InputScript, AtMost256StepsAndScriptsAppend) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "press:a;";
    const char kDropped[] =
        "[TEST] input-script: more than 256 steps -- the rest of the script is ignored\n";
    std::string out = parse(text.c_str());
    EXPECT_NE(out.find("parsed 256 step(s)"), std::string::npos);
    EXPECT_EQ(out.find(kDropped), out.rfind(kDropped)) << "said once";
    EXPECT_NE(out.find(kDropped), std::string::npos) << out;
    // Exactly 256, with or without the last separator, drops nothing.
    for (const char* tail : {"", ";", ";;"}) {
        input_script_reset_for_test();
        std::string exact;
        for (int i = 0; i < 256; ++i)
            exact += i ? ";press:a" : "press:a";
        out = parse((exact + tail).c_str());
        EXPECT_NE(out.find("parsed 256 step(s)"), std::string::npos) << tail;
        EXPECT_EQ(out.find("more than 256"), std::string::npos) << tail;
    }
    input_script_reset_for_test();
    parse("press:a");
    EXPECT_NE(parse("wait:1;press:b").find("parsed 3 step(s)"), std::string::npos);
    EXPECT_EQ(run(3), (ticks{0x100, 0x200, 0})); // the wait of one tick shares the press's tick
}

TEST_F(InputScript, WaitForANewEventOrAMatchingValue) {
    CaptureStdout();
    event_emit("ovl.start", 93, "mdseldll");
    GetCapturedStdout();
    // A value already matching satisfies at once, even from before the wait.
    parse("waitev:ovl.start/mdseldll;press:a");
    std::string out;
    EXPECT_EQ(run(2, &out), (ticks{0, 0x100}));
    EXPECT_NE(out.find("[EVENT] script.wait=ovl.start num=0 tick=0 seq=1\n"), std::string::npos);
    EXPECT_NE(out.find("[EVENT] script.satisfied=ovl.start num=0 tick=0 seq=1\n"),
              std::string::npos)
        << out;
    // Without a value the key needs an event posted after the wait began.
    input_script_reset_for_test();
    parse("waitev:ovl.start;press:b");
    EXPECT_EQ(run(3), (ticks{0, 0, 0}));
    CaptureStdout();
    event_emit("ovl.start", 3, "fileseldll");
    GetCapturedStdout();
    EXPECT_EQ(run(2, &out), (ticks{0, 0x200}));
    EXPECT_NE(out.find("[EVENT] script.satisfied=ovl.start num=3 tick=5 seq=2\n"),
              std::string::npos)
        << out;
}

TEST_F(InputScript, PressUntilRepeatsEachPeriodThenTimesOut) {
    parse("period:20;timeout:45;pressuntil:a/selmenu.ready;press:b");
    std::string out;
    std::vector<uint16_t> b = run(47, &out);
    std::vector<int> pressed;
    for (size_t i = 0; i < b.size(); ++i)
        if (b[i] & 0x100)
            pressed.push_back(static_cast<int>(i));
    EXPECT_EQ(pressed, (std::vector<int>{0, 19, 39}));
    EXPECT_EQ(b[45], 0x200);
    EXPECT_NE(out.find("[EVENT] script.timeout=selmenu.ready num=45 tick=44 seq=0\n"),
              std::string::npos)
        << out;
}

TEST_F(InputScript, APeriodStickIsPushedHalfwayBetweenThePresses) {
    parse("period:20;periodstick:left;pressuntil:a/selmenu.ready;periodstick:none;"
          "pressuntil:b/ovl.start");
    std::vector<int> pushed, pressed;
    CaptureStdout();
    for (int t = 0; t < 47; ++t) {
        if (t == 40)
            event_emit("selmenu.ready", 0, "");
        const uint16_t b = input_script_step();
        ++jbx_tick_count;
        int8_t x = 0, y = 0;
        input_script_stick(&x, &y);
        if (x == -72 && y == 0)
            pushed.push_back(t);
        if (b & 0x100)
            pressed.push_back(t);
    }
    GetCapturedStdout();
    EXPECT_EQ(pressed, (std::vector<int>{0, 19, 39}));
    // The second wait, without a period stick, pushes nothing.
    EXPECT_EQ(pushed, (std::vector<int>{9, 29}));
}

TEST_F(InputScript, PressUntilStopsWhenTheEventArrives) {
    parse("pressuntil:start/selmenu.ready/1;press:b");
    run(3);
    CaptureStdout();
    event_emit("selmenu.ready", 0, "1");
    GetCapturedStdout();
    EXPECT_EQ(run(2), (ticks{0, 0x200}));
}

TEST_F(InputScript, WaitevKeysAndValuesAreCut) {
    std::string key(30, 'k'), value(50, 'v');
    parse(("waitev:" + key + "/" + value).c_str());
    CaptureStdout();
    event_emit(key.c_str(), 0, value.c_str());
    GetCapturedStdout();
    std::string out;
    run(1, &out);
    EXPECT_NE(out.find("script.satisfied=" + std::string(23, 'k')), std::string::npos) << out;
}

// The test's file, in the working folder, ends the wait; without it the timeout does.
TEST_F(InputScript, WaitfileWaitsForTheTestsFileOrTheTimeout) {
    const std::string name = "input_script_file_" + std::to_string(getpid());
    parse(("waitfile:" + name + ";press:a").c_str());
    std::string out;
    EXPECT_EQ(run(3, &out), (ticks{0, 0, 0}));
    EXPECT_EQ(out, "[TEST] input-script: waiting for the file " + name + " at tick 0\n");
    fclose(fopen(name.c_str(), "w"));
    EXPECT_EQ(run(2, &out), (ticks{0, 0x100}));
    EXPECT_NE(out.find("[TEST] input-script: found the file " + name + " at tick 3\n"),
              std::string::npos)
        << out;
    remove(name.c_str());

    input_script_reset_for_test();
    parse(("timeout:3;waitfile:" + name + ";press:b").c_str());
    EXPECT_EQ(run(4, &out), (ticks{0, 0, 0, 0x200}));
    EXPECT_NE(out.find("no file " + name + " after 3 ticks, going on\n"), std::string::npos)
        << out;
}

// The program stops where the script says and goes on with the next step once continued.
TEST_F(InputScript, StopSelfHoldsTheProgramUntilItIsContinued) {
    parse("stop:self;press:a");
    fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        _exit(input_script_step() == 0x100 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGSTOP) << status;
    kill(pid, SIGCONT);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
