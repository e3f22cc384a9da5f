// The Save States tab (in game only): five numbered slots with their file's state, and the
// quick slot. Requests run at the next frame boundary; the window rebuilds the tab when
// one has finished.
#include "ui/screens/settings_rows.h"
#include "ui/screens/settings_tabs.h"
#include "ui/screens/settings_window.h"

#include "features/savestate/savestate.h"
#include "graphics/sdl3_adapter/sdl3_io.h"
#include "graphics/sdl3_adapter/sdl3_time.h"
#include "ui/toolkit/toasts.h"

#include <fmt/format.h>

namespace jbx::ui {
namespace {

constexpr int kSlots = 5;
constexpr int kSlotPathBytes = 520;

void toast(const char* title, const std::string& text) {
    jbx_ui_post_toast({"savestate", title, text, kToastDurationNs});
}

void save_slot(int slot) {
    char path[kSlotPathBytes];
    if (jbx_savestate_slot_path(slot, path, sizeof path) != 0) {
        toast("Save State", "Savestate path is too long.");
        return;
    }
    jbx_savestate_request_save_to(path);
}

void load_slot(int slot) {
    char path[kSlotPathBytes];
    if (jbx_savestate_slot_path(slot, path, sizeof path) != 0) {
        toast("Load State", "Savestate path is too long.");
        return;
    }
    const int code = jbx_savestate_probe(path);
    if (code == -3)
        toast("Load State",
              fmt::format("Slot {} is from another version and cannot be loaded.", slot));
    else if (code == -1)
        toast("Load State", fmt::format("Slot {} is empty.", slot));
    else
        jbx_savestate_request_load_from(path);
}

void describe(Pane& pane, const std::string& rml) {
    pane.clear();
    pane.add_rml(rml);
}

void slot_rows(Pane& list, Pane& detail, int slot) {
    const std::string status = slot_status(slot);
    list.add_heading(fmt::format("Slot {} \xE2\x80\x94 {}", slot, status));
    config_action(list, detail, "Save", [slot] { save_slot(slot); }, [slot](Pane& pane) {
        describe(pane, fmt::format("Save this moment to slot {}. Replaces the previous state in "
                                   "this slot, but does not change your memory-card saves. "
                                   "Saving may briefly pause the game.",
                                   slot));
    });
    std::string load = fmt::format(
        "Resume the moment saved in slot {}. Progress made since that state will be lost.", slot);
    if (status == "from another version")
        load += "<br/><br/>This state is from another version and cannot be loaded. Use your "
                "normal memory-card save instead.";
    else if (status == "empty")
        load += "<br/><br/>This slot is empty.";
    config_action(list, detail, "Load", [slot] { load_slot(slot); },
                  [load](Pane& pane) { describe(pane, load); });
}

} // namespace

std::string slot_status(int slot) {
    char path[kSlotPathBytes];
    if (jbx_savestate_slot_path(slot, path, sizeof path) != 0)
        return "invalid path";
    SDL_PathInfo info{};
    if (!SDL_GetPathInfo(path, &info) || info.type != SDL_PATHTYPE_FILE)
        return "empty";
    const int code = jbx_savestate_probe(path);
    if (code == -3)
        return "from another version";
    if (code != 0)
        return "cannot be read";
    SDL_DateTime dt{};
    if (SDL_TimeToDateTime(info.modify_time, &dt, true))
        return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", dt.year, dt.month, dt.day, dt.hour,
                           dt.minute);
    return "saved";
}

void build_savestates_tab(SettingsWindow& window, Rml::Element* content) {
    Pane& list = window.add_pane(content, Pane::Type::List);
    Pane& detail = window.add_pane(content, Pane::Type::Detail);
    list.add_heading("Before You Load");
    config_action(list, detail, "Trusted files only", nullptr, [](Pane& pane) {
        describe(pane, "Save states let you resume an exact moment. Load only states you created "
                       "or received from someone you fully trust: unsafe files can harm your "
                       "device. States may stop working after a game update. Keep using the "
                       "game's normal memory-card saves too.");
    });
    for (int slot = 1; slot <= kSlots; ++slot)
        slot_rows(list, detail, slot);
    list.add_heading("Quick Save");
    config_action(list, detail, "Quick Save (F5)", jbx_savestate_request_quick_save, [](Pane& pane) {
        pane.clear();
        pane.add_text("Save this moment to the quick-save slot, replacing its previous state.");
    });
    config_action(list, detail, "Quick Load (F8)", jbx_savestate_request_quick_load, [](Pane& pane) {
        pane.clear();
        pane.add_text("Resume your quick save. Progress made since that state will be lost.");
    });
}

} // namespace jbx::ui
