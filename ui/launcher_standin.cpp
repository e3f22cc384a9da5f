// Stand-in for the launcher and the in-game user interface until they are built:
// content is always found, the menu answers Quit (unless a test chose Play) and the
// in-game interface draws nothing.
#include "ui/launcher_standin.h"
#include "ui/launcher.h"

#include <cstdio>

namespace {
int g_menu_answer = 1;
}

extern "C" void jbx_ui_init(SDL_Window*) {}
extern "C" void jbx_ui_shutdown(void) {}
extern "C" int jbx_launcher_has_content(void) {
    return 1;
}

extern "C" int run_launcher_menu(SDL_Window*) {
    printf("[LAUNCHER] launcher menu stand-in: answering %s\n", g_menu_answer ? "Quit" : "Play");
    fflush(stdout);
    return g_menu_answer;
}

extern "C" void jbx_launcher_apply_content_root(void) {}
extern "C" void jbx_ui_game_frame(void) {}
extern "C" void jbx_ui_toggle_settings(void) {}
extern "C" void jbx_ui_controller_event(const SDL3_Event*) {}

extern "C" void launcher_standin_menu_answer(int quit) {
    g_menu_answer = quit;
}
