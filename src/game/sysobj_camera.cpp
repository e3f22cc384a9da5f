// The orbit cameras: a rotation, a centre and a zoom turned into a camera's eye, up
// vector and target.
#include "src/game/sysobj.h"

#include "src/game/scene.h"

#include <cmath>

extern "C" {
float CRot[3];
float Center[3];
float CZoom;
float CRotM[OM_CAMERA_MAX][3];
float CenterM[OM_CAMERA_MAX][3];
float CZoomM[OM_CAMERA_MAX];
}

namespace {
constexpr double kPi = 3.141592653589793;
float radians(float deg) {
    return static_cast<float>(deg * kPi / 180.0);
}
} // namespace

extern "C" void omCameraViewPoint(const float rot[3], const float center[3], float zoom, Vec3* eye,
                                  Vec3* up, Vec3* target) {
    float rx = radians(rot[0]), ry = radians(rot[1]), rz = radians(rot[2]);
    *target = {center[0], center[1], center[2]};
    *eye = {center[0] + zoom * (sinf(ry) * cosf(rx)), center[1] + zoom * -sinf(rx),
            center[2] + zoom * (cosf(ry) * cosf(rx))};
    Vec3 up0 = {sinf(rx) * sinf(ry), cosf(rx), sinf(rx) * cosf(ry)};
    Vec3 axis;
    VECSubtract(eye, target, &axis);
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f)
        axis.z = 1.0f;
    VECNormalize(&axis, &axis);
    // The game's own axis-angle matrix; the library's rotation rounds differently.
    const float x = axis.x, y = axis.y, z = axis.z;
    const float k = cosf(rz), s = sinf(rz), t = 1.0f - k;
    const float m[3][3] = {
        {x * x + (1.0f - x * x) * k, x * y * t - z * s, x * z * t + y * s},
        {x * y * t + z * s, y * y + (1.0f - y * y) * k, y * z * t - x * s},
        {x * z * t - y * s, y * z * t + x * s, z * z + (1.0f - z * z) * k},
    };
    float v[3];
    for (int r = 0; r < 3; ++r)
        v[r] = m[r][0] * up0.x + m[r][1] * up0.y + m[r][2] * up0.z;
    *up = {v[0], v[1], v[2]};
    VECNormalize(up, up);
}

extern "C" void omCameraViewCalc(void) {
    Vec3 eye, up, target;
    omCameraViewPoint(CRot, Center, CZoom, &eye, &up, &target);
    Ky3DCameraPosSet(1, eye.x, eye.y, eye.z, up.x, up.y, up.z, target.x, target.y, target.z);
}

extern "C" void omCameraViewObjFunc(OMOBJECT* object) {
    int32_t n = object->work[0];
    for (int32_t i = 0; i < n && i < OM_CAMERA_MAX; ++i) {
        Vec3 eye, up, target;
        omCameraViewPoint(CRotM[i], CenterM[i], CZoomM[i], &eye, &up, &target);
        Ky3DCameraPosSetV(static_cast<uint16_t>(1u << i), &eye, &up, &target);
    }
}

extern "C" void omCameraViewSet(uint32_t cameras, const OMCAMERAVIEW* view) {
    for (int32_t i = 0; i < OM_CAMERA_MAX; ++i) {
        if (!(cameras & (1u << i)))
            continue;
        for (int k = 0; k < 3; ++k) {
            CRotM[i][k] = view->rot[k];
            CenterM[i][k] = view->center[k];
        }
        CZoomM[i] = view->zoom;
    }
}
