// Where the debug print's quads are drawn.
#pragma once

#include "src/game/print.h"

extern "C" {
// The draw set-up: 2D projection, font texture, vertex formats.
void print_draw_setup(void);
void print_draw_quad(const KYPRINTQUAD* quad, void* user);
}
