// The program without content or configuration on both CPU adapters, driven by X input:
// "Select Game", then "Select Disc Image" with a zenity stand-in answering the pack's
// disc image; the import runs to its end, the window closes, the import's notice shows
// over the menu, which offers Play, which boots the game. A screenshot after each step is
// kept in the case's folder.
#include "tests/support/test_process.h"
#include "tests/ui/program_fixture.h"

#include "runtime/disc/dvd_files.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

using jbx_test::Picture;
using uitest::count_colour;

constexpr char kMenuOpen[] = "[LAUNCHER] menu open";
constexpr char kDone[] = "[CONTENT] import complete -- content root ready";
// The menu's disc status "good" and "bad"; the content setup's focused button; a notice's box.
constexpr uint32_t kGood = 0x7fd18b, kBad = 0xf07a6a, kFocusedModalButton = 0x4a5a78,
                   kNotice = 0x20242c;
// A notice's box, 488 px wide, less its text, at the least.
constexpr int kNoticeLeast = 488 * 40;

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ContentSetupProgram : public uitest::ProgramTest {
  protected:
    ContentSetupProgram() { with_pack = false; }
};

TEST_P(ContentSetupProgram, SelectGameImportsTheDiscImageAndPlayBoots) {
    const std::string dir = run.dir();
    const std::string image = dir + "/pack.iso";
    const process_result pack = run_process(JBX_CONTENTPACK_PATH, {"--disc", image});
    ASSERT_EQ(pack.exit_code, 0) << pack.out << pack.err;
    std::filesystem::create_directories(dir + "/picker");
    write_file(dir + "/picker/zenity", "#!/bin/sh\nprintf '%s\\n' '" + image + "'\n");
    chmod((dir + "/picker/zenity").c_str(), 0755);
    ASSERT_FALSE(std::filesystem::exists(dir + "/jbx_config.json"));

    // The pointer out of the way: a button under it would take the focus.
    process_options on_display;
    on_display.env = {"DISPLAY=" + run.display()};
    ASSERT_EQ(run_process("/usr/bin/xdotool", {"mousemove", "0", "0"}, on_display).exit_code, 0);
    start({}, {"PATH=" + dir + "/picker:/usr/bin:/bin", "DBUS_SESSION_BUS_ADDRESS="});
    ASSERT_TRUE(run.wait_for(kMenuOpen, 60)) << run.output();
    ASSERT_FALSE(run.window().empty()) << "no window";
    const Picture menu = run.shot_settled([](const Picture& p) { return count_colour(p, kBad) > 0; });
    run.save(menu, "menu");
    ASSERT_GT(count_colour(menu, kBad), 0) << "the menu says the content is missing";
    // No notice yet: the box's colour is left only where a glyph's edge blends into it.
    EXPECT_LT(count_colour(menu, kNotice), 100);

    run.keys("Return");
    const Picture setup = run.shot_settled([](const Picture& p) {
        return count_colour(p, kBad) == 0 && count_colour(p, kFocusedModalButton) > 0;
    });
    run.save(setup, "content_setup");
    ASSERT_GT(count_colour(setup, kFocusedModalButton), 0) << "the content setup window";

    run.keys("Return");
    ASSERT_TRUE(run.wait_for(kDone, 120)) << run.output();
    // "Content imported" for its four seconds, over the menu.
    const Picture notice = run.shot_until([](const Picture& p) {
        return count_colour(p, kNotice) >= kNoticeLeast && count_colour(p, kGood) > 0;
    });
    run.save(notice, "notice");
    EXPECT_GE(count_colour(notice, kNotice), kNoticeLeast) << "the import's notice on top";
    const Picture ready = run.shot_settled([](const Picture& p) {
        return count_colour(p, kGood) > 0 && count_colour(p, kBad) == 0;
    }, 60);
    run.save(ready, "ready");
    EXPECT_GT(count_colour(ready, kGood), 0) << "the menu says the content is ready";
    const std::string destination = dir + "/content/TQ4K58";
    const std::string out = run.output();
    EXPECT_EQ(occurrences(out, "[CONTENT] import (disc image) starting: " + image + " -> " +
                                   destination + "\n"),
              1)
        << out;
    EXPECT_EQ(occurrences(out, std::string(kDone) + "\n"), 1) << out;
    const auto config = nlohmann::json::parse(read_file(dir + "/jbx_config.json"), nullptr, false);
    ASSERT_TRUE(config.is_object()) << read_file(dir + "/jbx_config.json");
    EXPECT_EQ(config.value("game.content_root", ""), destination);
    char why[512];
    EXPECT_EQ(dvd_files_validate_root(destination.c_str(), why, sizeof why), 1) << why;

    run.keys("Return");
    EXPECT_TRUE(run.wait_for("[BOOT] calling GameMain()", 60)) << run.output();
    const std::string booted = run.output();
    const size_t play = booted.find("[LAUNCHER] Play -- booting the game");
    ASSERT_NE(play, std::string::npos) << booted;
    EXPECT_GT(play, booted.find(kDone)) << "Play follows the import";
}

JBX_PROGRAM_TEST_ON_BOTH_ADAPTERS(ContentSetupProgram);

} // namespace
