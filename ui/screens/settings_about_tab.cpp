// The About tab: the program's name, version and credits.
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "runtime/config/config.h"

#include <fmt/format.h>

namespace jbx::ui {

void build_about_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& pane = window.add_pane(content, Pane::Type::Detail);
    pane.add_heading("Gala Crossing \xE2\x80\x94 Native Port");
    pane.add_text(fmt::format("Version {}", build_version()));
    pane.add_rml(
        "An in-progress native port of Gala Crossing for computers and Android. Minigames are "
        "not available yet.<br/><br/>The menus and the interface toolkit were designed and "
        "built by the Gala Crossing Native Port team. The program is built on SDL, Dawn "
        "(WebGPU), FreeType, Dear ImGui, SQLite, zlib, libpng, Zstandard, xxHash, fmt and "
        "JSON for Modern C++.<br/><br/>Requires game files from your own copy of Gala Crossing "
        "(USA). No game assets of the game's publisher are included.");
}

} // namespace jbx::ui
