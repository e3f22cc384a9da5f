// Math routines the game needs that the console's matrix library lacks.
#pragma once

#include "graphics/gx_front/gxmath.h"

extern "C" {
float math_fabsf(float v);
// Rotation about axis 'x', 'y' or 'z' (either case) from a given sine and cosine;
// any other character leaves m as it was.
void mtx_rotation_sincos(Mtx34 m, char axis, float sin, float cos);
// out = p × q (Hamilton product, p first); out may be p or q.
void quat_product(const Quat* p, const Quat* q, Quat* out);
// Rotation from q, also when q is not of unit length. A zero quaternion has no
// rotation: it gives the identity and is reported once.
void mtx_from_quat(Mtx34 m, const Quat* q);
void vec_set(Vec3* v, float x, float y, float z);
}
