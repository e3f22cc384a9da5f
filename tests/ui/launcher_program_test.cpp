// The program without arguments on both CPU adapters, driven by X input: the launcher
// menu's log lines, window name and icon, the wordmark's texels on the screen, Quit by
// keys and by mouse, Play, Settings and back, and the menu of a configured folder
// without content. A screenshot after each step is kept in the case's folder.
#include "tests/support/test_process.h"
#include "tests/ui/program_fixture.h"
#include "ui/screens/title_art.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using jbx_test::Picture;
using uitest::count_colour;

constexpr char kMenuOpen[] = "[LAUNCHER] menu open (interactive launch) -- Play boots the game; "
                             "JBX_LAUNCHER=0 or a tick-budget/--input-script/JBX_AUTO_START_TICKS "
                             "invocation skips this menu entirely";
constexpr char kQuit[] = "[LAUNCHER] quit from menu";
constexpr char kQuitBoot[] = "[BOOT] launcher menu: quit before game boot -- shutting down Prism, exiting 0";
// The menu's colours: an idle button, the disc status "good" and "bad".
constexpr uint32_t kIdleButton = 0x23262f, kGood = 0x7fd18b, kBad = 0xf07a6a;

// The pack's wordmark decoded from its title archive by the RGB5A3 rule.
jbx::ui::title_art_image pack_wordmark() {
    jbx::ui::title_art_image mark;
    FILE* f = fopen((std::string(JBX_CONTENT_PACK_DIR) + "/files/data/title.bin").c_str(), "rb");
    if (!f)
        return mark;
    const std::vector<uint8_t> entry = jbx::ui::title_archive_entry(f, 20);
    fclose(f);
    mark.pixels = jbx::ui::vxm_find_rgb5a3_bitmap(entry.data(), entry.size(), "jbx_title_e",
                                                  &mark.width, &mark.height);
    return mark;
}

// True when the mark lies in the picture unscaled: each opaque texel exactly, each
// translucent one blended over the backdrop just left of the mark on its row (the
// gradient runs top to bottom) within 2 a channel.
bool holds_mark(const Picture& p, const jbx::ui::title_art_image& mark) {
    if (!mark.pixels || p.width < mark.width + 1 || p.height < mark.height)
        return false;
    auto fits = [&](uint32_t ox, uint32_t oy, uint32_t x, uint32_t y) {
        const uint8_t* t = &mark.pixels[(size_t{y} * mark.width + x) * 4];
        const uint8_t* got = p.at(ox + x, oy + y);
        const uint8_t* bg = p.at(ox - 1, oy + y);
        for (int c = 0; c < 3; ++c) {
            const int want = t[3] == 255 ? t[c] : (t[c] * t[3] + bg[c] * (255 - t[3]) + 127) / 255;
            if (std::abs(got[c] - want) > (t[3] == 255 ? 0 : 2))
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

// The row through the middle of the n-th (from 1) idle button down the centre column; 0
// when there is none.
uint32_t idle_button_row(const Picture& p, int n) {
    const uint32_t x = p.width / 2;
    uint32_t top = 0;
    for (uint32_t y = 1; y < p.height; ++y) {
        const bool idle = p.rgb_at(x, y) == kIdleButton, above = p.rgb_at(x, y - 1) == kIdleButton;
        if (idle && !above)
            top = y;
        if (!idle && above && --n == 0)
            return (top + y) / 2;
    }
    return 0;
}

// Pixels that differ between two pictures of one size.
int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && a.rgb.size() == b.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return a.rgb.size() == b.rgb.size() ? n : -1;
}

bool shows_status(const Picture& p) {
    return count_colour(p, kGood) + count_colour(p, kBad) > 0;
}

class LauncherProgram : public uitest::ProgramTest {
  protected:
    // Starts the program and waits until the menu is drawn with its disc status, its intro
    // run out.
    void open_menu() {
        start();
        ASSERT_TRUE(run.wait_for(kMenuOpen, 60)) << run.output();
        ASSERT_FALSE(run.window().empty()) << "no window";
        menu = run.shot_settled(shows_status);
        run.save(menu, "menu");
        ASSERT_TRUE(shows_status(menu)) << "no menu drawn";
    }
    // Closing the window on top shows the menu again as it opened.
    void expect_menu_again(const char* name) {
        const Picture back = run.shot_settled([&](const Picture& p) { return differing(p, menu) == 0; });
        run.save(back, name);
        EXPECT_EQ(differing(back, menu), 0) << "the menu as it opened, its first button focused";
    }
    Picture menu;
    // Quits by keys from the first button and expects the program to end with 0.
    void quit_by_keys() {
        run.keys("Down Down Return");
        EXPECT_TRUE(run.wait_for(kQuitBoot, 30)) << run.output();
        EXPECT_NE(run.output().find(kQuit), std::string::npos);
        EXPECT_EQ(run.program().wait_exit(30), 0);
    }
};

TEST_P(LauncherProgram, ShowsTheWordmarkAndQuitsByKeys) {
    open_menu();
    const jbx::ui::title_art_image mark = pack_wordmark();
    ASSERT_TRUE(mark.pixels);
    EXPECT_NE(run.output().find("[LAUNCHER] wordmark: decoded jbx_title_e " + std::to_string(mark.width) +
                                "x" + std::to_string(mark.height) + " (RGB5A3) from " + run.dir() +
                                "/content/TQ4K58/files/data/title.bin entry 0x14 at runtime"),
              std::string::npos)
        << run.output();
    EXPECT_EQ(run.window_name().rfind("Gala Crossing \xE2\x80\x94 Native Port ", 0), 0u) << run.window_name();
    EXPECT_EQ(run.window_property("_NET_WM_ICON", "1-2"), "_NET_WM_ICON = 120, 120");
    const Picture p = run.shot_until([&](const Picture& pic) { return holds_mark(pic, mark); });
    run.save(p, "wordmark");
    EXPECT_TRUE(holds_mark(p, mark)) << "the wordmark's texels, unscaled";
    quit_by_keys();
}

TEST_P(LauncherProgram, PlayBootsTheGame) {
    open_menu();
    run.keys("Return");
    EXPECT_TRUE(run.wait_for("[BOOT] calling GameMain()", 60)) << run.output();
    EXPECT_NE(run.output().find("[LAUNCHER] Play -- booting the game"), std::string::npos);
    // The menu fades out over the game's first frames.
    const Picture played = run.shot_settled([](const Picture& p) { return !shows_status(p); }, 60);
    run.save(played, "played");
    EXPECT_FALSE(shows_status(played)) << "the menu left the screen";
}

TEST_P(LauncherProgram, SettingsAndBackThenAClickOnQuit) {
    open_menu();
    run.keys("Down Return");
    // A window over the menu, whose root (buttons, disc status) is closed under it.
    const Picture settings = run.shot_settled([](const Picture& p) { return !shows_status(p); });
    run.save(settings, "settings");
    EXPECT_FALSE(shows_status(settings)) << "the menu's root closed under the window";
    EXPECT_GT(differing(settings, menu), int(settings.width * settings.height / 2)) << "a window on top";
    run.keys("Escape");
    expect_menu_again("back");
    // The focused Play button is not idle: the second idle one down the column is Quit.
    const uint32_t quit_y = idle_button_row(menu, 2);
    ASSERT_GT(quit_y, 0u) << "no Quit button found";
    run.click(menu.width / 2, quit_y);
    EXPECT_TRUE(run.wait_for(kQuitBoot, 30)) << run.output();
    EXPECT_NE(run.output().find(kQuit), std::string::npos);
    EXPECT_EQ(run.program().wait_exit(30), 0);
}

TEST_P(LauncherProgram, AnEmptyContentFolderAsksForTheGame) {
    std::filesystem::create_directories(run.dir() + "/empty");
    write_file(run.dir() + "/jbx_config.json", "{\"game.content_root\": \"" + run.dir() + "/empty\"}");
    open_menu();
    EXPECT_GT(count_colour(menu, kBad), 0) << "\"Game content not found.\" in the bad colour";
    EXPECT_EQ(count_colour(menu, kGood), 0);
    run.keys("Return");
    const Picture setup = run.shot_settled([](const Picture& p) { return !shows_status(p); });
    run.save(setup, "setup");
    EXPECT_FALSE(shows_status(setup)) << "the content setup over the menu's closed root";
    EXPECT_EQ(run.output().find("[LAUNCHER] Play"), std::string::npos) << "no boot";
    run.keys("Escape");
    expect_menu_again("back");
    quit_by_keys();
}

JBX_PROGRAM_TEST_ON_BOTH_ADAPTERS(LauncherProgram);

} // namespace
