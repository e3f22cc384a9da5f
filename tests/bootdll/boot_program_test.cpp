// The program shows the boot screens in its window under Xvfb on both CPU adapters: the
// warning's two halves, the second logo and the title's word model at exact pixels.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {
using jbx_test::Picture;
constexpr char kTitle[] = "dezodevev [jbx-native]";
constexpr uint32_t kW = 1280, kH = 960;

struct Adapter {
    const char* name;
    const char* backend; // JBX_GPU_BACKEND, or null for Vulkan over SwiftShader
};

// Pictures of the program's window until `done` holds for one; the last taken.
template <class F>
Picture shot_until(const std::string& display, const std::string& dir, int seconds, F done) {
    return jbx_test::screenshot_until(display, dir, kTitle, kW, kH, seconds, done);
}
using jbx_test::mismatches;

class BootProgram : public testing::TestWithParam<Adapter> {};

} // namespace

TEST_P(BootProgram, ShowsTheWarningTheSecondLogoAndTheTitle) {
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    const std::string dir = make_temp_dir(std::string("boot_screens_") + GetParam().name);
    std::vector<std::string> env = {"DISPLAY=" + display, "JBX_ALLOW_CPU_ADAPTER=1",
                                    "JBX_GPU_CACHE_PATH=" + dir + "/cache"};
    if (GetParam().backend)
        env.push_back(std::string("JBX_GPU_BACKEND=") + GetParam().backend);
    else
        env.push_back(std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD);
    // Each step waits for the program's own line; the limit only stops a run gone astray
    // (a loaded machine's software adapter draws the warning's frames slowly).
    constexpr int kSafety = 600;
    // The warning waits for the test's file, made once its picture is taken, then A every
    // 30 ticks: logos, the opening skipped, the title left waiting (A does nothing there).
    constexpr char kWarningPictured[] = "warning.pictured";
    ProgramChild jbx(JBX_PROGRAM_PATH, dir,
                     {"2400", "--input-script",
                      std::string("waitev:boot.warning_ready;waitfile:") + kWarningPictured +
                          ";press:a;period:30;timeout:1000000;pressuntil:a/ovl.start/fileseldll"},
                     env);

    ASSERT_TRUE(jbx.wait_for("[JBX-DIAG-WARN]", 1, kSafety)) << jbx.output();
    std::string first;
    // The prompt's rows (EFB rows 401.8..418.9) blink; everything else is the two halves.
    // The window shows each EFB pixel as 2 x 2 through the present's filtered resample:
    // the two window columns at the seam mix the halves.
    auto warning_shown = [&](const Picture& p) {
        int n = 0;
        for (auto [y0, y1] : {std::pair<uint32_t, uint32_t>{4, 800}, {844, kH - 4}}) {
            n += mismatches(p, 4, y0, kW / 2 - 1, y1, "255,0,0", &first);
            n += mismatches(p, kW / 2 + 1, y0, kW - 4, y1, "0,0,255", &first);
        }
        return n == 0;
    };
    // Each picture is looked for until it shows or the program has gone past it (its next
    // line is out), never for a fixed time: a loaded machine's adapter may take long to
    // draw it.
    auto until_shown_or_past = [&](const std::function<bool(const Picture&)>& shown,
                                   const char* next_line) {
        return shot_until(display, dir, kSafety, [&](const Picture& p) {
            return shown(p) || (next_line && jbx.output().find(next_line) != std::string::npos);
        });
    };
    Picture warn = until_shown_or_past(warning_shown, "[JBX-DIAG-TITLE]");
    write_file(dir + "/" + kWarningPictured, "");
    ASSERT_EQ(warn.width, kW) << "no screenshot of the warning";
    EXPECT_TRUE(warning_shown(warn)) << first;

    // The second logo follows the first logo, during whose hold the title models are
    // made; it shows for its own hold (less the time the opening takes to load).
    ASSERT_TRUE(jbx.wait_for("[JBX-DIAG-TITLE]", 1, kSafety)) << jbx.output();
    // 96 x 64 on the 576 x 480 screen: 213.3 x 128 window pixels about the centre, on
    // black once the wipe has ended.
    auto logo_shown = [&](const Picture& p) {
        return mismatches(p, 535, 418, 745, 542, "255,255,0", &first) +
                   mismatches(p, 4, 4, 530, kH - 4, "0,0,0", &first) +
                   mismatches(p, 750, 4, kW - 4, kH - 4, "0,0,0", &first) +
                   mismatches(p, 530, 4, 750, 413, "0,0,0", &first) +
                   mismatches(p, 530, 547, 750, kH - 4, "0,0,0", &first) ==
               0;
    };
    Picture logo = until_shown_or_past(logo_shown, "[AUDIO] vrxStreamPlay(streamId=1");
    ASSERT_EQ(logo.width, kW) << "no screenshot of the second logo";
    EXPECT_TRUE(logo_shown(logo)) << first;

    // The title: the word model's marker over the others' at the centre.
    ASSERT_TRUE(jbx.wait_for("[AUDIO] vrxStreamPlay(streamId=1", 1, kSafety)) << jbx.output();
    auto word_shown = [&](const Picture& p) {
        return mismatches(p, 630, 470, 650, 490, "213,19,128", &first) == 0;
    };
    Picture title = until_shown_or_past(word_shown, nullptr);
    ASSERT_EQ(title.width, kW) << "no screenshot of the title";
    EXPECT_TRUE(word_shown(title)) << first;
    const std::string out = jbx.output();
    EXPECT_EQ(out.find("[JBX-DIAG-TITLE]") != std::string::npos, true) << out;
}

// Under a sanitizer the first adapter only: the one program run there that checks its
// pictures (and so draws on a CPU adapter), both in the normal build.
INSTANTIATE_TEST_SUITE_P(CpuAdapters, BootProgram,
                         testing::ValuesIn(jbx_test::every_case_or_sample(
                             std::vector<Adapter>{{"sv", nullptr}, {"gl", "opengles"}}, 2)),
                         [](const testing::TestParamInfo<Adapter>& i) {
                             return std::string(i.param.name);
                         });
#endif
