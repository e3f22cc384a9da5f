// Camera continuity between the last two sealed ticks: a camera that jumped, turned or
// zoomed too far between them is a cut, and its objects are drawn where the tick left them.
#include "features/interp/fi_state.h"

#include "src/game/scene3d/scene_state.h"

#include <cmath>

// The camera table lives in the program image; a program without the scene engine has none.
#pragma weak Ky3DCamera

namespace {

struct jbx_fi_camera_snapshot {
    bool valid;
    float pos[3], target[3], up[3];
    float fov;
};

struct camera_state {
    jbx_fi_camera_snapshot current[JBX_FI_CAMERAS], previous[JBX_FI_CAMERAS];
    bool current_valid, previous_valid;
    uint8_t continuity[JBX_FI_CAMERAS]; // 0 unknown, 1 cut, 2 continuous
};
camera_state g_cam;

double distance2(const float a[3], const float b[3]) {
    double s = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        s += d * d;
    }
    return s;
}

double dot(const float a[3], const float b[3]) {
    return static_cast<double>(a[0]) * b[0] + static_cast<double>(a[1]) * b[1] +
           static_cast<double>(a[2]) * b[2];
}

bool continuous(const jbx_fi_camera_snapshot& a, const jbx_fi_camera_snapshot& b) {
    if (!a.valid || !b.valid)
        return false;
    if (!(distance2(a.pos, b.pos) < 2500.0) || !(distance2(a.target, b.target) < 2500.0))
        return false;
    const double la = dot(a.up, a.up), lb = dot(b.up, b.up);
    if (!(la > 1e-12) || !(lb > 1e-12))
        return false;
    const double cosine = dot(a.up, b.up) / std::sqrt(la * lb);
    if (!std::isfinite(cosine) || !(cosine > 0.9848077))
        return false;
    return std::fabs(static_cast<double>(a.fov) - b.fov) < 5.0;
}

} // namespace

extern "C" void jbx_fi_snapshot_cameras(void) {
    for (int i = 0; i < JBX_FI_CAMERAS; ++i)
        g_cam.previous[i] = g_cam.current[i];
    g_cam.previous_valid = g_cam.current_valid;
    g_cam.current_valid = &Ky3DCamera != nullptr;
    for (int i = 0; i < JBX_FI_CAMERAS; ++i) {
        jbx_fi_camera_snapshot& s = g_cam.current[i];
        s = {};
        if (!g_cam.current_valid || Ky3DCamera[i].fov == -1.0f)
            continue;
        const KY3DCAMERA& c = Ky3DCamera[i];
        s.valid = true;
        s.pos[0] = c.pos.x, s.pos[1] = c.pos.y, s.pos[2] = c.pos.z;
        s.target[0] = c.target.x, s.target[1] = c.target.y, s.target[2] = c.target.z;
        s.up[0] = c.up.x, s.up[1] = c.up.y, s.up[2] = c.up.z;
        s.fov = c.fov;
    }
    for (uint8_t& c : g_cam.continuity)
        c = 0;
}

void jbx_fi_forget_cameras(void) {
    g_cam = camera_state{};
}

extern "C" int jbx_fi_camera_continuous(int32_t camera) {
    if (camera < 0 || camera >= JBX_FI_CAMERAS)
        return 0;
    uint8_t& c = g_cam.continuity[camera];
    if (c == 0)
        c = g_cam.current_valid && g_cam.previous_valid &&
                    continuous(g_cam.previous[camera], g_cam.current[camera])
                ? 2
                : 1;
    return c == 2;
}
