// The program without arguments under Xvfb on both CPU adapters, driven by X input
// through xdotool: the launcher menu's log lines, window name and icon, the wordmark's
// texels on the screen, Quit by keys and by mouse, Play, Settings and back, and the menu
// of a configured folder without content.
#include "tests/graphics/cpu_adapter.h"
#include "tests/graphics/screenshot.h"
#include "tests/support/program_child.h"
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"
#include "ui/screens/title_art.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#if defined(JBX_PROGRAM_PATH) && defined(JBX_CONTENT_PACK_DIR)
namespace {

namespace fs = std::filesystem;
using jbx_test::CpuAdapter;
using jbx_test::Picture;

constexpr uint32_t kW = 1280, kH = 960;
constexpr char kMenuOpen[] = "[LAUNCHER] menu open (interactive launch) -- Play boots the game; "
                             "JBX_LAUNCHER=0 or a tick-budget/--input-script/JBX_AUTO_START_TICKS "
                             "invocation skips this menu entirely";
constexpr uint32_t kIdleButton = 0x23262f, kGood = 0x7fd18b, kBad = 0xf07a6a;
// The settings window's background and the small dialog's, once their fades are done.
constexpr uint32_t kWindow = 0x16181d, kDialog = 0x23262f;

std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

int count_colour(const Picture& p, uint32_t rgb) {
    int n = 0;
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            n += p.rgb_at(x, y) == rgb;
    return n;
}

// The pack's wordmark decoded from its title archive.
jbx::ui::title_art_image pack_wordmark() {
    jbx::ui::title_art_image mark;
    const std::string path = std::string(JBX_CONTENT_PACK_DIR) + "/files/data/title.bin";
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return mark;
    const std::vector<uint8_t> entry = jbx::ui::title_archive_entry(f, 20);
    fclose(f);
    mark.pixels = jbx::ui::vxm_find_rgb5a3_bitmap(entry.data(), entry.size(), "jbx_title_e",
                                                  &mark.width, &mark.height);
    return mark;
}

// True when the mark lies somewhere in the picture unscaled: each opaque texel exactly,
// each translucent one blended over the backdrop beside it on its row (the menu's
// gradient runs top to bottom) within 2 per channel.
bool holds_mark(const Picture& p, const jbx::ui::title_art_image& mark) {
    if (!mark.pixels || p.width < mark.width + 1 || p.height < mark.height)
        return false;
    auto fits = [&](uint32_t ox, uint32_t oy, uint32_t x, uint32_t y) {
        const uint8_t* t = &mark.pixels[(size_t{y} * mark.width + x) * 4];
        const uint8_t* got = p.at(ox + x, oy + y);
        const uint8_t* bg = p.at(ox - 1, oy + y);
        for (int c = 0; c < 3; ++c) {
            if (t[3] == 255) {
                if (got[c] != t[c])
                    return false;
                continue;
            }
            const int want = (t[c] * t[3] + bg[c] * (255 - t[3]) + 127) / 255;
            if (std::abs(got[c] - want) > 2)
                return false;
        }
        return true;
    };
    for (uint32_t oy = 0; oy + mark.height <= p.height; ++oy)
        for (uint32_t ox = 1; ox + mark.width <= p.width; ++ox) {
            if (!fits(ox, oy, 0, 0) || !fits(ox, oy, mark.width - 1, mark.height - 1))
                continue;
            bool all = true;
            for (uint32_t y = 0; y < mark.height && all; ++y)
                for (uint32_t x = 0; x < mark.width && all; ++x)
                    all = fits(ox, oy, x, y);
            if (all)
                return true;
        }
    return false;
}

class LauncherProgram : public testing::TestWithParam<CpuAdapter> {
  protected:
    void SetUp() override {
        if (!jbx_test::kProgramPictures)
            GTEST_SKIP() << "pictures are the normal build's";
        if (shell("command -v xdotool").empty())
            GTEST_SKIP() << "xdotool is missing (scripts/setup-deps.sh installs it)";
        dir_ = make_temp_dir("launcher_program");
        // A display of its own: typed keys go to the focused window, which no other test's
        // window may take.
        const int number = 300 + getpid() % 600;
        display_ = ":" + std::to_string(number);
        xvfb_ = std::make_unique<ProgramChild>(
            "/usr/bin/Xvfb", dir_,
            std::vector<std::string>{display_, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
            std::vector<std::string>{});
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            usleep(50000);
        ASSERT_TRUE(fs::exists(socket)) << "no Xvfb on " << display_;
        const fs::path bin = fs::path(JBX_PROGRAM_PATH).parent_path();
        fs::copy_file(JBX_PROGRAM_PATH, dir_ + "/jbx");
        fs::copy(bin / "res", dir_ + "/res", fs::copy_options::recursive);
        fs::create_directories(dir_ + "/content");
        fs::copy(JBX_CONTENT_PACK_DIR, dir_ + "/content/TQ4K58", fs::copy_options::recursive);
    }
    void TearDown() override {
        if (jbx_)
            jbx_->stop(SIGKILL);
        if (xvfb_)
            xvfb_->stop(SIGTERM);
    }
    void start() {
        const bool vulkan = GetParam() == CpuAdapter::Vulkan;
        std::vector<std::string> env = {"DISPLAY=" + display_, "JBX_ALLOW_CPU_ADAPTER=1",
                                        std::string("JBX_GPU_BACKEND=") + (vulkan ? "vulkan" : "opengles"),
                                        "SDL_AUDIODRIVER=dummy", "JBX_GPU_CACHE_PATH=" + dir_ + "/cache"};
        if (vulkan)
            env.push_back(std::string("VK_ICD_FILENAMES=") + JBX_SWIFTSHADER_ICD);
        jbx_ = std::make_unique<ProgramChild>((dir_ + "/jbx").c_str(), dir_,
                                              std::vector<std::string>{}, env);
        ASSERT_TRUE(jbx_->wait_for(kMenuOpen, 1, 40)) << jbx_->output();
        // The display is shared: the window is this child's.
        window_ = shell("DISPLAY=" + display_ + " xdotool search --pid " +
                        std::to_string(jbx_->pid()) + " --name 'Gala Crossing' | head -1");
        ASSERT_FALSE(window_.empty()) << "no window named for the game";
        // Input only once the menu is drawn, its disc status in either colour.
        shot([](const Picture& pic) { return count_colour(pic, kGood) + count_colour(pic, kBad) > 0; });
    }
    // Typed through the X test extension into the focused window, as a keyboard would.
    void keys(const std::string& names) {
        shell("DISPLAY=" + display_ + " xdotool windowfocus --sync " + window_ +
              " key --delay 200 " + names);
    }
    std::string title() const {
        return shell("DISPLAY=" + display_ + " xdotool getwindowname " + window_);
    }
    Picture shot(const std::function<bool(const Picture&)>& done) {
        const std::string t = title();
        return jbx_test::screenshot_until(display_, dir_, t.c_str(), kW, kH, 20, done);
    }
    bool ends_with(const std::string& line) {
        return jbx_->wait_for(line, 1, 20);
    }
    std::string display_, dir_, window_;
    std::unique_ptr<ProgramChild> xvfb_, jbx_;
};

TEST_P(LauncherProgram, ShowsTheWordmarkAndQuitsByKeys) {
    start();
    const std::string out = jbx_->output();
    const jbx::ui::title_art_image mark = pack_wordmark();
    ASSERT_TRUE(mark.pixels);
    EXPECT_NE(out.find("[LAUNCHER] wordmark: decoded jbx_title_e " + std::to_string(mark.width) +
                       "x" + std::to_string(mark.height) + " (RGB5A3) from " + dir_ +
                       "/content/TQ4K58/files/data/title.bin entry 0x14 at runtime"),
              std::string::npos)
        << out;
    EXPECT_EQ(title().rfind("Gala Crossing \xE2\x80\x94 Native Port ", 0), 0u) << title();
    EXPECT_EQ(shell("DISPLAY=" + display_ + " xprop -id " + window_ +
                    " -notype 32c _NET_WM_ICON | cut -d, -f1-2"),
              "_NET_WM_ICON = 120, 120");
    const Picture p = shot([&](const Picture& pic) { return holds_mark(pic, mark); });
    EXPECT_TRUE(holds_mark(p, mark)) << "the wordmark's texels, unscaled";
    keys("Down Down Return");
    EXPECT_TRUE(ends_with("[BOOT] launcher menu: quit before game boot -- shutting down Prism, exiting 0"))
        << jbx_->output();
    EXPECT_NE(jbx_->output().find("[LAUNCHER] quit from menu"), std::string::npos);
}

TEST_P(LauncherProgram, PlayBootsTheGame) {
    start();
    keys("Return");
    EXPECT_TRUE(jbx_->wait_for("[BOOT] calling GameMain()", 1, 30)) << jbx_->output();
    EXPECT_NE(jbx_->output().find("[LAUNCHER] Play -- booting the game"), std::string::npos);
}

TEST_P(LauncherProgram, SettingsAndBackThenAClickOnQuit) {
    start();
    shot([](const Picture& pic) { return count_colour(pic, kGood) > 0; });
    keys("Down Return");
    const Picture settings = shot([](const Picture& pic) { return count_colour(pic, kWindow) > 500000; });
    EXPECT_GT(count_colour(settings, kWindow), 500000) << "the settings window is open";
    EXPECT_EQ(count_colour(settings, kGood), 0) << "it covers the menu";
    keys("Escape");
    const Picture back = shot([](const Picture& pic) { return count_colour(pic, kGood) > 0; });
    EXPECT_GT(count_colour(back, kGood), 0) << "the menu again, with its disc status";
    // The idle buttons' second band down the middle column is Quit.
    int band = 0;
    uint32_t y0 = 0, quit_y = 0;
    for (uint32_t y = 0; y < back.height && !quit_y; ++y) {
        const bool idle = back.rgb_at(kW / 2, y) == kIdleButton;
        if (idle && (y == 0 || back.rgb_at(kW / 2, y - 1) != kIdleButton))
            y0 = y;
        if (!idle && y > 0 && back.rgb_at(kW / 2, y - 1) == kIdleButton && ++band == 2)
            quit_y = (y0 + y) / 2;
    }
    ASSERT_GT(quit_y, 0u) << "no Quit button found";
    shell("DISPLAY=" + display_ + " xdotool mousemove --window " + window_ + " " +
          std::to_string(kW / 2) + " " + std::to_string(quit_y) + " click 1");
    EXPECT_TRUE(ends_with("[LAUNCHER] quit from menu")) << jbx_->output();
}

TEST_P(LauncherProgram, AnEmptyContentFolderAsksForTheGame) {
    fs::create_directories(dir_ + "/empty");
    write_file(dir_ + "/jbx_config.json", "{\"game.content_root\": \"" + dir_ + "/empty\"}");
    start();
    const Picture p = shot([](const Picture& pic) { return count_colour(pic, kBad) > 0; });
    EXPECT_GT(count_colour(p, kBad), 0) << "\"Game content not found.\" in the bad colour";
    EXPECT_EQ(count_colour(p, kGood), 0);
    keys("Return");
    const Picture setup = shot([](const Picture& pic) {
        return count_colour(pic, kBad) == 0 && count_colour(pic, kDialog) > 30000;
    });
    EXPECT_GT(count_colour(setup, kDialog), 30000) << "the content setup is open";
    EXPECT_EQ(count_colour(setup, kBad), 0) << "with the menu's root closed under it";
    keys("Escape");
    const Picture back = shot([](const Picture& pic) { return count_colour(pic, kBad) > 0; });
    EXPECT_GT(count_colour(back, kBad), 0) << "closed again";
    keys("Down Down Return");
    EXPECT_TRUE(ends_with("[LAUNCHER] quit from menu")) << jbx_->output();
}

INSTANTIATE_TEST_SUITE_P(Adapters, LauncherProgram,
                         testing::Values(CpuAdapter::Vulkan, CpuAdapter::OpenGLES),
                         [](const testing::TestParamInfo<CpuAdapter>& info) {
                             return std::string(jbx_test::cpu_adapter_short_name(info.param));
                         });

} // namespace
#endif
