// The program's entry: SDL splits the command line and calls jbx_main.
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/boot/boot.h"

int main(int, char**) { return SDL_RunApp(0, nullptr, jbx_main, nullptr); }
