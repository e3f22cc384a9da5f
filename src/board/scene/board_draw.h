// What the board's draws share: the GX state of a textured, vertex-coloured, alpha-blended
// draw, the orthographic screen pass and its end, and the pieces of each draw that tests
// check without a GPU.
#pragma once

#include "graphics/gx_front/gxmath.h"

#include <cstdint>

struct tqDiceBurst;
struct tqDiceWork;
struct tqEffWork;

// One TEV stage of texture x rasterised colour (map 0, coordinate 0), one colour channel
// from the material colour without lighting, alpha test >= 1, source alpha over inverse
// source alpha, no culling, depth test less-or-equal with writes.
void tq_draw_tex_modulate_state(void);
// An orthographic projection over x0..x1 by 0..480 (depth near..far) with the identity
// position matrix, viewport and scissor over the render width x 480 (481 rows of viewport).
void tq_draw_ortho_begin(float x0, float x1, float near, float far);
// The current camera's projection, viewport and scissor again, for the draws after.
void tq_draw_camera_restore(void);

// Spaces: the atlas tile of a type (-1 none); the marker's alpha and scale from the four
// players' positions (a player 100000 or more away on the summed axes is absent).
int32_t tq_masu_tile(int32_t type, int32_t partyGame, int32_t night);
void tq_masu_marker_look(int32_t fadeOff, const Vec3* players, const Vec3* space, uint8_t* alpha,
                         float* scale);
// The vertex format and TEV set-up of the quads of the space and glow draws.
void tq_masu_quad_state(void);

// The burst ring: the material alpha of a counter, and streak i's model matrix (without
// the view) for a block resting at `rest`.
uint8_t tq_dice_burst_alpha(uint8_t counter);
void tq_dice_burst_mtx(const tqDiceBurst* b, const Vec3* rest, uint8_t counter, Mtx34 out);
