// The motion leak test: the value's rules (data number, start tick, cycle count), the
// refusal of a bad value, and the program's real cycles against the model heap.
#include "features/features.h"
#include "features/leaktest/leaktest.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(MotionLeakTest, TheValueNamesADataNumberAStartTickAndACycleCount) {
    const struct {
        const char* text;
        int32_t ok;
        uint32_t num;
        int32_t start, cycles;
    } cases[] = {
        {"990012", 1, 0x990012, 600, 32},       {"0x990012", 1, 0x990012, 600, 32},
        {"990012,50,3", 1, 0x990012, 50, 3},    {"990012,,3", 1, 0x990012, 600, 3},
        {"990012,0,0", 1, 0x990012, 600, 32},   {"990012,-5,100001", 1, 0x990012, 600, 32},
        {"990012,7", 1, 0x990012, 7, 32},       {"990012,7,100000", 1, 0x990012, 7, 100000},
        {"0", 0, 0, 600, 32},                   {"0x", 0, 0, 600, 32},
        {"xyz", 0, 0, 600, 32},                 {"99g012", 0, 0, 600, 32},
        {"-990012", 0, 0, 600, 32},             {"1FFFFFFFF", 0, 0, 600, 32},
        {",50,3", 0, 0, 600, 32},
    };
    for (const auto& c : cases) {
        jbx_leaktest_settings s{};
        EXPECT_EQ(jbx_leaktest_parse(c.text, &s), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::vector<int64_t>({s.data_num, s.start_tick, s.cycles}),
                      std::vector<int64_t>({c.num, c.start, c.cycles}))
                << c.text;
        }
    }
}

TEST(MotionLeakTest, ABadValueIsReportedOnceAndDisablesTheTest) {
    setenv("JBX_MOTION_LEAKTEST", "nothex", 1);
    jbx_motion_leak_test_reset_for_test();
    testing::internal::CaptureStderr();
    jbx_motion_leak_test();
    jbx_motion_leak_test();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("JBX_MOTION_LEAKTEST");
    jbx_motion_leak_test_reset_for_test();
    EXPECT_EQ(err, "[MOTION-LEAKTEST] invalid JBX_MOTION_LEAKTEST value \"nothex\" (want "
                   "dataNumHex[,startTick[,cycles]]) -- disabled\n");
}

#ifdef JBX_PROGRAM_PATH
TEST(MotionLeakTest, TheProgramsCyclesOfAStandAloneMotionLeaveNothingBehind) {
    const std::string dir = make_temp_dir("motion_leaktest");
    process_options opt;
    opt.cwd = dir;
    opt.env = {"JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/c",
               "JBX_MOTION_LEAKTEST=990012,50,3"};
    opt.unset_env = {"JBX_LAUNCHER", "JBX_BOOT_TO"};
    opt.timeout_seconds = jbx_test::full_or_sanitized(120, 600);
    const process_result r = run_process(JBX_PROGRAM_PATH, {"100"}, opt);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const size_t armed = r.out.find(
        "[MOTION-LEAKTEST] armed: dataNum=0x990012 startTick=50 cycles=3 (one real "
        "Ky3DMotionCreate/Ky3DMotionKill cycle per tick)\n");
    ASSERT_NE(armed, std::string::npos) << r.out << r.err;
    for (int k = 1; k <= 3; ++k)
        EXPECT_NE(r.out.find("[MOTION-LEAKTEST] cycle=" + std::to_string(k) + "/3 tick=" +
                                 std::to_string(49 + k) + " HEAP_MODEL used="),
                  std::string::npos)
            << r.out;
    EXPECT_NE(r.out.find("[MOTION-LEAKTEST] verdict: steady-state net over cycles 2..3: +0 B, "
                         "+0 block(s) -- ZERO-GROWTH\n"),
              std::string::npos)
        << r.out;
}
#endif

} // namespace
