// The free camera's flight: at the start of each scene pass it takes the game camera's
// view once, turns and moves by the pending input and writes position, up and target to
// camera 0, keeping the game's last camera to hand back when switched off.
#include "features/freecam/freecam.h"

#include "features/features.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/scene_state.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRadPerDeg = 0.017453292f;
constexpr float kPitchMax = 89.0f;
constexpr float kTargetDistance = 1000.0f;

struct pending_input {
    float yaw, pitch, strafe, up, forward, dolly;
};

struct freecam_state {
    bool active, saved, oriented;
    Vec3 saved_pos, saved_up, saved_target;
    Vec3 pos;
    float yaw, pitch;
    pending_input pending;
};
freecam_state g;

bool camera0_exists() {
    return Ky3DCamera[0].fov != -1.0f;
}

} // namespace

extern "C" void jbx_freecam_set_enabled(int on) {
    if (!on && g.active && g.saved && camera0_exists())
        Ky3DCameraPosSetV(1, &g.saved_pos, &g.saved_up, &g.saved_target);
    g.active = on != 0;
    if (g.active)
        return;
    g.oriented = false;
    g.saved = false;
    g.pending = {};
}

extern "C" int jbx_freecam_is_active(void) {
    return g.active ? 1 : 0;
}

extern "C" void jbx_freecam_add_input(float yaw, float pitch, float strafe, float up,
                                      float forward, float dolly) {
    g.pending.yaw += yaw;
    g.pending.pitch += pitch;
    g.pending.strafe += strafe;
    g.pending.up += up;
    g.pending.forward += forward;
    g.pending.dolly += dolly;
}

extern "C" void jbx_freecam_apply(void) {
    if (!g.active || !camera0_exists())
        return;
    Ky3DCameraPosGet(1, &g.saved_pos, &g.saved_up, &g.saved_target);
    g.saved = true;
    if (!g.oriented) {
        g.pos = g.saved_pos;
        const float dx = g.saved_target.x - g.pos.x, dy = g.saved_target.y - g.pos.y,
                    dz = g.saved_target.z - g.pos.z;
        g.yaw = std::atan2(dx, dz) / kRadPerDeg;
        g.pitch = std::atan2(dy, std::sqrt(dx * dx + dz * dz)) / kRadPerDeg;
        g.oriented = true;
    }
    g.yaw += g.pending.yaw;
    g.pitch = std::clamp(g.pitch + g.pending.pitch, -kPitchMax, kPitchMax);
    const float sy = std::sin(g.yaw * kRadPerDeg), cy = std::cos(g.yaw * kRadPerDeg);
    const float sp = std::sin(g.pitch * kRadPerDeg), cp = std::cos(g.pitch * kRadPerDeg);
    const Vec3 forward{cp * sy, sp, cp * cy};
    const Vec3 right{-cy, 0.0f, sy};
    const float along = g.pending.forward + g.pending.dolly;
    g.pos.x += forward.x * along + right.x * g.pending.strafe;
    g.pos.y += forward.y * along + g.pending.up;
    g.pos.z += forward.z * along + right.z * g.pending.strafe;
    g.pending = {};

    Vec3 up{-sy * sp, cp, -cy * sp};
    const float len = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (len < 1e-6f) {
        up = {0.0f, 1.0f, 0.0f};
    } else {
        up = {up.x / len, up.y / len, up.z / len};
        if (up.y < 0.0f)
            up = {-up.x, -up.y, -up.z};
    }
    const Vec3 target{g.pos.x + forward.x * kTargetDistance, g.pos.y + forward.y * kTargetDistance,
                      g.pos.z + forward.z * kTargetDistance};
    Ky3DCameraPosSetV(1, &g.pos, &up, &target);
}

extern "C" jbx_freecam_view jbx_freecam_view_get(void) {
    return {g.pos.x, g.pos.y, g.pos.z, g.yaw, g.pitch};
}
