// Camera paths, screen projection and the angles read out of a matrix.
#include "tests/scene3d/motion_fixture.h"

#include "runtime/gx_bridge/mtx_forwarders.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/memory/process.h"

#include <cmath>

using namespace jbx::contentpack;

namespace {
using MotionCamera = MotionScene;

void camera_at(float z, float fov) {
    Ky3DCameraPerspectiveSet(1, fov, 1, 1000, 1.2f);
    Ky3DCameraPosSet(1, 0, 0, z, 0, 1, 0, 0, 0, 0);
}

TEST_F(MotionCamera, ProjectionOntoTheScreenAndBack) {
    camera_at(100, 45);
    Vec3 p = {0, 10, 0}, out;
    Ky3DProjectToScreen(&p, 1, &out);
    EXPECT_NEAR(out.x, 288.0f, 0.01);
    EXPECT_NEAR(out.y, 182.06f, 0.01);
    EXPECT_EQ(out.z, 0.0f);
    p = {10, 0, 0};
    Ky3DProjectToScreen(&p, 1, &out);
    EXPECT_NEAR(out.x, 288 + 288 * 10 / (1.2 * 100 * std::tan(M_PI / 8)), 0.01);
    Vec3 s = {288, 240, 100}, w;
    EXPECT_EQ(Ky3DProjectToWorld(&s, 1, &w), 1);
    EXPECT_NEAR(w.x, 0, 1e-3);
    EXPECT_NEAR(w.y, 0, 1e-3);
    EXPECT_NEAR(w.z, 0, 1e-3);
    s = {345.9f, 182.06f, 100};
    Ky3DProjectToWorld(&s, 1, &w);
    EXPECT_NEAR(w.x, 10, 0.01);
    EXPECT_NEAR(w.y, 10, 0.01);
}

TEST(MotionPath, TheSplineThroughFourPoints) {
    EXPECT_FLOAT_EQ(Ky3DPathSplineEval(0, 1, 2, 3, 0, 1, 2, 3, 1.25f), 1.25f);
    EXPECT_FLOAT_EQ(Ky3DPathSplineEval(4, 4, 4, 4, 0, 1, 2, 3, 1.7f), 4.0f);
    // Ends at its end points.
    EXPECT_NEAR(Ky3DPathSplineEval(0, 1, 5, 2, -1, 0, 1, 2, 1.0f), 5.0f, 1e-5);
    EXPECT_NEAR(Ky3DPathSplineEval(0, 1, 5, 2, -1, 0, 1, 2, 0.0f), 1.0f, 1e-5);
}

TEST(MotionMatrix, EulerAnglesOfARotation) {
    Mtx34 rx, ry, rz, r;
    const float d = float(M_PI / 180);
    mtx_fwd_rotation_axis_letter(rx, 'x', 30 * d);
    mtx_fwd_rotation_axis_letter(ry, 'y', 20 * d);
    mtx_fwd_rotation_axis_letter(rz, 'z', 10 * d);
    mtx_fwd_concat(rz, ry, r);
    mtx_fwd_concat(r, rx, r);
    Vec3 e;
    KyMtxToEuler(r, &e);
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    Mtx34 s;
    mtx_fwd_scale(s, 2, 2, 2);
    mtx_fwd_concat(r, s, r);
    KyMtxToEuler(r, &e);
    EXPECT_NEAR(e.x, 30, 1e-3);
    Mtx34 zero = {};
    KyMtxToEuler(zero, &e);
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.z, 0);
    zero[0][3] = 4;
    zero[1][3] = 5;
    zero[2][3] = 6;
    KyMtxTransGet(zero, &e);
    EXPECT_EQ(e.y, 5);
}

// At y = +-90 degrees only x is found (z = 0); just off it all three come back.
TEST(MotionMatrix, EulerAnglesAtAndNearARightAngleAboutY) {
    struct Case {
        float x, y, z;
        Vec3 want;
    } cases[] = {
        {0, 90, 0, {0, 90, 0}},
        {0, -90, 0, {0, -90, 0}},
        {30, 90, 0, {30, 90, 0}},
        {30, -90, 0, {-30, -90, 0}},
        {0, 89.9f, 0, {0, 89.9f, 0}},
        {20, 89.5f, 10, {20, 89.5f, 10}},
        {20, -89.5f, 10, {20, -89.5f, 10}},
    };
    const double d = M_PI / 180;
    for (const Case& c : cases) {
        Mtx34 rx, ry, rz, r;
        mtx_fwd_rotation_axis_letter(rx, 'x', float(c.x * d));
        mtx_fwd_rotation_axis_letter(ry, 'y', float(c.y * d));
        mtx_fwd_rotation_axis_letter(rz, 'z', float(c.z * d));
        mtx_fwd_concat(rz, ry, r);
        mtx_fwd_concat(r, rx, r);
        Vec3 e;
        KyMtxToEuler(r, &e);
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        EXPECT_NEAR(e.x, c.want.x, 2e-2);
        EXPECT_NEAR(e.y, c.want.y, 2e-2);
        EXPECT_NEAR(e.z, c.want.z, 2e-2);
    }
}

// min.vxm with a camera object whose position moves 0..200 along x over the motion.
Vxm camera_model(float length) {
    Vxm v = vxm_min();
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    cam.parent = 0;
    v.objects.push_back(cam);
    v.objects[0].children = {1, 2};
    VxmTrack t;
    t.type = 2;
    t.target = std::string("cam");
    t.channel = 8;
    t.kind = 1;
    t.keys = {0, 0, length, 200};
    v.motions[0].length = length;
    v.motions[0].tracks = {t};
    return v;
}

TEST_F(MotionCamera, PathSamplesAreSpacedByDistance) {
    int16_t id = model(camera_model(20));
    Ky3DCameraPathSample s[8] = {};
    int32_t cap = 8;
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 0, s, &cap), 5);
    EXPECT_FLOAT_EQ(s[1].pos.x, 60);
    EXPECT_FLOAT_EQ(s[4].pos.x, 200);
    EXPECT_FLOAT_EQ(s[2].param, 24);
    EXPECT_FLOAT_EQ(s[4].param, 40);
    // Modes other than 0, 1 and 2 play as mode 0.
    Ky3DCameraPathSample t[8] = {};
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 7, t, &cap), 5);
    EXPECT_FLOAT_EQ(t[2].param, 24);
    cap = 5;
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 0, t, &cap), -1);
}

TEST_F(MotionCamera, BadPathArgumentsAllocateNothing) {
    int16_t id = model(camera_model(20));
    Ky3DCameraPathSample s[8];
    int32_t cap = 8;
    int32_t before = jbx_heap_used(HEAP_HEAP);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DCameraPathBuild(id, 0, 40, 0, s, &cap), -1);
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 0, nullptr, &cap), -1);
    Ky3DModel[id].vxm->motion->length = NAN;
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 0, s, &cap), -1);
    Ky3DModel[id].vxm->motion->length = -5;
    EXPECT_EQ(Ky3DCameraPathBuild(id, 6, 40, 0, s, &cap), -1);
    std::string out = captured_output();
    EXPECT_NE(out.find("Error: Ky3DCameraPathBuild: interval 0 out of range"), std::string::npos);
    EXPECT_NE(out.find("motion length -2147483648 out of range"), std::string::npos) << out;
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), before);
}

struct PathRun {
    int16_t model;
    int32_t frames;
    float duration;
    int16_t ease;
};
PathRun s_run;

void path_proc() {
    Vec3 pos = {0, 0, 500}, up = {0, 1, 0}, target = {0, 0, 0};
    Ky3DCameraPathRun(s_run.model, 1, &pos, &up, &target, s_run.duration, s_run.ease);
    s_run.frames = -s_run.frames;
    KyPrcEnd();
}

TEST_F(MotionCamera, APathRunMovesTheCameraOncePerFrame) {
    int16_t id = model(camera_model(20));
    camera_at(500, 45);
    s_run = {id, 0, 10, 0};
    int32_t before = jbx_heap_used(HEAP_HEAP);
    KyPrcCreate(path_proc, 100, 0x8000, 0);
    float last = -1e9f;
    for (int f = 0; f < 20 && s_run.frames >= 0; ++f) {
        KyPrcRunAll(1);
        if (s_run.frames >= 0) {
            ++s_run.frames;
            EXPECT_GE(Ky3DCamera[0].pos.x, last);
            last = Ky3DCamera[0].pos.x;
        }
    }
    // The camera sample at the present position, samples 0, 6, 12, 18 and 20: the path
    // ends on its last segment after ten frames.
    EXPECT_EQ(s_run.frames, -10);
    EXPECT_GT(last, 150.0f);
    KyPrcRunAll(1);
    EXPECT_EQ(jbx_heap_used(HEAP_HEAP), before);
}
// Fast start: half the path (x 100 of 0..200, from a camera sample at 0) after a third
// of the frames.
TEST_F(MotionCamera, EaseModeOneIsHalfWayAtAThird) {
    int16_t id = model(camera_model(20));
    camera_at(500, 45);
    s_run = {id, 0, 30, 1};
    KyPrcCreate(path_proc, 100, 0x8000, 0);
    for (int f = 0; f <= 10; ++f)
        KyPrcRunAll(1);
    EXPECT_NEAR(Ky3DCamera[0].pos.x, 100.0f, 1.0f);
    for (int f = 0; f < 30; ++f)
        KyPrcRunAll(1);
}
} // namespace
