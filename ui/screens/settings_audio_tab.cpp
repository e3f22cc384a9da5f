// The Audio tab: the master volume and the number of sound effects that play at once.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "runtime/config/config.h"
#include "runtime/config/launcher_config.h"
#include "ui/toolkit/editable_button.h"

#include <algorithm>

namespace jbx::ui {

void build_audio_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    jbx_launcher_config& c = *launcher_config();
    list.add_heading("Volume");
    NumberButton& volume = list.add_child<NumberButton>(NumberButton::Props{
        "Master Volume", [&c] { return c.master_volume; },
        [&c](int32_t v) {
            c.master_volume = std::clamp(v, 0, 100);
            config_enhancements_commit();
            config_apply_volume();
        },
        nullptr, [&c] { return c.master_volume != 100; }, 0, 100, 5, "", "%"});
    list.register_control(volume, detail, [](Pane& pane) {
        pane.clear();
        pane.add_text("Adjusts the volume of all sounds in the game. Applies immediately.");
    });
    list.add_heading("Sound Effects");
    config_bool_select(list, detail,
                       {"More Sound Effects", "",
                        "Allow more sounds to play at once, so fewer effects cut out during busy "
                        "moments. Turn off to use the original sound limit.",
                        [&c] { return c.sfx_voices >= 32; },
                        [&c](bool on) { c.sfx_voices = on ? 32 : 16; },
                        [] { return env_present({"JBX_ENH_SFX_VOICES"}); },
                        [&c] { return c.sfx_voices != 32; }});
}

} // namespace jbx::ui
