// The program in game under the test's own Xvfb, on both CPU adapters: F10 shows the
// settings window over the game and hides it again, and a line typed into the console
// after the grave-accent key runs and shows in its log. The pictures are read through
// the rectangle test font: each glyph inks (code mod 8) + 1 columns of a 10-pixel cell.
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include "runtime/config/config.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(JBX_PROGRAM_PATH) && defined(JBX_CONTENT_PACK_DIR)
namespace {

namespace fs = std::filesystem;
using jbx_test::Picture;

constexpr uint32_t kW = 1280, kH = 960;
constexpr uint32_t kWindowBackground = 0x16181d, kLogText = 0xe8e8ec, kCounterText = 0x9be07a,
                   kCommandBar = 0x1c1f27;

// Each run of one text colour on one glyph band, as the code of each 10-pixel cell mod 8
// ("-" for an empty cell).
std::set<std::string> texts(const Picture& p, uint32_t ink) {
    std::set<std::string> out;
    auto is_ink = [&](uint32_t x, uint32_t y) { return p.rgb_at(x, y) == ink; };
    std::vector<bool> top(p.height, false);
    for (uint32_t y = 1; y + 12 <= p.height; ++y)
        for (uint32_t x = 0; x < p.width && !top[y]; ++x)
            top[y] = is_ink(x, y) && !is_ink(x, y - 1) && is_ink(x, y + 11) &&
                     (y + 12 == p.height || !is_ink(x, y + 12));
    for (uint32_t y = 0; y < p.height; ++y) {
        if (!top[y])
            continue;
        const uint32_t row = y + 6;
        uint32_t x = 0;
        while (x < p.width) {
            while (x < p.width && !is_ink(x, row))
                ++x;
            if (x == p.width)
                break;
            const uint32_t origin = x - 1;
            std::string text;
            uint32_t gap = 0;
            for (uint32_t cell = origin; cell + 10 <= p.width && gap < 3; cell += 10) {
                int width = 0;
                for (uint32_t c = cell; c < cell + 10; ++c)
                    width += is_ink(c, row);
                gap = width ? 0 : gap + 1;
                text += width ? char('0' + (width - 1) % 8) : '-';
                x = cell + 10;
            }
            while (!text.empty() && text.back() == '-')
                text.pop_back();
            out.insert(text);
        }
    }
    return out;
}

double share(const Picture& p, uint32_t colour) {
    uint64_t n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            n += p.rgb_at(x, y) == colour;
    return double(n) / (double(p.width) * p.height);
}

// The rectangle font under the six names, the program's sheets, a configuration that
// skips the menu and shows the counter, and a copy of the program: its own folder.
std::string make_run_folder() {
    const std::string dir = make_temp_dir("overlay_program");
    const std::string bin = std::string(JBX_BINARY_DIR) + "/bin";
    fs::create_directories(dir + "/res/rml");
    fs::create_directories(dir + "/res/fonts");
    for (const auto& sheet : fs::directory_iterator(bin + "/res/rml"))
        fs::copy_file(sheet.path(), dir + "/res/rml/" + sheet.path().filename().string());
    EXPECT_EQ(run_process(bin + "/jbx_uifont", {dir + "/box.ttf"}).exit_code, 0);
    for (const char* name : {"AlegreyaSC-Regular.ttf", "AlegreyaSC-Bold.ttf",
                             "MaterialSymbolsRounded-Regular.ttf", "Festiva-Monochromatic.otf",
                             "Inter-Regular.ttf", "Inter-Bold.ttf"})
        fs::copy_file(dir + "/box.ttf", dir + "/res/fonts/" + name);
    fs::copy_file(JBX_PROGRAM_PATH, dir + "/jbx");
    write_file(dir + "/jbx_config.json",
               "{\"launcher.skip\": true, \"game.content_root\": \"" +
                   std::string(JBX_CONTENT_PACK_DIR) +
                   "\", \"video.show_fps\": true, \"video.fps_corner\": 3}");
    return dir;
}

class OverlayProgram : public testing::TestWithParam<const char*> {};

TEST_P(OverlayProgram, F10ShowsTheSettingsAndTheConsoleRunsATypedLine) {
    if (!jbx_test::kProgramPictures)
        GTEST_SKIP() << "pictures are the normal build's";
    const std::string display = xvfb_display();
    ASSERT_FALSE(display.empty()) << "no Xvfb";
    xvfb_graphics_env_for_child();
    const std::string dir = make_run_folder();
    const bool sv = std::string(GetParam()) == "sv";
    ProgramChild jbx((dir + "/jbx").c_str(), dir, {},
                     {"DISPLAY=" + display, "JBX_ALLOW_CPU_ADAPTER=1",
                      std::string("JBX_GPU_BACKEND=") + (sv ? "vulkan" : "opengles"),
                      "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir + "/cache"});
    ASSERT_TRUE(jbx.wait_for("******* Boot ObjectSetup", 1, 600)) << jbx.output();
    const std::string title = std::string("Gala Crossing \xE2\x80\x94 Native Port ") + build_version();
    process_options x;
    x.env = {"DISPLAY=" + display};
    auto xdotool = [&](std::vector<std::string> args) {
        EXPECT_EQ(run_process("/usr/bin/xdotool", args, x).exit_code, 0) << args[0];
    };
    xdotool({"search", "--sync", "--name", "Gala Crossing", "windowfocus", "--sync"});
    auto shot = [&](const char* name, const std::function<bool(const Picture&)>& done) {
        const fs::path at = fs::path(dir) / name;
        fs::create_directories(at);
        return jbx_test::screenshot_until(display, at, title.c_str(), kW, kH, 120, done);
    };

    xdotool({"key", "F10"});
    Picture shown = shot("settings_shown", [](const Picture& p) {
        return share(p, kWindowBackground) > 0.3;
    });
    ASSERT_EQ(shown.width, kW) << "no screenshot of the window";
    EXPECT_GT(share(shown, kWindowBackground), 0.3) << "the settings window over the game";
    xdotool({"key", "F10"});
    Picture hidden = shot("settings_hidden", [](const Picture& p) {
        return share(p, kWindowBackground) < 0.01;
    });
    EXPECT_LT(share(hidden, kWindowBackground), 0.01) << "F10 again hides it";
    // "<n> FPS" ("F" 6, "P" 0, "S" 3), or "<n> / <r> Hz <mode>" on a display with a rate.
    const std::regex counter("[0-7]+-(603|7-[0-7]+-02-[0-7]+)");
    bool counted = false;
    for (const std::string& t : texts(hidden, kCounterText))
        counted |= std::regex_match(t, counter);
    EXPECT_TRUE(counted) << "the frame-rate counter in its corner";

    xdotool({"key", "grave"});
    // The input takes focus two frames after the bar opens: the typing waits for the bar.
    Picture bar = shot("console_input", [](const Picture& p) { return share(p, kCommandBar) > 0.01; });
    EXPECT_GT(share(bar, kCommandBar), 0.01) << "the command bar";
    std::this_thread::sleep_for(std::chrono::seconds(2));
    xdotool({"type", "--delay", "60", "echo hi"});
    xdotool({"key", "Return"});
    xdotool({"key", "grave"}); // the log page
    // "> echo hi": ">" 6, "e" 5, "c" 3, "h" 0, "o" 7, "i" 1; a typed grave accent would
    // stand between "> " and "echo".
    Picture log = shot("console_log", [](const Picture& p) {
        return texts(p, kLogText).count("6-5307-01") > 0;
    });
    EXPECT_EQ(texts(log, kLogText).count("6-5307-01"), 1u) << "\"> echo hi\" in the log";
    EXPECT_TRUE(jbx.stop(SIGTERM));
    EXPECT_NE(jbx.output().find("[BOOT] SIGTERM received"), std::string::npos) << jbx.output();
}

INSTANTIATE_TEST_SUITE_P(Adapters, OverlayProgram, testing::Values("sv", "gl"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
#endif
