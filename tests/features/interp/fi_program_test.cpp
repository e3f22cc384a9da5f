// The program's own runs with frame interpolation on: the capture arms once, the sealed
// ticks walk, and the diagnostic lines come every 300 ticks; a switch beginning with "0"
// keeps it off.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const std::string& budget, const std::string& unlocked) {
    process_options opt;
    opt.cwd = make_temp_dir("fi_program");
    opt.env = {"DISPLAY=" + xvfb_display(), "JBX_GPU_BACKEND=null", "SDL_AUDIODRIVER=dummy",
               "JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache", "JBX_TICK_HZ=60",
               "JBX_UNLOCKED_FPS=" + unlocked, "JBX_FI_DIAG=1"};
    opt.timeout_seconds = jbx_test::full_or_sanitized(120, 600);
    return run_process(JBX_PROGRAM_PATH, {budget}, opt);
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FiProgram, TheCaptureArmsOnceAndReportsEveryThreeHundredTicks) {
    ASSERT_FALSE(xvfb_display().empty()) << "no Xvfb";
    const process_result r = run_jbx("610", "1");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(occurrences(r.err, "[JBX-FI] capture armed (unlocked fps ON)\n"), 1u);
    for (const char* tick : {"300", "600"}) {
        EXPECT_NE(r.err.find(std::string("[JBX-FI] tick=") + tick + " stream="), std::string::npos)
            << tick;
        EXPECT_NE(r.err.find(std::string(" tick=") + tick + " calls="), std::string::npos) << tick;
    }
    EXPECT_EQ(occurrences(r.err, "[JBX-FI-CENSUS] vitick="), 2u);
    EXPECT_EQ(occurrences(r.err, "walk=FAIL"), 0u);
}

TEST(FiProgram, ASwitchBeginningWithZeroIsOff) {
    ASSERT_FALSE(xvfb_display().empty()) << "no Xvfb";
    const process_result r = run_jbx("30", "0x1");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(occurrences(r.err, "[JBX-FI]"), 0u);
}

} // namespace
#endif
