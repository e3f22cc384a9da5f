// The UI's life: bring-up on the window (fonts, the texture provider, the overlay), the
// in-game frame with its notifications and lazily made screens, and teardown.
#include "ui/launcher.h"
#include "ui/screens/console_screen.h"
#include "ui/screens/overlay.h"
#include "ui/screens/settings_window.h"
#include "ui/toolkit/input_bridge.h"
#include "ui/toolkit/ui_lifecycle.h"
#include "ui/toolkit/toasts.h"
#include "ui/toolkit/ui_services.h"
#include "ui/toolkit/ui_stack.h"

#include "characters/minigame.h"
#include "features/features.h"
#include "features/savestate/savestate.h"
#include "features/stats/stats.h"
#include "graphics/rmlui/rmlui.h"
#include "runtime/config/config.h"
#include "runtime/disc/module_binding.h"
#include "ui/rml/core.h"

#include <cstdio>


namespace jbx::ui {
namespace {

bool g_up;
bool g_fonts_loaded;
bool g_settings_ready;
SettingsWindow* g_settings;
Console* g_console;
SDL_Window* g_window;
char g_title[96];

const config_launcher_hooks k_launcher_hooks = {jbx_launcher_resolve_content};

const char* const kFonts[] = {
    "fonts/AlegreyaSC-Regular.ttf", "fonts/AlegreyaSC-Bold.ttf",
    "fonts/MaterialSymbolsRounded-Regular.ttf", "fonts/Festiva-Monochromatic.otf",
    "fonts/Inter-Regular.ttf", "fonts/Inter-Bold.ttf",
};

bool load_stack() {
    if (g_fonts_loaded)
        return true;
    if (!prism::rmlui::is_initialized())
        return false;
    // A face that does not load leaves the text to the faces that did.
    for (const char* font : kFonts)
        Rml::LoadFontFace(jbx_ui_resource_path(font), false, Rml::Style::FontWeight::Auto, 0);
    g_fonts_loaded = true;
    return true;
}

void post(const char* kind, const char* title, const char* text) {
    jbx_ui_post_toast({kind, title, text, kToastDurationNs});
}

} // namespace

SDL_Window* jbx_ui_window() {
    return g_window;
}

} // namespace jbx::ui

using namespace jbx::ui;

extern "C" void jbx_ui_init(SDL_Window* window) {
    // The configuration asks the launcher about content and title art from here on.
    config_set_launcher_hooks(&k_launcher_hooks);
    if (launcher_inactive())
        return;
    g_window = window;
    config_apply_window();
    if (window) {
        snprintf(g_title, sizeof g_title, "Gala Crossing \xE2\x80\x94 Native Port %s",
                 build_version());
        SDL_SetWindowTitle(window, g_title);
    }
    jbx_register_texture_provider();
    if (!load_stack()) {
        printf("[LAUNCHER] RmlUi UI stack unavailable (context/fonts) -- menu will be skipped\n");
        fflush(stdout);
        g_up = false;
        return;
    }
    g_up = true;
    jbx_ui_push_document(std::make_unique<Overlay>(), true, true);
}

extern "C" void jbx_ui_shutdown(void) {
    jbx_ao_report();
    if (!g_up)
        return;
    g_settings = nullptr;
    jbx_stat_overlay_enable(0);
    g_console = nullptr;
    jbx_ui_destroy_stacks();
    g_fonts_loaded = false;
    g_up = false;
}

namespace jbx::ui {

bool jbx_ui_up() {
    return g_up && !launcher_inactive();
}

void jbx_ui_destroy_stacks() {
    jbx_ui_clear_stacks();
    jbx_ui_forget_gamepads();
    jbx_ui_reset_input_state();
    jbx_ui_release_input_capture();
    g_fonts_loaded = false;
}

} // namespace jbx::ui

extern "C" void jbx_ui_game_frame(void) {
    if (!jbx_ui_up())
        return;
    if (!g_settings) {
        g_settings = jbx_ui_push(std::make_unique<SettingsWindow>(false, 0, true), false);
        g_settings_ready = true;
    }
    if (!g_console) {
        g_console = jbx_ui_push(std::make_unique<Console>(), false);
        jbx_stat_overlay_enable(1);
    }
    int was_save = 0, code = 0;
    if (jbx_savestate_take_result(&was_save, &code))
        jbx_ui_post_toast(savestate_toast(was_save != 0, code));
    if (jbx_minigame_skipped_take())
        post("minigame", "Minigame Skipped",
             "Minigames are not available yet. The board continues without minigame coin awards.");
    if (mgstub_skipped_take())
        post("unavailable", "Not Available Yet",
             "This minigame or mode is not available yet. Returning to a supported screen.");
    jbx_ui_frame();
}

extern "C" void jbx_ui_toggle_settings(void) {
    if (!jbx_ui_up() || !g_settings)
        return;
    if (g_settings->is_visible())
        g_settings->hide(false);
    else
        g_settings->show();
}

extern "C" bool jbx_ui_take_settings_ready(void) {
    const bool ready = g_settings_ready;
    g_settings_ready = false;
    return ready;
}

extern "C" bool jbx_ui_any_document_visible(void) {
    return jbx_ui_up() && jbx_ui_stack_any_visible();
}

extern "C" void jbx_ui_controller_event(const SDL3_Event* event) {
    if (event && jbx_ui_up())
        jbx_ui_handle_sdl_event(event);
}
