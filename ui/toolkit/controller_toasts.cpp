// Notices of gamepads coming and going, with connection and battery icons; then every
// event goes on to the input bridge.
#include "ui/toolkit/input_bridge.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_lifecycle.h"
#include "ui/toolkit/ui_services.h"

#include "graphics/rmlui/rmlui.h"
#include "graphics/sdl3_adapter/sdl3_input.h"

#include <fmt/format.h>
#include <set>

namespace jbx::ui {
namespace {

std::set<SDL_JoystickID> g_connected;

const char* battery_icon(SDL_PowerState state, int percent) {
    if (state == SDL_POWERSTATE_NO_BATTERY)
        return "e1a6";
    if (state == static_cast<SDL_PowerState>(SDL_POWERSTATE_ERROR))
        return "f7ea";
    if (state == SDL_POWERSTATE_CHARGED || percent == 100)
        return "e1a4";
    static const int kSteps[] = {90, 80, 60, 50, 30, 20};
    static const char* const kCharging[] = {"f0a7", "f0a6", "f0a5", "f0a4", "f0a3", "f0a2", "e1a3"};
    static const char* const kBattery[] = {"ebd2", "ebd4", "ebe2", "ebdd", "ebe0", "ebd9", "e19c"};
    const char* const* codes = state == SDL_POWERSTATE_CHARGING ? kCharging : kBattery;
    int i = 0;
    while (i < 6 && percent < kSteps[i])
        ++i;
    return codes[i];
}

void gamepad_added(SDL_JoystickID id) {
    SDL_Gamepad* pad = SDL_GetGamepadFromID(id);
    if (!pad || !SDL_GamepadConnected(pad))
        return;
    const char* name = SDL_GetGamepadName(pad);
    // The name is the device's own text: shown as typed, never as markup.
    std::string text = fmt::format("<span>{}</span>", escape_rml_text(name ? name : "[Unknown]"));
    std::string title = "Controller connected";
    const SDL_JoystickConnectionState connection = SDL_GetGamepadConnectionState(pad);
    const char* icon = connection == SDL_JOYSTICK_CONNECTION_WIRELESS ? "e1a7"
                       : connection == SDL_JOYSTICK_CONNECTION_WIRED  ? "e1e0"
                                                                      : nullptr;
    if (icon)
        title = fmt::format("<row><span>{}</span> <icon class=\"connection\">&#x{};</icon></row>",
                            title, icon);
    int percent = -1;
    const SDL_PowerState power = SDL_GetGamepadPowerInfo(pad, &percent);
    if (power != SDL_POWERSTATE_UNKNOWN) {
        text = fmt::format("<row>{}</row><row class=\"muted\"><icon class=\"battery\">&#x{};</icon>",
                           text, battery_icon(power, percent));
        if (percent >= 0)
            text = fmt::format("{}&nbsp;<span>{}%</span>", text, percent);
        text += "</row>";
    }
    jbx_ui_post_toast({"controller", std::move(title), std::move(text), kToastDurationNs});
    g_connected.insert(id);
}

void gamepad_removed(SDL_JoystickID id) {
    if (!g_connected.count(id))
        return;
    const char* name = SDL_GetGamepadNameForID(id);
    jbx_ui_post_toast({"controller", "Controller disconnected",
                       escape_rml_text(name ? name : "[Unknown]"), kToastDurationNs});
    g_connected.erase(id);
}

} // namespace

void jbx_ui_forget_gamepads() {
    g_connected.clear();
}

void jbx_ui_handle_sdl_event(const SDL3_Event* event) {
    if (!prism::rmlui::is_initialized() || !event)
        return;
    if (event->type == SDL3_EVENT_GAMEPAD_ADDED)
        gamepad_added(event->gdevice.which);
    else if (event->type == SDL3_EVENT_GAMEPAD_REMOVED)
        gamepad_removed(event->gdevice.which);
    translate_sdl_event_for_ui(event);
}

} // namespace jbx::ui
