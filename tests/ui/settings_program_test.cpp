// The settings window in the program on both CPU adapters, driven by X input from the
// launcher menu: VSync off on the Video tab and the master volume one step down on the
// Audio tab reach jbx_config.json and the display's log, and Back twice brings the menu.
#include "tests/ui/program_fixture.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

using jbx_test::Picture;
using uitest::count_colour;

constexpr char kMenuOpen[] = "[LAUNCHER] menu open (interactive launch)";
constexpr char kSyncOff[] = "[JBX-DISPLAY] present sync OFF -- requesting IMMEDIATE (surface "
                            "reconfigures on the next event drain, between frames)";
// The menu's idle button and the settings window's background.
constexpr uint32_t kIdleButton = 0x23262f, kWindow = 0x16181d;

bool shows_menu(const Picture& p) {
    return count_colour(p, kIdleButton) > 2000 &&
           count_colour(p, kWindow) < int(p.width * p.height / 10);
}
bool shows_settings(const Picture& p) {
    return count_colour(p, kWindow) > int(p.width * p.height / 4);
}

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SettingsProgram : public uitest::ProgramTest {};

TEST_P(SettingsProgram, KeysTurnVSyncOffAndTheVolumeDownThenBackToTheMenu) {
    start();
    ASSERT_TRUE(run.wait_for(kMenuOpen, 60)) << run.output();
    ASSERT_FALSE(run.window().empty()) << "no window";
    Picture p = run.shot_settled(shows_menu);
    run.save(p, "menu");
    ASSERT_TRUE(shows_menu(p)) << "no menu drawn";

    run.keys("Down Return"); // Settings
    p = run.shot_settled(shows_settings);
    run.save(p, "video");
    ASSERT_TRUE(shows_settings(p)) << "no settings window";
    // Into the Video rows, down to VSync (the seventh), toggled; back to the tab bar.
    run.keys("Down Down Down Down Down Down Down Return Escape");
    ASSERT_TRUE(run.wait_for(kSyncOff, 30)) << run.output();
    // The Audio tab's first row, Master Volume, one step down; back to the menu.
    run.keys("Right Down Left");
    run.save(run.shot(), "audio");
    run.keys("Escape Escape");
    p = run.shot_settled(shows_menu);
    run.save(p, "menu_again");
    EXPECT_TRUE(shows_menu(p)) << "the menu is back with its buttons";

    const std::string config = file_text(run.dir() + "/jbx_config.json");
    EXPECT_NE(config.find("\"video.vsync\": false"), std::string::npos) << config;
    EXPECT_NE(config.find("\"audio.master_volume\": 95"), std::string::npos) << config;
}

JBX_PROGRAM_TEST_ON_BOTH_ADAPTERS(SettingsProgram);

} // namespace
