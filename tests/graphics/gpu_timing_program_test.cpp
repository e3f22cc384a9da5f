// The program's GPU timing report: JBX_GPU_TIMINGS=1 prints the timestamp support once
// and a summary every 120 measured frames on standard output.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const char* tag, const char* ticks, bool timings) {
    process_options opt;
    opt.cwd = make_temp_dir(tag);
    opt.unset_env = {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_TICK_HZ"};
    opt.env = {"JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache"};
    // The environment is applied before the removals.
    if (timings)
        opt.env.push_back("JBX_GPU_TIMINGS=1");
    else
        opt.unset_env.push_back("JBX_GPU_TIMINGS");
    jbx_test::console_sized_window_when_sanitized(opt.env);
    opt.timeout_seconds = 240;
    return run_process(JBX_PROGRAM_PATH, {ticks}, opt);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(GpuTimingProgram, TheEnvironmentPrintsSupportOnceAndSummaries) {
    const process_result r = run_jbx("gpu_timings", "200", true);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // The tests' adapter (SwiftShader) offers timestamp queries.
    EXPECT_EQ(count(r.out, "[JBX-GPU] timestamps=supported\n"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "[JBX-GPU] timestamps=unsupported"), 0u);
    std::smatch m;
    const std::regex summary("\\[JBX-GPU\\] span=[0-9]+\\.[0-9]{3} between=[0-9]+\\.[0-9]{3} "
                             "ms passes=([0-9]+) dropped=[0-9]+\n"
                             "((\\[JBX-GPU\\] [^=\n]+=[0-9]+\\.[0-9]{3} ms\n)+)");
    ASSERT_TRUE(std::regex_search(r.out, m, summary)) << r.out;
    const std::string passes = m[2].str();
    EXPECT_NE(passes.find("[JBX-GPU] EFB="), std::string::npos) << passes;
    EXPECT_NE(passes.find("[JBX-GPU] Present + touch UI="), std::string::npos) << passes;
}

TEST(GpuTimingProgram, WithoutTheEnvironmentNothingIsPrinted) {
    const process_result r = run_jbx("gpu_timings_off", "30", false);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("[JBX-GPU]"), std::string::npos) << r.out;
}
#endif
