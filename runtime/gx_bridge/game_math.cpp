#include "runtime/gx_bridge/game_math.h"

#include <cmath>
#include <cstdio>

extern "C" {

float math_fabsf(float v) {
    return fabsf(v);
}

// The library's sine-cosine rotation has exactly these rows.
void mtx_rotation_sincos(Mtx34 m, char axis, float sin, float cos) {
    MTXRotTrig(m, axis, sin, cos);
}

void quat_product(const Quat* p, const Quat* q, Quat* out) {
    QUATMultiply(p, q, out);
}

void mtx_from_quat(Mtx34 m, const Quat* q) {
    if (q->x * q->x + q->y * q->y + q->z * q->z + q->w * q->w == 0.0f) {
        static bool reported;
        if (!reported) {
            reported = true;
            printf("[MATH] mtx_from_quat: zero quaternion, identity used\n");
            fflush(stdout);
        }
        MTXIdentity(m);
        return;
    }
    MTXQuat(m, q);
}

void vec_set(Vec3* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
}

} // extern "C"
