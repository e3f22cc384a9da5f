// Projection matrices and the texture projections of lights.
//
// Each reciprocal is formed once and multiplied in; 2n is n + n and 2/(r−l) the
// reciprocal added to itself, as the console forms them.
#include "graphics/gx_front/gxmath.h"

#include <cmath>
#include <cstring>

namespace {
// Half the vertical field of view, from degrees, and its cotangent.
float half_fov_cot(float fovY) {
    const float angle = fovY * 0.5f * 0.017453292f;
    return 1.0f / tanf(angle);
}
} // namespace

extern "C" {

void MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    memset(m, 0, sizeof(Mtx44));
    float k = 1.0f / (r - l);
    m[0][0] = (n + n) * k;
    m[0][2] = (r + l) * k;
    k = 1.0f / (t - b);
    m[1][1] = (n + n) * k;
    m[1][2] = (t + b) * k;
    k = 1.0f / (f - n);
    m[2][2] = -n * k;
    m[2][3] = f * -n * k;
    m[3][2] = -1.0f;
}

void MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f) {
    memset(m, 0, sizeof(Mtx44));
    const float cot = half_fov_cot(fovY);
    m[0][0] = cot / aspect;
    m[1][1] = cot;
    const float k = 1.0f / (f - n);
    m[2][2] = -n * k;
    m[2][3] = f * -n * k;
    m[3][2] = -1.0f;
}

void MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f) {
    memset(m, 0, sizeof(Mtx44));
    float k = 1.0f / (r - l);
    m[0][0] = k + k;
    m[0][3] = -((r + l) * k);
    k = 1.0f / (t - b);
    m[1][1] = k + k;
    m[1][3] = -((t + b) * k);
    k = 1.0f / (f - n);
    m[2][2] = -k;
    m[2][3] = -(f * k);
    m[3][3] = 1.0f;
}

void MTXLightFrustum(Mtx34 m, float t, float b, float l, float r, float n, float scaleS,
                     float scaleT, float transS, float transT) {
    memset(m, 0, sizeof(Mtx34));
    float k = 1.0f / (r - l);
    m[0][0] = (n + n) * k * scaleS;
    m[0][2] = (r + l) * k * scaleS - transS;
    k = 1.0f / (t - b);
    m[1][1] = (n + n) * k * scaleT;
    m[1][2] = (t + b) * k * scaleT - transT;
    m[2][2] = -1.0f;
}

void MTXLightPerspective(Mtx34 m, float fovY, float aspect, float scaleS, float scaleT,
                         float transS, float transT) {
    memset(m, 0, sizeof(Mtx34));
    const float cot = half_fov_cot(fovY);
    m[0][0] = cot / aspect * scaleS;
    m[0][2] = -transS;
    m[1][1] = cot * scaleT;
    m[1][2] = -transT;
    m[2][2] = -1.0f;
}

void MTXLightOrtho(Mtx34 m, float t, float b, float l, float r, float scaleS, float scaleT,
                   float transS, float transT) {
    memset(m, 0, sizeof(Mtx34));
    float k = 1.0f / (r - l);
    m[0][0] = (k + k) * scaleS;
    m[0][3] = transS - (r + l) * k * scaleS;
    k = 1.0f / (t - b);
    m[1][1] = (k + k) * scaleT;
    m[1][3] = transT - (t + b) * k * scaleT;
    m[2][3] = 1.0f;
}

} // extern "C"
