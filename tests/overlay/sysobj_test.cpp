#include "src/game/sysobj.h"

#include "src/game/gamework.h"
#include "src/game/overlay.h"
#include "src/game/pad.h"
#include "tests/overlay/test_modules.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
constexpr uint16_t kStart = 0x1000;
KYPROCESS* g_sys_man;
OMOBJECT* g_plain;

class SysPauseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tm_reset();
        memset(&KyPadState, 0, sizeof KyPadState);
        g_modules[TM_BOOT].prolog = [] {
            g_sys_man = omInitObjMan(10, 100);
            omSysObjSetup(g_sys_man);
            g_plain = omAddObj(g_sys_man, 1, 0, 0, -1, nullptr);
            return 0;
        };
        tm_boot();
        ASSERT_NE(omSysPauseObj, nullptr);
        omSysPauseEnable(1); // the screen wants the pause
    }
    void press(int port) {
        KyPadState.pressed[port] = kStart;
        omObjManPass(g_sys_man);
        KyPadState.pressed[port] = 0;
    }
    int32_t flags() { return omSysPauseObj->work[0]; }
};

TEST_F(SysPauseTest, SetupAddsTheExemptPauseObject) {
    EXPECT_EQ(omSysPauseObj->prio, 32731);
    EXPECT_EQ(omSysPauseObj->stat, OM_STAT_ADDED | OM_STAT_NOSTOP | OM_STAT_NOPAUSE);
    EXPECT_EQ(omSysPauseCheck(), 0);
}

TEST_F(SysPauseTest, StartOnPortTwoPausesAndOnlyPortTwoResumes) {
    press(2);
    EXPECT_EQ(omSysPauseCheck(), 1);
    EXPECT_EQ(omSysPauseObj->work[1], 2);
    EXPECT_TRUE(g_plain->stat & OM_STAT_STOP);
    EXPECT_FALSE(omSysPauseObj->stat & OM_STAT_STOP);
    press(0);
    press(1);
    press(3);
    EXPECT_EQ(omSysPauseCheck(), 1);
    press(2);
    EXPECT_EQ(omSysPauseCheck(), 0);
    EXPECT_EQ(flags(), 0);
    EXPECT_FALSE(g_plain->stat & OM_STAT_STOP);
}

TEST_F(SysPauseTest, FirstPortWithStartWinsAndErrorPortsAreSkipped) {
    KyPadState.error[0] = -1;
    KyPadState.pressed[0] = kStart;
    KyPadState.pressed[3] = kStart;
    omObjManPass(g_sys_man);
    EXPECT_EQ(omSysPauseObj->work[1], 3);
}

TEST_F(SysPauseTest, DisabledPauseDoesNothingEvenWhilePaused) {
    press(1);
    ASSERT_EQ(omSysPauseCheck(), 1);
    omSysPauseEnable(0);
    press(1);
    EXPECT_EQ(omSysPauseCheck(), 1);
    omSysPauseEnable(1);
    press(1);
    EXPECT_EQ(omSysPauseCheck(), 0);
}

TEST_F(SysPauseTest, CodeRequestedPauseIsLeftOnlyByCode) {
    omSysPauseCtrl(1);
    EXPECT_EQ(omSysPauseCheck(), 0);
    omObjManPass(g_sys_man);
    EXPECT_EQ(omSysPauseCheck(), 1);
    EXPECT_EQ(omSysPauseObj->work[1], OM_PAUSE_BY_CODE);
    for (int port = 0; port < 4; ++port)
        press(port);
    EXPECT_EQ(omSysPauseCheck(), 1);
    omSysPauseCtrl(0);
    omObjManPass(g_sys_man);
    EXPECT_EQ(omSysPauseCheck(), 0);
}

TEST_F(SysPauseTest, NoPauseWhileTheExitRequestIsSet) {
    omSysExitReq = 1;
    press(0);
    EXPECT_EQ(omSysPauseCheck(), 0);
    omSysExitReq = 0;
}

TEST_F(SysPauseTest, OverlayEndForgetsThePauseObject) {
    omOvlCallEx(3, 1, 0, 0);
    EXPECT_EQ(omSysPauseObj, nullptr);
    EXPECT_EQ(omSysPauseCheck(), 0);
    omSysPauseCtrl(1); // nothing to request on
}

TEST(SysObjSetup, ClearsThePerScreenPlayerFields) {
    tm_reset();
    tm_boot();
    for (GWPLAYER& p : GwPlayer)
        memset(&p, 0x5A, sizeof p);
    KYPROCESS* man = omInitObjMan(4, 100);
    int inits = g_scene.win_inits;
    omSysObjSetup(man);
    EXPECT_EQ(g_scene.win_inits, inits + 1); // every screen starts the window system
    for (GWPLAYER& p : GwPlayer) {
        EXPECT_EQ(p.screen28, 0);
        EXPECT_EQ(p.screen2A, 0);
        EXPECT_EQ(p.screen2C, 0u);
        EXPECT_EQ(p.stars, 0x5A5A);
    }
    for (GWPLAYER& p : GwPlayer)
        memset(&p, 0x5A, sizeof p);
    KyFlagSet(KYFLAG_NO_COIN_CHANGE);
    omSysObjSetup(man);
    EXPECT_EQ(GwPlayer[1].screen2A, 0x5A5A);
    EXPECT_EQ(GwPlayer[1].screen28, 0);
    KyFlagReset(KYFLAG_NO_COIN_CHANGE);
}

TEST(SysObjPad, NotPresentErrorReadsAsNone) {
    KyPadState.error[1] = -4;
    KyPadState.error[2] = -1;
    EXPECT_EQ(omPadErrGet(1), 0);
    EXPECT_EQ(omPadErrGet(2), -1);
    memset(&KyPadState, 0, sizeof KyPadState);
}

TEST(SysObjPad, RumbleForAPlayerOutsideTheFourIsReportedAndIgnored) {
    GwCommon.settings |= 0x20;
    for (int32_t player : {4, -1, 70000}) {
        testing::internal::CaptureStdout();
        omPlayerRumble(player, 60, 5, 5);
        EXPECT_NE(testing::internal::GetCapturedStdout().find(
                      "omPlayerRumble: player " + std::to_string(player) + " out of range"),
                  std::string::npos);
    }
}

TEST(OrbitCamera, ZoomAlongZFromTheCentre) {
    g_scene = {};
    CRot[0] = CRot[1] = CRot[2] = 0;
    Center[0] = Center[1] = Center[2] = 0;
    CZoom = 100;
    omCameraViewCalc();
    EXPECT_EQ(g_scene.camera_bits, 1);
    EXPECT_FLOAT_EQ(g_scene.eye.x, 0);
    EXPECT_FLOAT_EQ(g_scene.eye.y, 0);
    EXPECT_FLOAT_EQ(g_scene.eye.z, 100);
    EXPECT_NEAR(g_scene.up.x, 0, 1e-6);
    EXPECT_NEAR(g_scene.up.y, 1, 1e-6);
    EXPECT_NEAR(g_scene.up.z, 0, 1e-6);
    EXPECT_EQ(g_scene.target.z, 0);
}

// Expected words worked out in single precision step by step from the camera's rules
// (degrees to radians in double, each product and sum rounded to float).
TEST(OrbitCamera, EyeAndUpVectorAreBitExact) {
    struct Case {
        float rot[3], center[3], zoom;
        uint32_t eye[3], up[3];
    } cases[] = {
        {{0, 0, 90}, {0, 0, 0}, 100, {0, 0, 0x42c80000}, {0xbf800000, 0xb33bbd2e, 0}},
        {{30, 45, 20},
         {1, 2, 3},
         250,
         {0x431a17d5, 0xc2f60000, 0x431c17d5},
         {0x3db91cb4, 0x3f50550c, 0x3f12f6a9}},
        {{-20, 135, -60},
         {0, 50, 0},
         800,
         {0x4404e481, 0x43a1cedc, 0xc404e481},
         {0xbf3bb935, 0x3ef08fb2, 0xbefb9f5a}},
        {{10, 200, 5},
         {-3, 0, 7},
         120,
         {0xc22dacf2, 0xc1a6b3c7, 0xc2d01997},
         {0x3cba3d86, 0x3f7b26c4, 0xbe44fb11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rot[0] << "," << c.rot[1] << "," << c.rot[2]);
        Vec3 eye, up, target;
        omCameraViewPoint(c.rot, c.center, c.zoom, &eye, &up, &target);
        const float got_eye[3] = {eye.x, eye.y, eye.z}, got_up[3] = {up.x, up.y, up.z};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(std::bit_cast<uint32_t>(got_eye[i]), c.eye[i]) << "eye " << i;
            EXPECT_EQ(std::bit_cast<uint32_t>(got_up[i]), c.up[i]) << "up " << i;
        }
        EXPECT_EQ(target.x, c.center[0]);
        EXPECT_EQ(target.y, c.center[1]);
        EXPECT_EQ(target.z, c.center[2]);
    }
}

TEST(OrbitCamera, ZeroZoomStillGivesAnUpVector) {
    float rot[3] = {0, 0, 0}, center[3] = {5, 5, 5};
    Vec3 eye, up, target;
    omCameraViewPoint(rot, center, 0, &eye, &up, &target);
    EXPECT_EQ(eye.x, 5);
    EXPECT_NEAR(up.y, 1, 1e-6);
}

TEST(OrbitCamera, ViewSetCopiesIntoTheSelectedCamerasAndTheObjectPlacesThem) {
    OMCAMERAVIEW view = {{1, 2, 3}, {0, 0, 0}, 50};
    omCameraViewSet(0x5, &view);
    EXPECT_EQ(CZoomM[0], 50);
    EXPECT_EQ(CZoomM[2], 50);
    EXPECT_EQ(CZoomM[1], 0);
    EXPECT_EQ(CenterM[2][1], 2);
    g_scene = {};
    OMOBJECT obj{};
    obj.work[0] = 3;
    omCameraViewObjFunc(&obj);
    EXPECT_EQ(g_scene.camera_bits, 4); // the last placed: camera 2
    EXPECT_FLOAT_EQ(g_scene.eye.z, 53);
}
} // namespace
