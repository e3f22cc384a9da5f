// Stand-in for the launcher menu and the title art until they are built: the menu
// answers Quit (unless a test chose Play), there is no title art and no picture is
// served under "jbxtex".
#include "ui/launcher_standin.h"
#include "ui/launcher.h"

#include <cstdio>

namespace {
int g_menu_answer = 1;
} // namespace

extern "C" int run_launcher_menu(SDL_Window*) {
    printf("[LAUNCHER] launcher menu stand-in: answering %s\n", g_menu_answer ? "Quit" : "Play");
    fflush(stdout);
    return g_menu_answer;
}

extern "C" void launcher_standin_menu_answer(int quit) {
    g_menu_answer = quit;
}

extern "C" bool jbx_launcher_decode_title_art(void) {
    return false;
}

extern "C" bool jbx_register_texture_provider(void) {
    return false;
}
