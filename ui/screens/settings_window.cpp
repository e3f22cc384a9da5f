#include "ui/screens/settings_window.h"

#include "features/savestate/savestate.h"
#include "ui/screens/settings_tabs.h"

namespace jbx::ui {

SettingsWindow::SettingsWindow(bool launched_from_menu, int initial_tab, bool in_game)
    : launched_from_menu_(launched_from_menu), in_game_(in_game),
      seen_completions_(jbx_savestate_completion_count()) {
    ignore_menu_command_ = launched_from_menu_;
    add_tab("Video", [this](Rml::Element* content) { build_video_tab(*this, content); });
    add_tab("Audio", [this](Rml::Element* content) { build_audio_tab(*this, content); });
    add_tab("Game", [this](Rml::Element* content) { build_game_tab(*this, content); });
    add_tab("Mods", [this](Rml::Element* content) { build_mods_tab(*this, content); });
    add_tab("Advanced", [this](Rml::Element* content) { build_advanced_tab(*this, content); });
    if (in_game_)
        add_tab("Save States",
                [this](Rml::Element* content) { build_savestates_tab(*this, content); });
    add_tab("About", [this](Rml::Element* content) { build_about_tab(*this, content); });
    if (initial_tab > 0)
        select_tab(initial_tab);
}

void SettingsWindow::update() {
    if (in_game_) {
        const int32_t count = jbx_savestate_completion_count();
        if (count != seen_completions_) {
            seen_completions_ = count;
            if (is_visible())
                activate_selected();
        }
    }
    Window::update();
}

bool SettingsWindow::on_back() {
    if (!in_game_)
        return false;
    hide(false);
    return true;
}

} // namespace jbx::ui
