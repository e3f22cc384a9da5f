// The camera pan across the map: both ends carried to the ground along the camera's view,
// the camera brought over the start, then its focus walked along the ground line one
// step a frame, held on the terrain by the ray test or the outline.
#include "src/board/events/mapview_internal.h"

#include "runtime/memory/process.h"
#include "src/board/scene/camera.h"

#include <cmath>

namespace {
constexpr double kDeg = M_PI / 180.0;

Vec3 to_ground(const Vec3* p, double tanX, double sinY, double cosY) {
    // A level camera sees no ground below the points: they stay where they are.
    if (tanX == 0.0)
        return {p->x, 0.0f, p->z};
    return {static_cast<float>(p->x + p->y / tanX * sinY), 0.0f,
            static_cast<float>(p->z + p->y / tanX * cosY)};
}

void focus_of(const Vec3& ground, const Vec3& dir, Vec3* focus) {
    tq_mapview_focus(&ground, &dir, nullptr, focus);
}
} // namespace

extern "C" void tqMapViewPan(const Vec3* from, const Vec3* to, int16_t frames) {
    float rot[3];
    tqCameraRotGet(rot);
    const double rx = rot[0] * kDeg, ry = rot[1] * kDeg;
    const double tanX = std::tan(rx), sinY = std::sin(ry), cosY = std::cos(ry);
    const Vec3 a = to_ground(from, tanX, sinY, cosY), b = to_ground(to, tanX, sinY, cosY);
    const Vec3 dir = {static_cast<float>(std::cos(rx) * sinY * 100.0),
                      static_cast<float>(-std::sin(rx) * 100.0),
                      static_cast<float>(std::cos(rx) * cosY * 100.0)};
    // No terrain: the camera looks at the ground points themselves.
    Vec3 focus = a;
    focus_of(a, dir, &focus);
    const Vec3 r = {rot[0], rot[1], rot[2]};
    tqCameraMoveTo(&focus, &r, nullptr, 1500.0f, -1.0f, 24);
    tqCameraMoveWait();
    // Negative frames mean 120; none at all would divide by zero, so it takes one.
    const int32_t n = frames < 0 ? 120 : frames == 0 ? 1 : frames;
    for (int32_t i = 0; i <= n; ++i) {
        const float fi = static_cast<float>(i), fn = static_cast<float>(n);
        const Vec3 g = {a.x + (b.x - a.x) * fi / fn, 0.0f, a.z + (b.z - a.z) * fi / fn};
        focus = g;
        focus_of(g, dir, &focus);
        tqCameraFocusPointSet(&focus);
        KyPrcYield();
    }
}
