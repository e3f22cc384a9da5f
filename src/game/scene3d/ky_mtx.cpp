// The engine's matrix helpers over the game's matrix forwards, in single precision.
#include "src/game/scene3d/ky_mtx.h"

#include "runtime/gx_bridge/mtx_forwarders.h"

namespace {
// The single-precision value nearest pi / 180.
constexpr float kDegToRad = static_cast<float>(3.14159265358979323846 / 180.0);

// Zero means exactly zero: a NaN angle or scale counts as non-zero.
bool nonzero(float v) {
    return v != 0.0f;
}

// m = R(axis, degrees) x m.
void rot_left(Mtx34 m, char axis, float degrees) {
    Mtx34 r;
    mtx_fwd_rotation_axis_letter(r, axis, degrees * kDegToRad);
    mtx_fwd_concat(r, m, m);
}
} // namespace

extern "C" {
void KyMtxTransAdd(Mtx34 m, float x, float y, float z) {
    if (!nonzero(x) && !nonzero(y) && !nonzero(z))
        return;
    m[0][3] += x;
    m[1][3] += y;
    m[2][3] += z;
}

void KyMtxRotXYZ(Mtx34 out, float x, float y, float z) {
    if (nonzero(x))
        mtx_fwd_rotation_axis_letter(out, 'x', x * kDegToRad);
    else
        mtx_fwd_identity(out);
    if (nonzero(y))
        rot_left(out, 'y', y);
    if (nonzero(z))
        rot_left(out, 'z', z);
}

void KyMtxRotApply(Mtx34 m, float x, float y, float z) {
    if (nonzero(x))
        rot_left(m, 'x', x);
    if (nonzero(y))
        rot_left(m, 'y', y);
    if (nonzero(z))
        rot_left(m, 'z', z);
}

void KyMtxScaleApply(Mtx34 m, float x, float y, float z) {
    const float s[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[row][col] *= s[col];
}

int16_t KyMtxNormalGet(const Mtx34 m, Mtx34 out) {
    // Expansion along the first column.
    float d = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) +
              m[1][0] * (m[2][1] * m[0][2] - m[0][1] * m[2][2]) +
              m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
    if (d == 0.0f)
        return 0;
    float inv = 1.0f / d;
    // Cofactors, transposed: the inverse of the 3x3.
    float r00 = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    float r01 = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    float r02 = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    float r10 = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    float r11 = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    float r12 = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    float r20 = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    float r21 = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    float r22 = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    out[0][0] = r00, out[0][1] = r01, out[0][2] = r02, out[0][3] = 0.0f;
    out[1][0] = r10, out[1][1] = r11, out[1][2] = r12, out[1][3] = 0.0f;
    out[2][0] = r20, out[2][1] = r21, out[2][2] = r22, out[2][3] = 0.0f;
    return 1;
}
}
