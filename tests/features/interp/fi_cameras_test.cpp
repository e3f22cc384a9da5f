// Camera continuity between the last two sealed ticks.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"

#include <cmath>

namespace {

class FiCameras : public FiFixture {};

TEST_F(FiCameras, AJumpATurnOrAZoomIsACut) {
    struct Case {
        const char* name;
        Vec3 pos, target, up;
        float fov;
        int continuous;
    };
    const float c10 = std::cos(10.5f * 3.14159265f / 180), s10 = std::sin(10.5f * 3.14159265f / 180);
    const Case cases[] = {
        {"standing still", {0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 45, 1},
        {"a small move", {49, 0, 0}, {49, 0, -10}, {0, 1, 0}, 45, 1},
        {"a move of 50", {50, 0, 0}, {0, 0, -10}, {0, 1, 0}, 45, 0},
        {"the target moves 50", {0, 0, 0}, {0, 50, -10}, {0, 1, 0}, 45, 0},
        {"the up vector turns past 10 degrees", {0, 0, 0}, {0, 0, -10}, {s10, c10, 0}, 45, 0},
        {"no up vector", {0, 0, 0}, {0, 0, -10}, {0, 0, 0}, 45, 0},
        {"the fov changes by 5", {0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 50, 0},
        {"the fov changes by less", {0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 49.5f, 1},
        {"the camera is gone", {0, 0, 0}, {0, 0, -10}, {0, 1, 0}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ky3DCamera[0].pos = Vec3{0, 0, 0};
        Ky3DCamera[0].target = Vec3{0, 0, -10};
        Ky3DCamera[0].up = Vec3{0, 1, 0};
        Ky3DCamera[0].fov = 45;
        jbx_fi_snapshot_cameras();
        Ky3DCamera[0].pos = c.pos;
        Ky3DCamera[0].target = c.target;
        Ky3DCamera[0].up = c.up;
        Ky3DCamera[0].fov = c.fov;
        jbx_fi_snapshot_cameras();
        EXPECT_EQ(jbx_fi_camera_continuous(0), c.continuous);
    }
    EXPECT_EQ(jbx_fi_camera_continuous(16), 0);
    EXPECT_EQ(jbx_fi_camera_continuous(1), 0); // never existed
    jbx_fi_reset_identity();
    EXPECT_EQ(jbx_fi_camera_continuous(0), 0);
}

} // namespace
