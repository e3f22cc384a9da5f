// The Mods tab: fast forward (the tick rate) and the free camera.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "features/freecam/freecam.h"
#include "runtime/config/launcher_config.h"
#include "runtime/frame/tick_pacing.h"

namespace jbx::ui {

void build_mods_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    jbx_launcher_config& c = *launcher_config();
    list.add_heading("Game Speed");
    config_bool_select(
        list, detail,
        {"Fast Forward", "",
         "Speed up the entire game as fast as your device allows. This changes gameplay speed, "
         "not just FPS, and can make play difficult.<br/><br/>For smoother motion at normal "
         "speed, use Unlocked FPS in Video instead. Turn off to return to normal speed.",
         [&c] { return c.tick_hz == 0.0; },
         [&c](bool on) {
             c.tick_hz = on ? 0.0 : 60.0;
             tick_hz_env_reset();
         },
         [] { return env_present({"JBX_TICK_HZ"}); }, [&c] { return c.tick_hz != 60.0; }});
    list.add_heading("Camera");
    const bool in_game = window.in_game();
    config_bool_select(
        list, detail,
        {"Free Camera", "",
         "Explore the scene with a freely moving camera while the game keeps running.<br/><br/>"
         "W/A/S/D to move, Q/E for down/up. Hold the right mouse button to look. Scroll to move "
         "closer or farther away; Shift moves faster and Ctrl slower. A controller's right stick "
         "also looks around.<br/><br/>Turn off to return to the game's camera. Always starts "
         "off when you launch the game.",
         [] { return jbx_freecam_is_active() != 0; },
         [](bool on) { jbx_freecam_set_enabled(on ? 1 : 0); }, [in_game] { return !in_game; },
         [] { return jbx_freecam_is_active() != 0; }});
}

} // namespace jbx::ui
