// The game-facing matrix and vector entry points: one stable set of names the game
// code binds to, each passing its arguments unchanged to the matrix library.
#pragma once

#include "graphics/gx_front/gxmath.h"

extern "C" {
void mtx_fwd_identity(Mtx34 m);
void mtx_fwd_copy(const Mtx34 src, Mtx34 dst);
// The output may be a or b.
void mtx_fwd_concat(const Mtx34 a, const Mtx34 b, Mtx34 ab);
// Return 0 when the matrix is singular, leaving the output as it was.
int mtx_fwd_inverse(const Mtx34 src, Mtx34 inv);
int mtx_fwd_inverse_transpose(const Mtx34 src, Mtx34 invX);
void mtx_fwd_reorder(const Mtx34 src, Mtx43 dst);
void mtx_fwd_translation(Mtx34 m, float x, float y, float z);
void mtx_fwd_scale(Mtx34 m, float x, float y, float z);
void mtx_fwd_rotation_axis_letter(Mtx34 m, char axis, float rad);
void mtx_fwd_rotation_axis_vector(Mtx34 m, const Vec3* axis, float rad);
void mtx_fwd_mult_point(const Mtx34 m, const Vec3* src, Vec3* dst);
void mtx_fwd_mult_point_array(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void mtx_fwd_mult_dir(const Mtx34 m, const Vec3* src, Vec3* dst);
void mtx_fwd_mult_dir_array(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void vec_fwd_add(const Vec3* a, const Vec3* b, Vec3* out);
void vec_fwd_sub(const Vec3* a, const Vec3* b, Vec3* out);
void vec_fwd_scale(const Vec3* src, Vec3* dst, float scale);
float vec_fwd_dot(const Vec3* a, const Vec3* b);
void vec_fwd_cross(const Vec3* a, const Vec3* b, Vec3* axb);
}
