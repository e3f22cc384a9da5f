// Camera 1 eased toward its goals by an object of its own, and the two global lights.
#include "src/REL/modhelper/modhelper.h"

#include "features/features.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/light.h"

namespace {
float ease(float cur, float goal) {
    return cur == goal ? goal : (14 * cur + goal) / 15;
}
void ease(Vec3& cur, const Vec3& goal) {
    cur.x = ease(cur.x, goal.x);
    cur.y = ease(cur.y, goal.y);
    cur.z = ease(cur.z, goal.z);
}
} // namespace

extern "C" {
void ModCameraInit(void) {
    MODHELPER& m = *ModHelperCur;
    Ky3DCameraCreate(1);
    jbx_ws_setup_camera(1, 30, 10, 10000, 1.2f, 480);
    Ky3DCameraPosSet(1, 0, 1860, 4080, 0, 1, 0, 0, 317, 0);
    m.eye = m.eyeGoal = Vec3{0, 1860, 4480};
    m.at = m.atGoal = Vec3{0, 317, 0};
    m.camObj = m.objMan ? omAddObj(m.objMan, 4096, 0, 0, -1, ModCameraObjFunc) : nullptr;
}

void ModCameraObjFunc(OMOBJECT*) {
    MODHELPER& m = *ModHelperCur;
    ease(m.eye, m.eyeGoal);
    ease(m.at, m.atGoal);
    Ky3DCameraPosSet(1, m.eye.x, m.eye.y, m.eye.z, 0, 1, 0, m.at.x, m.at.y, m.at.z);
}

void ModCameraKill(void) {
    Ky3DCameraKill(1);
}

void ModLightInit(void) {
    MODHELPER& m = *ModHelperCur;
    const uint8_t white[4] = {255, 255, 255, 255};
    const Vec3 pos[2] = {{0, 1, 1}, {-1, 1, -1}};
    Vec3 dir[2] = {{0, -1, -1}, {1, -1, -1}};
    for (int i = 0; i < 2; ++i) {
        m.light[i] = Ky3DGLightCreateV(&pos[i], &dir[i], white);
        if (m.light[i] < 0)
            continue;
        Ky3DGLightEnable(m.light[i]);
        Ky3DGLightStaticSet(m.light[i], 1);
    }
}

void ModLightKill(void) {
    MODHELPER& m = *ModHelperCur;
    for (int16_t& l : m.light) {
        if (l >= 0)
            Ky3DGLightKill(l);
        l = -1;
    }
}
}
