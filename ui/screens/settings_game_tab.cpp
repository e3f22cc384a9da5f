// The Game tab: choosing the game content (launcher only) and opening the saves folder,
// with the minigame notice shown until a row is described.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "graphics/sdl3_adapter/sdl3_misc.h"
#include "runtime/config/config.h"
#include "ui/content/content_setup.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_stack.h"

#include <memory>

namespace jbx::ui {
namespace {

bool url_unreserved(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
           b == '-' || b == '.' || b == '_' || b == '~' || b == '/';
}

void open_save_folder() {
    char url[kSavesUrlBytes];
    const char* path = saves_dir_path();
    if (!saves_folder_url(path ? path : "", url, sizeof url))
        return;
    if (!SDL_OpenURL(url))
        jbx_ui_post_toast({"save-folder", "Could Not Open Folder",
                           "Your saves are safe. Open the saves folder beside the game manually.",
                           kToastDurationNs});
}

} // namespace

bool saves_folder_url(const char* path, char* out, size_t capacity) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    if (path[0] != '/' && path[0] != '\\')
        url += '/';
    for (const char* p = path; *p; ++p) {
        const unsigned char b = *p == '\\' ? '/' : static_cast<unsigned char>(*p);
        if (url_unreserved(b)) {
            url += static_cast<char>(b);
        } else {
            url += '%';
            url += kHex[b >> 4];
            url += kHex[b & 15];
        }
    }
    if (url.size() + 1 > capacity)
        return false;
    url.copy(out, url.size());
    out[url.size()] = '\0';
    return true;
}

void build_game_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    const bool in_game = window.in_game();
    list.add_heading("Game Files");
    Button& select = config_action(
        list, detail, "Select Game...",
        [&window, in_game] {
            if (in_game)
                return;
            jbx_ui_push(std::make_unique<ContentSetup>(), true);
            window.hide(false);
        },
        [in_game](Pane& pane) {
            pane.clear();
            pane.add_text("Choose your Gala Crossing (USA) disc image or extracted game folder. "
                          "Your memory-card saves are kept separately.");
            if (in_game)
                pane.add_rml("<br/>Close the game and use Select Game on the launch screen to "
                             "change the game files.");
        });
    if (in_game)
        select.set_disabled(true);
    list.add_heading("Save Data");
    config_action(list, detail, "Open Save Folder", open_save_folder, [](Pane& pane) {
        pane.clear();
        pane.add_text("Open your memory-card saves to back them up. These saves keep your "
                      "progress between game updates; save states may not.");
    });
    detail.add_text("Minigames are not available yet. End-of-turn minigames are skipped without "
                    "awarding coins, so you can keep playing the board.");
}

} // namespace jbx::ui
