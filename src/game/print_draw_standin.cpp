// Stand-in for the debug print's GX drawing until the GX front end exists: the quads
// are laid out and dropped.
#include "src/game/print_draw.h"

extern "C" void print_draw_setup(void) {}
extern "C" void print_draw_quad(const KYPRINTQUAD*, void*) {}
