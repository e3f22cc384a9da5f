// The settings tabs after Video: volume and voices, content choice and the saves folder,
// fast forward and the free camera, memory and the graphics driver, the save-state slots
// and the About page.
#include "tests/ui/settings_fixture.h"

#include "features/freecam/freecam.h"
#include "features/savestate/savestate.h"
#include "sound/vrx.h"
#include "tests/support/test_process.h"
#include "tools/savestate/jbxstate_writer.h"
#include "ui/content/content_setup.h"
#include "ui/screens/settings_tabs.h"

#include <ctime>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

using namespace jbx::ui;
using namespace settingstest;
using namespace Rml::Input;
using Win = jbx::ui::SettingsWindow;

class SettingsTabs : public SettingsTest {
  protected:
    static Win* open_tab(bool in_game, const std::string& label) {
        Win* w = open(in_game);
        const std::vector<std::string> tabs = tab_labels(w);
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i] == label)
                w->select_tab(static_cast<int>(i));
        frame();
        return w;
    }
    // The list pane's buttons of that label, top to bottom.
    static std::vector<Button*> buttons_named(Win* w, const std::string& label) {
        std::vector<Button*> out;
        for (auto& c : list(w).children())
            if (auto* b = dynamic_cast<Button*>(c.get()))
                if (b->element()->GetInnerRML() == label)
                    out.push_back(b);
        return out;
    }
    static std::string slot_path(int slot) {
        char path[520];
        EXPECT_EQ(jbx_savestate_slot_path(slot, path, sizeof path), 0);
        return path;
    }
    // A state of this build at the slot's path, last modified at that local time.
    static void write_slot(int slot, int year, int month, int day, int hour, int minute) {
        namespace js = jbx::jbxstate;
        js::File f;
        f.header = js::live_header();
        f.regions.push_back({JBX_REGION_ARENA, 0, 0x20000000, "arena", js::Bytes(64, 0xA5), {}});
        ASSERT_TRUE(js::write_file(slot_path(slot), js::encode(f)));
        struct tm t {};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        const time_t when = mktime(&t);
        const utimbuf times{when, when};
        ASSERT_EQ(utime(slot_path(slot).c_str(), &times), 0);
    }
    void TearDown() override {
        for (int slot = 1; slot <= 5; ++slot)
            unlink(slot_path(slot).c_str());
        SettingsTest::TearDown();
    }
};

TEST_F(SettingsTabs, VolumeStepsToFullAndVoicesFollowTheirLock) {
    launcher_config()->master_volume = 95;
    Win* w = open_tab(false, "Audio");
    EXPECT_EQ(value(w, "Master Volume"), "\xE2\x80\xA2&nbsp;95%");
    ASSERT_TRUE(row(w, "Master Volume").focus());
    key(KI_RIGHT);
    frame();
    EXPECT_EQ(launcher_config()->master_volume, 100);
    EXPECT_EQ(audio_out_gain, 1.0f);
    EXPECT_EQ(value(w, "Master Volume"), "100%");
    EXPECT_FALSE(marked(w, "Master Volume"));
    EXPECT_NE(saved_file().find("\"audio.master_volume\": 100,"), std::string::npos);

    EnvScope env("JBX_ENH_SFX_VOICES", "");
    launcher_config()->sfx_voices = 16;
    frame();
    EXPECT_TRUE(row(w, "More Sound Effects").is_disabled());
    EXPECT_EQ(value(w, "More Sound Effects"), "\xE2\x80\xA2&nbsp;Off");
}

TEST_F(SettingsTabs, SelectGameOpensContentSetupOnlyFromTheLauncher) {
    Win* w = open_tab(false, "Game");
    EXPECT_NE(description(w).find("Minigames are not available yet. End-of-turn minigames are "
                                  "skipped without awarding coins"),
              std::string::npos);
    ASSERT_EQ(buttons_named(w, "Select Game...").size(), 1u);
    click(buttons_named(w, "Select Game...")[0]->element());
    frame();
    EXPECT_NE(dynamic_cast<ContentSetup*>(jbx_ui_main_stack().back().get()), nullptr);
    EXPECT_FALSE(w->is_visible());
    EXPECT_FALSE(w->closing() || w->close_requested()) << "hidden, not closed";
    jbx_ui_main_stack().back()->hide(true);
    frame();

    Win* g = open_tab(true, "Game");
    Button* select = buttons_named(g, "Select Game...")[0];
    EXPECT_TRUE(select->is_disabled());
    const size_t depth = jbx_ui_main_stack().size();
    click(select->element());
    frame();
    EXPECT_EQ(jbx_ui_main_stack().size(), depth);
    EXPECT_TRUE(g->is_visible());
}

TEST_F(SettingsTabs, TheSavesFolderUrlIsPercentEncoded) {
    struct Case {
        std::string path, url;
    };
    const Case cases[] = {
        {"/tmp/a b/saves", "file:///tmp/a%20b/saves"},
        {"/x/%#?&\"<>\xC3\xBC~-._AZaz09", "file:///x/%25%23%3F%26%22%3C%3E%C3%BC~-._AZaz09"},
        {"C:\\Games\\saves", "file:///C%3A/Games/saves"},
        {"", "file:///"},
    };
    char url[kSavesUrlBytes];
    for (const Case& c : cases) {
        ASSERT_TRUE(saves_folder_url(c.path.c_str(), url, sizeof url)) << c.path;
        EXPECT_EQ(std::string(url), c.url);
    }
    const std::string fits = "/" + std::string(kSavesUrlBytes - 9, 'a'); // 1199 bytes of URL
    EXPECT_TRUE(saves_folder_url(fits.c_str(), url, sizeof url));
    EXPECT_EQ(strlen(url), kSavesUrlBytes - 1);
    EXPECT_FALSE(saves_folder_url((fits + "a").c_str(), url, sizeof url));
    EXPECT_FALSE(saves_folder_url("/a b", url, 12)) << "the encoded length counts";
}

TEST_F(SettingsTabs, OpenSaveFolderHandsOneArgumentToTheOpener) {
    const std::string bin = make_temp_dir("settings_opener");
    const std::string record = bin + "/args";
    {
        std::ofstream script(bin + "/xdg-open");
        // Only the opener is on PATH: mv by its full path.
        const char* mv = access("/bin/mv", X_OK) == 0 ? "/bin/mv" : "/usr/bin/mv";
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record << ".part'\n" << mv
               << " '" << record << ".part' '" << record << "'\n";
    }
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    Win* w = open_tab(false, "Game");
    {
        EnvScope path("PATH", bin.c_str());
        jbx_ui_toast_queue().clear();
        click(buttons_named(w, "Open Save Folder")[0]->element());
    }
    for (int i = 0; i < 500 && access(record.c_str(), F_OK) != 0; ++i)
        SDL_Delay(10);
    std::ifstream in(record);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    char url[kSavesUrlBytes];
    ASSERT_TRUE(saves_folder_url(saves_dir_path(), url, sizeof url));
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_TRUE(jbx_ui_toast_queue().empty());

    EnvScope none("PATH", (bin + "/nothing").c_str());
    click(buttons_named(w, "Open Save Folder")[0]->element());
    ASSERT_EQ(jbx_ui_toast_queue().size(), 1u);
    EXPECT_EQ(jbx_ui_toast_queue().front().kind, "save-folder");
    EXPECT_EQ(jbx_ui_toast_queue().front().title, "Could Not Open Folder");
}

TEST_F(SettingsTabs, FastForwardStoresTheTickRateAndTheCameraIsForTheGame) {
    Win* w = open_tab(false, "Mods");
    ASSERT_TRUE(row(w, "Fast Forward").focus());
    key(KI_RETURN);
    frame();
    EXPECT_EQ(launcher_config()->tick_hz, 0.0);
    EXPECT_NE(saved_file().find("\"game.tick_hz\": 0,"), std::string::npos);
    key(KI_RETURN);
    frame();
    EXPECT_NE(saved_file().find("\"game.tick_hz\": 60,"), std::string::npos);
    EXPECT_EQ(value(w, "Fast Forward"), "Off");
    launcher_config()->tick_hz = 30;
    frame();
    EXPECT_EQ(value(w, "Fast Forward"), "\xE2\x80\xA2&nbsp;Off");
    {
        EnvScope env("JBX_TICK_HZ", "");
        frame();
        EXPECT_TRUE(row(w, "Fast Forward").is_disabled());
    }
    EXPECT_TRUE(row(w, "Free Camera").is_disabled()) << "locked in the launcher's window";
    EXPECT_EQ(value(w, "Free Camera"), "Off");

    Win* g = open_tab(true, "Mods");
    EXPECT_FALSE(row(g, "Free Camera").is_disabled());
    ASSERT_TRUE(row(g, "Free Camera").focus());
    key(KI_RETURN);
    frame();
    EXPECT_EQ(jbx_freecam_is_active(), 1);
    EXPECT_EQ(value(g, "Free Camera"), "\xE2\x80\xA2&nbsp;On");
    key(KI_RETURN);
    frame();
    EXPECT_EQ(jbx_freecam_is_active(), 0);
}

TEST_F(SettingsTabs, MemoryLocksAndTheDriverChoiceGoesBackToAuto) {
    snprintf(launcher_config()->backend, sizeof launcher_config()->backend, "vulkan");
    Win* w = open_tab(false, "Advanced");
    EXPECT_EQ(value(w, "Graphics Driver"), "\xE2\x80\xA2&nbsp;Vulkan");
    focus_row(row(w, "Graphics Driver"));
    std::vector<std::string> labels;
    for (const Choice& c : choices(w))
        labels.push_back(c.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Auto", "D3D12", "Vulkan", "D3D11"}));
    click(choice(w, "Auto")->element());
    frame();
    EXPECT_STREQ(launcher_config()->backend, "auto");
    EXPECT_NE(saved_file().find("\"video.backend\": \"auto\""), std::string::npos);
    EXPECT_EQ(value(w, "Graphics Driver"), "Auto");
    EXPECT_FALSE(marked(w, "Graphics Driver"));
    EXPECT_EQ(settings_backend_id("Vulkan"), 0u) << "names compare exactly";
    EXPECT_EQ(settings_backend_id("opengles"), 6u);

    EXPECT_FALSE(row(w, "Extra Memory").is_disabled());
    EnvScope env("JBX_ENH_HEAP_SCALE", "banana");
    frame();
    EXPECT_TRUE(row(w, "Extra Memory").is_disabled());
}

TEST_F(SettingsTabs, SlotHeadingsShowTheirFilesAndLoadRefusesAnEmptySlot) {
    write_slot(1, 2026, 3, 2, 9, 5);
    Win* w = open_tab(true, "Save States");
    EXPECT_EQ(headings(w), (std::vector<std::string>{
                               "Before You Load", "Slot 1 \xE2\x80\x94 2026-03-02 09:05",
                               "Slot 2 \xE2\x80\x94 empty", "Slot 3 \xE2\x80\x94 empty",
                               "Slot 4 \xE2\x80\x94 empty", "Slot 5 \xE2\x80\x94 empty",
                               "Quick Save"}));
    const int completions = jbx_savestate_completion_count();
    jbx_ui_toast_queue().clear();
    ASSERT_EQ(buttons_named(w, "Load").size(), 5u);
    click(buttons_named(w, "Load")[2]->element());
    ASSERT_EQ(jbx_ui_toast_queue().size(), 1u);
    EXPECT_EQ(jbx_ui_toast_queue().front().kind, "savestate");
    EXPECT_EQ(jbx_ui_toast_queue().front().title, "Load State");
    EXPECT_EQ(jbx_ui_toast_queue().front().text, "Slot 3 is empty.");
    jbx_savestate_tick();
    EXPECT_EQ(jbx_savestate_completion_count(), completions) << "nothing was requested";
    EXPECT_NE(description(w).find("This slot is empty."), std::string::npos);

    // A request that finishes while the tab is shown rebuilds it.
    write_slot(2, 2025, 12, 24, 18, 30);
    frame();
    EXPECT_EQ(headings(w)[2], "Slot 2 \xE2\x80\x94 empty") << "no polling";
    jbx_savestate_request_load_from((slot_dir() + "/absent.jbxstate").c_str());
    jbx_savestate_tick();
    jbx_savestate_take_result(nullptr, nullptr);
    frame();
    EXPECT_EQ(headings(w)[2], "Slot 2 \xE2\x80\x94 2025-12-24 18:30");
}

TEST_F(SettingsTabs, AboutNamesTheVersion) {
    Win* w = open_tab(false, "About");
    ASSERT_EQ(w->panes().size(), 1u);
    const std::string rml = w->panes()[0]->element()->GetInnerRML();
    EXPECT_NE(rml.find("Gala Crossing \xE2\x80\x94 Native Port"), std::string::npos);
    EXPECT_NE(rml.find(std::string("Version ") + build_version()), std::string::npos);
    EXPECT_NE(rml.find("Requires game files from your own copy of Gala Crossing (USA)."),
              std::string::npos);
}

} // namespace
