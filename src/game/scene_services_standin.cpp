// Stand-in for the 3D scene engine's matrix helpers until the engine's own are built.
#include "src/game/scene.h"

#include <cmath>

extern "C" {
void KyMtxTransAdd(Mtx34 m, float x, float y, float z) {
    if (x == 0.0f && y == 0.0f && z == 0.0f)
        return;
    m[0][3] += x;
    m[1][3] += y;
    m[2][3] += z;
}
void KyMtxRotXYZ(Mtx34 out, float x, float y, float z) {
    constexpr float kRad = static_cast<float>(M_PI) / 180.0f;
    PSMTXIdentity(out);
    Mtx34 r;
    // out = Rz x Ry x Rx: each rotation is applied on the left of the ones before it.
    if (x != 0.0f) {
        PSMTXRotRad(r, 'x', x * kRad);
        PSMTXConcat(r, out, out);
    }
    if (y != 0.0f) {
        PSMTXRotRad(r, 'y', y * kRad);
        PSMTXConcat(r, out, out);
    }
    if (z != 0.0f) {
        PSMTXRotRad(r, 'z', z * kRad);
        PSMTXConcat(r, out, out);
    }
}
void KyMtxScaleApply(Mtx34 m, float x, float y, float z) {
    const float s[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[row][col] *= s[col];
}
}
