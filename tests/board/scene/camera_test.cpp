// The board camera on the real 3D manager: the orbit after init, timed moves along their
// curves, saved views, preset views, zoom classes, visibility, following several focus
// points, shake, the paused board, and the layer hooks that give each camera its light.
#include "runtime/frame/event_log.h"
#include "src/board/board.h"
#include "src/board/board_math.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/camera.h"
#include "src/game/scene3d/light.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/board/board_scene_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
using BoardCamera = BoardScene;
constexpr float kRad = 3.14159265358979323846f / 180.0f;

bool moving() {
    return KyFlagCheck(TQ_FLAG_CAMERA_MOVE) != 0;
}

TEST_F(BoardCamera, TheFirstFrameOrbitsTheTargetFromAboveAndBehind) {
    tqCameraWork* c = tqCameraGet();
    EXPECT_EQ(c->flags, 0);
    EXPECT_EQ(c->mask, 3);
    EXPECT_EQ(c->distance, 2400.0f);
    EXPECT_EQ(c->rot[0], -35.0f);
    EXPECT_EQ(c->moveLen, -1);
    EXPECT_EQ(Ky3DCamera[2].target.z, -100.0f);
    tb_scene_frame();
    EXPECT_EQ(c->flags & TQ_CAMERA_UPDATED, TQ_CAMERA_UPDATED);
    tb_expect_vec(c->eye, 0.0f, 1376.6f, 1966.0f);
    tb_expect_vec(c->up, 0.0f, 0.819f, -0.574f, 1e-3f);
    // The driven engine cameras got the view and the projection.
    for (int cam : {0, 1}) {
        tb_expect_vec(Ky3DCamera[cam].pos, 0.0f, 1376.6f, 1966.0f);
        EXPECT_EQ(Ky3DCamera[cam].fov, 30.0f);
        EXPECT_EQ(Ky3DCamera[cam].far, 20000.0f);
    }
    EXPECT_EQ(Ky3DCamera[2].pos.y, 0.0f);
}

TEST_F(BoardCamera, TimedMovesFollowTheirCurve) {
    struct Case {
        int curve;
        float atFifteen;
    };
    const Case cases[] = {{0, 0.5f}, {1, 0.70710678f}, {2, 0.5f}, {3, 0.29289322f},
                          {4, 0.08578644f}, {7, 0.5f}};
    for (const Case& c : cases) {
        tqCameraTargetSet(0, 0, 0);
        const Vec3 goal = {1000, 0, 0};
        const Vec3 rot = {-35, 0, 0};
        tqCameraCurveSet(3); // before the start: reset by it
        tqCameraMoveTo(&goal, &rot, nullptr, -1, -1, 30);
        EXPECT_EQ(tqCameraCurveGet(), 0);
        tqCameraCurveSet(c.curve);
        EXPECT_EQ(tqCameraMoveDone(), 0);
        for (int f = 0; f < 15; ++f)
            tb_scene_frame();
        EXPECT_NEAR(tqCameraGet()->target.x, 1000.0f * c.atFifteen, 0.05f) << c.curve;
        for (int f = 15; f < 29; ++f)
            tb_scene_frame();
        EXPECT_TRUE(moving()) << c.curve;
        tb_scene_frame();
        EXPECT_FALSE(moving()) << c.curve;
        EXPECT_NEAR(tqCameraGet()->target.x, 1000.0f, 1e-3f);
    }
    tqCameraCurveSet(-4);
    EXPECT_EQ(tqCameraCurveGet(), 0);
}

TEST_F(BoardCamera, AMoveOfNoFramesEndsOnTheNextFrameAndFinishJumpsToTheEnd) {
    tqCameraMovePlayer(0, nullptr, nullptr, 3000, -1, 0);
    EXPECT_TRUE(moving());
    EXPECT_EQ(tqCameraGet()->moveLen, 1);
    tb_scene_frame();
    EXPECT_FALSE(moving());
    EXPECT_EQ(tqCameraZoomGet(), 3000.0f);
    tb_expect_vec(tqCameraGet()->offset, 0, 100, 0, 0);

    const Vec3 rot = {-60, 350, 0};
    tqCameraMoveTo(nullptr, &rot, nullptr, 1000, 45, 100);
    tb_scene_frame();
    tqCameraMoveFinish();
    EXPECT_FALSE(moving());
    EXPECT_EQ(tqCameraGet()->fov, 45.0f);
    EXPECT_EQ(tqCameraZoomGet(), 1000.0f);
    EXPECT_EQ(tqCameraGet()->rot[1], 350.0f);
    EXPECT_EQ(tqCameraGet()->moveCount, 100);
}

TEST_F(BoardCamera, YawTurnsTheShortWayThroughZero) {
    tqCameraRotSet(-35, 350);
    const Vec3 rot = {-35, 10, 0};
    tqCameraMoveTo(nullptr, &rot, nullptr, -1, -1, 10);
    for (int f = 0; f < 5; ++f)
        tb_scene_frame();
    EXPECT_NEAR(tqCameraGet()->rot[1], 0.0f, 1e-3f);
}

TEST_F(BoardCamera, SavedViewsTakeTheFirstFreeSlotAndRestoringFreesIt) {
    EXPECT_EQ(tqCameraSave(), 1); // before the first frame a copy is not in use
    EXPECT_EQ(tqCameraSave(), 1);
    tb_scene_frame();
    EXPECT_EQ(tqCameraSave(), 1);
    tqCameraZoomSet(1200);
    EXPECT_EQ(tqCameraSave(), 2);
    tqCameraZoomSet(5000);
    tqCameraRestore(1, 10);
    EXPECT_TRUE(moving());
    for (int f = 0; f < 10; ++f)
        tb_scene_frame();
    EXPECT_FALSE(moving());
    EXPECT_EQ(tqCameraZoomGet(), 2400.0f);
    EXPECT_EQ(tqCameraSave(), 1);
    tqCameraRestoreLast(1); // slot 1 again
    tb_scene_frame();
    EXPECT_EQ(tqCameraZoomGet(), 2400.0f);
    EXPECT_EQ(tqCameraSave(), 1);

    // Slots outside 1..16 and free slots restore nothing.
    for (int16_t slot : {int16_t(0), int16_t(-1), int16_t(17), int16_t(9)}) {
        tqCameraRestore(slot, 5);
        EXPECT_FALSE(moving()) << slot;
    }
    for (int i = 3; i <= 16; ++i)
        EXPECT_EQ(tqCameraSave(), i);
    const float before = tqCameraZoomGet();
    EXPECT_EQ(tqCameraSave(), 17);
    EXPECT_EQ(tqCameraZoomGet(), before);
    tqCameraRestore(17, 5);
    EXPECT_FALSE(moving());
}

TEST_F(BoardCamera, ZoomClassesAndPresetViews) {
    struct Case {
        float distance;
        int zoomClass;
    };
    const Case cases[] = {{100, 0},    {1600, 0}, {1600.1f, 1}, {2000, 1},
                          {2000.5f, 2}, {2400, 2}, {5000, 0}};
    for (const Case& c : cases) {
        tqCameraZoomSet(c.distance);
        EXPECT_EQ(tqCameraZoomClassGet(), c.zoomClass) << c.distance;
    }
    EXPECT_EQ(tqCameraZoomPresetDist(0), 1600.0f);
    EXPECT_EQ(tqCameraZoomPresetDist(2), 2400.0f);
    EXPECT_EQ(tqCameraZoomPresetDist(3), -1.0f);
    int16_t row[3] = {};
    tqCameraZoomPresetGet(1, row);
    EXPECT_EQ(row[0], -35);
    EXPECT_EQ(row[1], 2000);
    EXPECT_EQ(row[2], 30);
    EXPECT_EQ(tqCameraTiltDefault(), -35.0f);

    tqCameraRotSet(-10, 120);
    tqCameraFovSet(50);
    tqCameraViewPlayer(0, 1);
    for (int f = 0; f < 20; ++f)
        tb_scene_frame();
    EXPECT_TRUE(moving());
    tb_scene_frame();
    EXPECT_FALSE(moving());
    tqCameraWork* c = tqCameraGet();
    EXPECT_EQ(c->distance, 2000.0f);
    // Moves interpolate angles into 0..360: the tilt ends as 325, the same direction.
    EXPECT_NEAR(tqAngleNorm180(c->rot[0]), -35.0f, 1e-4f);
    EXPECT_EQ(c->rot[1], 0.0f);
    EXPECT_EQ(c->fov, 30.0f);

    tqCameraViewPlayerNoFocus(0, 2);
    tb_scene_frame();
    EXPECT_FALSE(moving());
    EXPECT_EQ(c->distance, 2400.0f);
    tqCameraViewPlayer(0, 7); // no such class: the distance stays
    tqCameraMoveFinish();
    EXPECT_EQ(c->distance, 2400.0f);
}

TEST_F(BoardCamera, VisibilityNeedsAFrameAndAPointInFrontOfTheEye) {
    const Vec3 origin = {0, 0, 0};
    EXPECT_EQ(tqCameraVisible(&origin, 10), 0);
    tb_scene_frame();
    EXPECT_EQ(tqCameraVisible(&origin, 10), 1);
    const Vec3 behind = {0, 2000, 3000};
    EXPECT_EQ(tqCameraVisible(&behind, 10), 0);
    const Vec3 aside = {3000, 0, 0};
    EXPECT_EQ(tqCameraVisible(&aside, 10), 0);
    EXPECT_EQ(tqCameraVisible(&aside, 2000), 0);
    EXPECT_EQ(tqCameraVisible(&aside, 2500), 1);
}

TEST_F(BoardCamera, TwoFocusPointsSettleTheDistanceByAFifthOfTheGap) {
    const auto fit = [](float apart) {
        // The horizontal fit of two points apart on x at the default tilt and yaw.
        float e = apart / 2.0f / 1.2f;
        return std::fmax(e / std::tan(15.0f * kRad) * 1.3f, 2400.0f);
    };
    const Vec3 a = {-500, 0, 0}, b = {500, 0, 0};
    tqCameraFocusPointSet(&a);
    tqCameraFocusPointAdd(&b);
    tb_scene_frame();
    EXPECT_EQ(fit(1000), 2400.0f);
    EXPECT_NEAR(tqCameraZoomGet(), 2400.0f, 1e-3f);

    const Vec3 c = {-1500, 0, 0}, d = {1500, 0, 0};
    tqCameraFocusPointSet(&c);
    tqCameraFocusPointAdd(&d);
    float want = 2400.0f;
    for (int f = 0; f < 3; ++f) {
        tb_scene_frame();
        want += (fit(3000) - want) * 0.2f;
        EXPECT_NEAR(tqCameraZoomGet(), want, 0.5f) << f;
    }
    // The target eases toward the centre of the points.
    tqCameraTargetSet(0, 0, 1000);
    const Vec3 e = {100, 0, 0};
    tqCameraFocusPointSet(&e);
    const float distance = tqCameraZoomGet();
    tb_scene_frame();
    tb_expect_vec(tqCameraGet()->target, 15, 0, 850, 1e-3f);
    EXPECT_EQ(tqCameraZoomGet(), distance); // one entry leaves the distance
}

TEST_F(BoardCamera, TheFocusListHoldsEightEntries) {
    for (int i = 0; i < 9; ++i) {
        const Vec3 p = {float(i * 100), 0, 0};
        tqCameraFocusPointAdd(&p);
    }
    tqCameraWork* c = tqCameraGet();
    EXPECT_EQ(c->focusNum, 8);
    EXPECT_EQ(c->focus[7].pos.x, 700.0f);
    tqCameraFocusSet(0x8001);
    EXPECT_EQ(c->focusNum, 0);
    tqCameraFocusSpaceSet(3);
    EXPECT_EQ(c->focusNum, 1);
    EXPECT_EQ(c->focus[0].kind, TQ_FOCUS_SPACE);
    tqCameraFocusAdd(-1);
    EXPECT_EQ(c->focusNum, 0);
    tqCameraFocusAdd(2);
    EXPECT_EQ(c->focusNum, 1);
    tb_expect_vec(c->offset, 0, 100, 0, 0);
}

TEST_F(BoardCamera, AFocusedModelDrawsTheTargetAlong) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    tqModelPosSet(h, 400, 0, -200);
    tqCameraFocusSet(static_cast<uint16_t>(h));
    tqCameraEaseSet(-1);
    EXPECT_EQ(tqCameraGet()->ease, 0.15f);
    tqCameraFollowSet(0); // without the follow bit the target jumps
    tb_scene_frame();
    tb_expect_vec(tqCameraGet()->target, 400, 0, -200, 1e-3f);
}

TEST_F(BoardCamera, ShakeMovesTheEyeForItsFramesOnly) {
    tb_scene_frame();
    const Vec3 still = tqCameraGet()->eye;
    tqCameraExtraSet(2, 40.0f);
    tb_scene_frame();
    EXPECT_EQ(tqCameraGet()->shakeFrames, 1);
    const Vec3 shaken = tqCameraGet()->eye;
    EXPECT_LE(std::fabs(shaken.x - still.x), 20.0f);
    EXPECT_TRUE(shaken.x != still.x || shaken.y != still.y || shaken.z != still.z);
    tb_scene_frame();
    EXPECT_EQ(tqCameraGet()->flags & TQ_CAMERA_SHAKE, 0);
    EXPECT_EQ(tqCameraGet()->shakeAmp, 0.0f);
    tb_scene_frame();
    tb_expect_vec(tqCameraGet()->eye, still.x, still.y, still.z, 0);
    tqCameraExtraSet(100, 5);
    tqCameraExtraClear();
    EXPECT_EQ(tqCameraGet()->flags & TQ_CAMERA_SHAKE, 0);
}

TEST_F(BoardCamera, APausedBoardFreezesTheCamera) {
    tb_scene_frame();
    KyFlagSet(TQ_FLAG_STOPPED);
    tqCameraTargetSet(500, 0, 0);
    tb_scene_frame();
    EXPECT_EQ(tqCameraGet()->eye.x, 0.0f);
    KyFlagReset(TQ_FLAG_STOPPED);
    tb_scene_frame();
    EXPECT_NEAR(tqCameraGet()->eye.x, 500.0f, 1e-3f);
}

TEST_F(BoardCamera, DirectionsAndMatrices) {
    tb_scene_frame();
    Vec3 dir;
    tqCameraDirGet(&dir);
    tb_expect_vec(dir, 0, -std::sin(35.0f * kRad), -std::cos(35.0f * kRad), 1e-4f);
    tqCameraPosSet(5, 5, 5);
    tqCameraTargetSet(5, 5, 5);
    tqCameraDirGet(&dir);
    tb_expect_vec(dir, 0, 0, 0, 0);
    tb_scene_frame();
    Mtx34 view, inv;
    tqCameraMtxGet(view);
    tqCameraInvMtxGet(inv);
    Vec3 eye = tqCameraGet()->eye;
    EXPECT_NEAR(inv[0][3], eye.x, 0.01f);
    EXPECT_NEAR(inv[1][3], eye.y, 0.01f);
    EXPECT_NEAR(inv[2][3], eye.z, 0.01f);
    float n = 0, f = 0;
    tqCameraNearFarSet(50, 9000);
    tqCameraNearFarGet(&n, nullptr);
    tqCameraNearFarGet(nullptr, &f);
    EXPECT_EQ(n, 50.0f);
    EXPECT_EQ(f, 9000.0f);
}

TEST_F(BoardCamera, EachBoardCameraSeesItsOwnLight) {
    Ky3DLightAllKill();
    const uint8_t white[4] = {255, 255, 255, 255};
    Vec3 pos = {0, 0, 0}, dir = {0, -1, 0};
    ASSERT_EQ(Ky3DGLightCreateV(&pos, &dir, white), 0);
    ASSERT_EQ(Ky3DGLightCreateV(&pos, &dir, white), 1);
    const int16_t on0 = Ky3DLightState(&Ky3DLight[0]);
    const int16_t on1 = Ky3DLightState(&Ky3DLight[1]);
    tb_scene_frame();
    const uint32_t draws = w01_probe_draws();
    Ky3DLayerHook[0][0](0); // camera 0: light 1 goes off
    EXPECT_EQ(w01_probe_draws(), draws + 1);
    EXPECT_EQ(Ky3DLightState(&Ky3DLight[0]), on0);
    EXPECT_EQ(Ky3DLightState(&Ky3DLight[1]), -1);
    Ky3DCameraNo = 1;
    Ky3DLayerHook[1][0](0); // camera 1: light 0 off, light 1 back
    EXPECT_EQ(Ky3DLightState(&Ky3DLight[0]), -1);
    EXPECT_EQ(Ky3DLightState(&Ky3DLight[1]), on1);
    Ky3DCameraNo = 0;
    Ky3DLayerHook[0][0](0);
    EXPECT_EQ(Ky3DLightState(&Ky3DLight[0]), on0);
    ASSERT_NE(Ky3DLayerHook[2][0], nullptr);
    // A whole frame of the 3D manager runs the hooks of the driven cameras.
    tb_scene_draw();
    EXPECT_GT(w01_probe_draws(), draws + 2);
    Ky3DLightAllKill();
}
TEST_F(BoardCamera, AMoveOntoAModelEndsFollowingIt) {
    int16_t h = tqModelCreate(TB_TWO_MESHES, nullptr, 0);
    tqModelPosSet(h, 300, 0, 0);
    const Vec3 offset = {0, 50, 0};
    tqCameraMoveModel(h, nullptr, &offset, -1, -1, 4);
    tqCameraWork* c = tqCameraGet();
    EXPECT_EQ(c->focusNum, 1);
    EXPECT_EQ(c->focus[0].kind, TQ_FOCUS_MODEL);
    tqModelPosSet(h, 600, 0, 0); // the end tracks the model while the move runs
    for (int f = 0; f < 4; ++f)
        tb_scene_frame();
    EXPECT_FALSE(moving());
    tb_expect_vec(c->target, 600, 50, 0, 1e-3f);
    EXPECT_EQ(c->distance, 2400.0f);
    // A move onto no model keeps the target, the focus list and the offset.
    tqCameraMoveModel(-1, nullptr, nullptr, 1800, -1, 2);
    tb_scene_frame();
    tb_scene_frame();
    EXPECT_EQ(c->distance, 1800.0f);
    tb_expect_vec(c->offset, 0, 50, 0, 0);
    EXPECT_EQ(c->focusNum, 1);
    tqCameraMoveSpace(4, nullptr, nullptr, -1, -1, 1);
    EXPECT_EQ(c->focus[0].kind, TQ_FOCUS_SPACE);
    EXPECT_EQ(c->focus[0].id, 4);
    tb_expect_vec(c->moveEnd.offset, 0, 0, 0, 0);
}
} // namespace
