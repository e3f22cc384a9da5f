// The settings window: its tabs, the lock rule, the Video rows' shown values and marks,
// the rows that act on the window and the display, and Back from the launcher and in game.
#include "tests/ui/settings_fixture.h"

#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"

namespace {

using namespace jbx::ui;
using namespace settingstest;
using namespace Rml::Input;

using Win = jbx::ui::SettingsWindow;
class SettingsWindow : public SettingsTest {};

const std::vector<std::string> kLauncherTabs = {"Video", "Audio", "Game", "Mods", "Advanced",
                                                "About"};

TEST_F(SettingsWindow, TheInGameWindowAddsSaveStatesBeforeAbout) {
    EXPECT_EQ(tab_labels(open(false)), kLauncherTabs);
    std::vector<std::string> in_game = kLauncherTabs;
    in_game.insert(in_game.end() - 1, "Save States");
    EXPECT_EQ(tab_labels(open(true)), in_game);
}

TEST_F(SettingsWindow, AnyPresentOverrideLocksItsRow) {
    struct Case {
        const char* variable;
        const char* value;
        const char* row;
    };
    const Case cases[] = {{"JBX_ENH_WIDESCREEN", "0", "Widescreen"},
                          {"JBX_ENH_WIDESCREEN", "", "Widescreen"},
                          {"JBX_FREE_ASPECT", "", "Widescreen"},
                          {"JBX_SHADOW_QUALITY", "0", "Shadow Quality"},
                          {"JBX_FXAA", "1", "Anti-Aliasing"},
                          {"JBX_ENH_AMBIENT_OCCLUSION", "", "Ambient Occlusion"},
                          {"JBX_UNLOCKED_FPS", "0", "Unlocked FPS"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=\"" + c.value + "\"");
        EnvScope env(c.variable, c.value);
        context()->ProcessMouseMove(0, 0, 0); // off every row
        Win* w = open(false);
        SelectButton& r = row(w, c.row);
        EXPECT_TRUE(r.is_disabled());
        const std::string before = value(w, c.row);
        focus_row(r);
        EXPECT_TRUE(choices(w).empty()) << "a locked row opens no choices";
        EXPECT_EQ(description(w), "");
        click(r.element());
        frame();
        EXPECT_EQ(value(w, c.row), before);
        w->hide(true);
        frame();
    }
    Win* w = open(false);
    EXPECT_FALSE(row(w, "Widescreen").is_disabled()) << "unset, the row is free again";
    EXPECT_FALSE(row(w, "Anti-Aliasing").is_disabled());
}

TEST_F(SettingsWindow, ValuesShowTheirFallbackAndMarkWhatDiffers) {
    Win* w = open(false);
    EXPECT_EQ(value(w, "Preset"), "Modern");
    EXPECT_FALSE(marked(w, "Preset"));
    focus_row(row(w, "Shadow Quality"));
    ASSERT_NE(choice(w, "8x"), nullptr);
    click(choice(w, "8x")->element());
    frame();
    EXPECT_EQ(launcher_config()->shadow_quality, 8);
    EXPECT_EQ(value(w, "Preset"), "\xE2\x80\xA2&nbsp;Custom");
    EXPECT_TRUE(marked(w, "Preset"));

    jbx_launcher_config& c = *launcher_config();
    c.shadow_quality = 2;
    c.aa = 7;
    c.window_scale = 2.5f;
    frame();
    EXPECT_EQ(value(w, "Shadow Quality"), "\xE2\x80\xA2&nbsp;2x");
    EXPECT_EQ(value(w, "Anti-Aliasing"), "\xE2\x80\xA2&nbsp;Off");
    EXPECT_EQ(value(w, "Window Size"), "\xE2\x80\xA2&nbsp;2.5\xC3\x97");
    for (const char* label : {"Anti-Aliasing", "Window Size"}) {
        focus_row(row(w, label));
        ASSERT_FALSE(choices(w).empty());
        for (const Choice& ch : choices(w))
            EXPECT_FALSE(ch.selected) << label << ": " << ch.label;
    }
    DesktopScope desk;
    click(choice(w, "Auto (keep current)")->element());
    frame();
    EXPECT_EQ(c.window_scale, 0.0f);
    EXPECT_NE(saved_file().find("\"video.window_scale\": 0,"), std::string::npos);
    EXPECT_EQ(desk.desktop.size_calls, 0) << "the window keeps its size";
    EXPECT_EQ(value(w, "Window Size"), "Auto (keep current)");
    EXPECT_TRUE(choices(w).front().selected);
}

TEST_F(SettingsWindow, FullscreenTakesEffectAtOnceAndDisablesWindowSize) {
    DesktopScope desk;
    Win* w = open(false);
    focus_row(row(w, "Window Mode"));
    click(choice(w, "Fullscreen")->element());
    frame();
    EXPECT_EQ(launcher_config()->window_mode, 1);
    EXPECT_NE(saved_file().find("\"video.window_mode\": \"fullscreen\""), std::string::npos);
    EXPECT_TRUE(desk.desktop.fullscreen);
    EXPECT_EQ(value(w, "Window Mode"), "\xE2\x80\xA2&nbsp;Fullscreen");
    SelectButton& size = row(w, "Window Size");
    EXPECT_TRUE(size.is_disabled());
    focus_row(size);
    EXPECT_EQ(description(w).find("Resize the game window"), std::string::npos)
        << "a disabled row shows no description";
}

TEST_F(SettingsWindow, ADisplayThatCannotBeReachedKeepsTheChoice) {
    DesktopScope desk;
    desk.desktop.second_name = "<Side> & \"Co\"";
    desk.desktop.move_fails = true;
    Win* w = open(false);
    EXPECT_EQ(value(w, "Display"), "Auto (highest refresh)");
    focus_row(row(w, "Display"));
    std::vector<std::string> labels;
    for (const Choice& ch : choices(w))
        labels.push_back(ch.label);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Auto (highest refresh)", "Primary", "Main (60 Hz)",
                          "&lt;Side&gt; &amp; &quot;Co&quot; (144 Hz)"}))
        << "display names are escaped";
    jbx_ui_toast_queue().clear();
    click(choices(w)[3].button->element());
    frame();
    EXPECT_EQ(desk.desktop.moves, 1);
    EXPECT_STREQ(launcher_config()->display, "auto");
    EXPECT_TRUE(choices(w)[0].selected);
    EXPECT_FALSE(choices(w)[3].selected);
    ASSERT_EQ(jbx_ui_toast_queue().size(), 1u);
    const jbx_ui_toast& t = jbx_ui_toast_queue().front();
    EXPECT_EQ(t.kind, "display");
    EXPECT_EQ(t.title, "Display unavailable");
    EXPECT_EQ(t.text, "The window could not move to that display. The selection was not saved.");
    EXPECT_EQ(t.duration_ns, 4'000'000'000ull);

    desk.desktop.move_fails = false;
    click(choices(w)[2].button->element()); // the window is there already
    frame();
    EXPECT_STREQ(launcher_config()->display, "Main");
    EXPECT_EQ(value(w, "Display"), "\xE2\x80\xA2&nbsp;Main");
    EXPECT_NE(saved_file().find("\"video.display\": \"Main\""), std::string::npos);
}

TEST_F(SettingsWindow, VSyncAndPresetsApplyAtOnce) {
    Win* w = open(false);
    const bool sync_before = present_sync_on();
    present_sync_set(true);
    focus_row(row(w, "VSync"));
    key(KI_RETURN);
    frame();
    EXPECT_EQ(launcher_config()->vsync, 0);
    EXPECT_FALSE(present_sync_on());
    EXPECT_TRUE(marked(w, "VSync"));
    EXPECT_NE(saved_file().find("\"video.vsync\": false"), std::string::npos);

    focus_row(row(w, "Preset"));
    EXPECT_NE(description(w).find("<b>Classic+:</b> Keep the 4:3 picture"), std::string::npos);
    click(choice(w, "Original")->element());
    frame();
    EXPECT_EQ(value(w, "Preset"), "\xE2\x80\xA2&nbsp;Original");
    EXPECT_EQ(value(w, "Widescreen"), "\xE2\x80\xA2&nbsp;Off");
    EXPECT_EQ(jbx_enh_widescreen(), 0) << "the live settings follow";
    EXPECT_NE(saved_file().find("\"enhancements.preset\": \"Vanilla\""), std::string::npos);
    present_sync_set(sync_before);
}

TEST_F(SettingsWindow, BackClosesTheLauncherWindowAndHidesTheInGameOne) {
    Document* menu = push_document("<button id=\"b\">menu</button>", false);
    Win* w = open(false);
    ASSERT_TRUE(w->focus());
    key(KI_F1); // Menu: the launcher's window ignores it
    frame();
    EXPECT_TRUE(w->is_visible());
    key(KI_ESCAPE); // Back on the tab bar
    for (int i = 0; i < 100 && !menu->is_visible(); ++i)
        frame();
    EXPECT_TRUE(menu->is_visible()) << "the menu comes back";
    bool found = false;
    for (int i = 0; i < 100; ++i) {
        frame();
        found = false;
        for (auto& d : jbx_ui_main_stack())
            found |= d.get() == w;
        if (!found)
            break;
        SDL_Delay(2);
    }
    EXPECT_FALSE(found) << "the launcher's window is closed";

    Win* g = open(true);
    ASSERT_TRUE(g->select_tab(1));
    frame();
    ASSERT_TRUE(g->focus());
    key(KI_ESCAPE);
    frame();
    EXPECT_FALSE(g->is_visible());
    launcher_config()->master_volume = 35;
    g->show();
    frame();
    EXPECT_EQ(g->tab_bar().selected_index(), 1);
    EXPECT_EQ(value(g, "Master Volume"), "\xE2\x80\xA2&nbsp;35%");
}

} // namespace
