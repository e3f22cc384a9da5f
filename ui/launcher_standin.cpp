// Stand-in for the launcher menu until it is built: the menu answers Quit (unless a
// test chose Play).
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
