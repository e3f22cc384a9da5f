// The motion table and the model's channels played frame by frame: main, shift, overlay,
// kills, bindings, lengths and the argument checks.
#include "tests/scene3d/motion_fixture.h"

#include "src/game/scene3d/display_list.h"

#include "runtime/memory/game_heaps.h"

#include <cmath>

using namespace jbx::contentpack;

namespace {
using MotionTable = MotionScene;
using MotionShift = MotionScene;

TEST_F(MotionTable, MinVxmTurnsTheMeshUntilItsEnd) {
    int16_t id = model(vxm_min());
    ASSERT_GE(id, 0);
    VXMObject* mesh = object(id, "mesh");
    for (int f = 0; f < 3; ++f)
        frame();
    EXPECT_FLOAT_EQ(mesh->node.cur.rot.y, 24.0f);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 3.0f);
    EXPECT_EQ(Ky3DMotionEndCheck(id), 0);
    for (int f = 3; f < 31; ++f)
        frame();
    EXPECT_FLOAT_EQ(mesh->node.cur.rot.y, 360.0f);
    EXPECT_EQ(Ky3DMotionEndCheck(id), 1);
    frame();
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 30.0f);
}

TEST_F(MotionTable, TimeSetClampsToTheLength) {
    int16_t id = model(vxm_min());
    Ky3DMotionTimeSet(id, 45.0f);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 30.0f);
    Ky3DMotionTimeSet(id, -5.0f);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 0.0f);
    EXPECT_FLOAT_EQ(Ky3DMotionMaxTimeGet(id), 30.0f);
}

TEST_F(MotionTable, LengthsAreWholeFramesWithinTheS16Range) {
    struct Case {
        float length, frames;
    } cases[] = {{59.99995f, 60}, {59.9998f, 59}, {30, 30}, {40000, 32767}, {1e30f, 32767}, {NAN, 0}};
    for (const Case& c : cases) {
        int16_t mot = motion(motion_only(c.length, constant_track(29, 0)));
        ASSERT_GE(mot, 0);
        EXPECT_FLOAT_EQ(Ky3DMotionLengthGet(mot), c.frames) << c.length;
        EXPECT_EQ(Ky3DMotionKill(mot), 1);
    }
}

TEST_F(MotionTable, LoopAndReverseWrapByTheOvershoot) {
    int16_t id = model(vxm_min());
    Ky3DMotionStartEndSet(id, 10, 50);
    Ky3DModelAttrSet(id, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_LOOP);
    Ky3DMotionSpeedSet(id, 3);
    Ky3DModel[id].motTime = 49;
    Ky3DMotionAdvance(id);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 12.0f);
    Ky3DModelAttrSet(id, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_REVERSE);
    Ky3DModel[id].motTime = 11;
    Ky3DMotionAdvance(id);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 48.0f);
}

TEST_F(MotionTable, ALoopingOverlayRestartsAtZero) {
    int16_t id = model(vxm_min());
    int16_t mot = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(28, 5))));
    Ky3DMotionOverlaySet(id, mot);
    Ky3DModelAttrSet(id, uint32_t{KY3D_ATTR_MOTION_SEL} | KY3D_MOT_OVERLAY_LOOP);
    Ky3DMotionOverlaySpeedSet(id, 2);
    Ky3DMotionOverlayTimeSet(id, 29);
    Ky3DMotionAdvance(id);
    EXPECT_FLOAT_EQ(Ky3DMotionOverlayTimeGet(id), 0.0f);
    // The overlay keeps the main motion's pose and adds its own tracks.
    Ky3DModel[id].motTime = 15;
    Ky3DModelMotionExec(id);
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.y, 180.0f);
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.x, 5.0f);
}

TEST_F(MotionTable, KillIsRefusedWhileAnotherModelPlaysTheMotion) {
    int16_t a = model(vxm_min());
    int16_t b = model(vxm_min());
    void* img = image(motion_only(30, constant_track(29, 1)));
    int32_t before = jbx_heap_used(HEAP_MODEL);
    int16_t mot = Ky3DModelMotionCreate(a, img);
    ASSERT_GE(mot, 0);
    Ky3DMotionOverlaySet(b, mot);
    EXPECT_EQ(Ky3DMotionKill(mot), 0);
    EXPECT_NE(Ky3DMotionDataGet(mot), nullptr);
    Ky3DMotionOverlayReset(b);
    EXPECT_EQ(Ky3DMotionKill(mot), 1);
    EXPECT_EQ(Ky3DMotionDataGet(mot), nullptr);
    // The data and every block of its tag, the bind's name record among them.
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), before);
    EXPECT_EQ(Ky3DMotionKill(mot), 0);
}

// The source's kill hands its motion to the duplicate, whose kill then frees both.
TEST_F(MotionTable, ADuplicateHandedTheMotionFreesItsSlotWithTheData) {
    void* img = image(vxm_min());
    int32_t before = jbx_heap_used(HEAP_MODEL);
    int16_t src = Ky3DModelCreate(img);
    int16_t mot = Ky3DModel[src].ownMotId;
    ASSERT_GE(mot, 0);
    int16_t dup = Ky3DModelDuplicate(src);
    ASSERT_GE(dup, 0);
    Ky3DModelKill(src);
    EXPECT_EQ(Ky3DMotion[mot].owner, dup);
    EXPECT_EQ(Ky3DModel[dup].ownMotId, mot);
    EXPECT_NE(Ky3DMotionDataGet(mot), nullptr);
    Ky3DModelKill(dup);
    EXPECT_EQ(Ky3DMotionDataGet(mot), nullptr);
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), before);
    // A new model's motion reuses the freed slot and plays its own data.
    int16_t again = model(vxm_min());
    EXPECT_EQ(Ky3DModel[again].ownMotId, mot);
    EXPECT_EQ(Ky3DMotionDataGet(mot), Ky3DModel[again].vxm);
}

TEST_F(MotionTable, SettingNoMotionKeepsTheModelsOwn) {
    int16_t id = model(vxm_min());
    int16_t own = Ky3DMotionIDGet(id);
    ASSERT_GE(own, 0);
    Ky3DMotionSet(id, -1);
    EXPECT_EQ(Ky3DMotionIDGet(id), own);
    int16_t mot = motion(motion_only(30, constant_track(29, 1)));
    Ky3DMotionSet(id, mot);
    Ky3DMotionOverlaySet(id, mot);
    Ky3DMotionSet(id, -1);
    EXPECT_EQ(Ky3DMotionIDGet(id), -1);
    EXPECT_EQ(Ky3DModel[id].overlayMotId, -1);
}

// A second bind resolves from the names, not from the first bind's indices.
TEST_F(MotionTable, RebindingFindsTheObjectsOfEachModel) {
    Vxm other = vxm_min();
    VxmObject extra;
    extra.name = "extra";
    extra.parent = 0;
    other.objects.insert(other.objects.begin() + 1, extra);
    other.objects[0].children = {1, 2};
    other.objects[2].parent = 0;
    int16_t a = model(vxm_min());
    int16_t b = model(other);
    int16_t mot = Ky3DModelMotionCreate(a, image(motion_only(30, constant_track(29, 77))));
    VXMTrack& tr = Ky3DMotionDataGet(mot)->motion->track[0];
    EXPECT_EQ(tr.target, 1);
    Ky3DMotionBind(b, mot);
    EXPECT_EQ(tr.target, 2);
    Ky3DMotionSet(b, mot);
    Ky3DModelMotionExec(b);
    EXPECT_FLOAT_EQ(object(b, "mesh")->node.cur.rot.y, 77.0f);
    Ky3DMotionBind(a, mot);
    EXPECT_EQ(tr.target, 1);
}

TEST_F(MotionTable, TargetsOutsideTheModelAreSkipped) {
    Vxm v = motion_only(30, constant_track(29, 5, "nothing"));
    VxmTrack off = constant_track(29, 5);
    off.target = std::nullopt;
    off.target_raw = 0x7FFF; // past the string table
    v.motions[0].tracks.push_back(off);
    int16_t id = model(vxm_min());
    int16_t mot = Ky3DModelMotionCreate(id, image(v));
    ASSERT_GE(mot, 0);
    EXPECT_EQ(Ky3DMotionDataGet(mot)->motion->track[0].target, -1);
    EXPECT_EQ(Ky3DMotionDataGet(mot)->motion->track[1].target, -1);
    Ky3DMotionSet(id, mot);
    Ky3DModelMotionExec(id);
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.y, 0.0f);
}

TEST_F(MotionTable, BadArgumentsAreReportedAndChangeNothing) {
    int16_t id = model(vxm_min());
    int16_t own = Ky3DMotionIDGet(id);
    testing::internal::CaptureStdout();
    Ky3DMotionSet(id, 400);
    Ky3DMotionSet(id, 200); // a free slot
    Ky3DMotionOverlaySet(id, -1);
    EXPECT_EQ(Ky3DMotionClusterNoSet(id, own, 4), -1);
    Ky3DMotionClusterTimeSet(id, -2, 1.0f);
    Ky3DMotionTimeSet(600, 1.0f);
    std::string out = captured_output();
    EXPECT_EQ(out, "Error: Ky3DMotionSet: motion 400 out of range\n"
                   "Error: Ky3DMotionSet: motion 200 out of range\n"
                   "Error: Ky3DMotionOverlaySet: motion -1 out of range\n"
                   "Error: Ky3DMotionClusterNoSet: channel 4 out of range\n"
                   "Error: Ky3DMotionClusterTimeSet: channel -2 out of range\n"
                   "Error: Ky3DMotionTimeSet: model 600 out of range\n");
    EXPECT_EQ(Ky3DMotionIDGet(id), own);
    EXPECT_EQ(Ky3DModel[id].overlayMotId, -1);
}

TEST_F(MotionTable, TheTableHolds384Motions) {
    Vxm v = motion_only(10, constant_track(29, 0));
    void* img = image(v);
    std::vector<int16_t> ids;
    for (int i = 0; i < KY3D_MOTION_MAX; ++i) {
        int16_t m = Ky3DMotionCreate(img);
        if (m < 0)
            break;
        ids.push_back(m);
    }
    EXPECT_EQ(ids.size(), size_t(KY3D_MOTION_MAX));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Ky3DMotionCreate(img), -1);
    EXPECT_EQ(captured_output(), "Error: Create Motion Over!\n");
    for (int16_t m : ids)
        Ky3DMotionKill(m);
}

TEST_F(MotionTable, ChannelTwentySixHidesTheMeshAtAnyValueButOne) {
    int16_t id = model(vxm_min());
    VXMConstData* cd = Ky3DConstData(object(id, "mesh"));
    ASSERT_NE(cd, nullptr);
    int16_t hide = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(26, 0))));
    int16_t show = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(26, 1))));
    Ky3DMotionExec(id, hide, 0, 0);
    EXPECT_TRUE(cd->flags & KY3D_CONST_HIDE);
    Ky3DMotionExec(id, show, 0, 0);
    EXPECT_FALSE(cd->flags & KY3D_CONST_HIDE);
    // Channel 24 skips the mesh with its subtree the same way.
    int16_t skip = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(24, 0.5f))));
    Ky3DMotionExec(id, skip, 0, 0);
    EXPECT_TRUE(cd->flags & KY3D_CONST_LOCK);
}

TEST_F(MotionTable, LockedChannelsKeepTheirValue) {
    int16_t id = model(vxm_min());
    Ky3DModelObjAttrValueSet(id, "mesh", KY3D_LOCK_ROT_Y, 45.0f);
    frame();
    frame();
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.y, 45.0f);
    Ky3DModelObjParamClear(id, "mesh");
    frame();
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.y, 24.0f);
}

int s_now_calls, s_now_fresh;
void now_hook(int16_t, int16_t, int32_t fresh) {
    ++s_now_calls;
    s_now_fresh += fresh;
}

TEST_F(MotionTable, TheNowObjectCallsTheHookInsteadOfHidingItself) {
    Vxm v = vxm_min();
    v.objects[1].name = "meshNOW";
    v.motions[0].tracks = {constant_track(24, 1, "meshNOW")};
    int16_t id = model(v);
    s_now_calls = s_now_fresh = 0;
    Ky3DModelMarkerHookSet(id, now_hook);
    Ky3DModel[id].nowFrame = -100;
    EXPECT_EQ(Ky3DModel[id].nowObj, object(id, "meshNOW"));
    frame();
    EXPECT_EQ(s_now_calls, 1);
    EXPECT_EQ(s_now_fresh, 1);
}

TEST_F(MotionShift, ABlendOfTenFramesMovesAFifthAtATime) {
    int16_t id = model(vxm_min());
    int16_t a = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 0))));
    int16_t b = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 90))));
    Ky3DMotionSet(id, a);
    Ky3DMotionShiftSet(id, b, 0, 10, 0);
    VXMObject* mesh = object(id, "mesh");
    for (int f = 1; f <= 11; ++f) {
        frame();
        EXPECT_NEAR(mesh->node.cur.rot.y, 9.0f * float(f - 1), 1e-4) << f;
        if (f == 10) {
            EXPECT_EQ(Ky3DMotionIDGet(id), b);
            EXPECT_EQ(Ky3DMotionShiftIDGet(id), -1);
        }
    }
}

TEST_F(MotionShift, RotationsBlendTheShortWayRound) {
    int16_t id = model(vxm_min());
    int16_t a = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 350))));
    int16_t b = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 10))));
    Ky3DMotionSet(id, a);
    Ky3DMotionShiftBlendSet(id, b, 0.5f);
    Ky3DModelMotionExec(id);
    EXPECT_NEAR(object(id, "mesh")->node.cur.rot.y, 0.0f, 1e-4);
    // Held: the time step never completes the blend.
    for (int f = 0; f < 200; ++f)
        Ky3DMotionAdvance(id);
    EXPECT_EQ(Ky3DMotionShiftIDGet(id), b);
}

TEST_F(MotionShift, ASecondShiftFirstCompletesTheFirst) {
    int16_t id = model(vxm_min());
    int16_t a = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 1))));
    int16_t b = Ky3DModelMotionCreate(id, image(motion_only(30, constant_track(29, 2))));
    Ky3DMotionShiftSet(id, a, 5, 10, 0x1);
    Ky3DMotionShiftSet(id, b, 0, 0, 0x8);
    EXPECT_EQ(Ky3DMotionIDGet(id), a);
    EXPECT_FLOAT_EQ(Ky3DMotionTimeGet(id), 5.0f);
    EXPECT_TRUE(Ky3DModel[id].motAttr & KY3D_MOT_LOOP);
    // Duration 0 blends fully and completes in the next step.
    Ky3DModelMotionExec(id);
    EXPECT_FLOAT_EQ(object(id, "mesh")->node.cur.rot.y, 2.0f);
    Ky3DMotionAdvance(id);
    EXPECT_EQ(Ky3DMotionIDGet(id), b);
    EXPECT_TRUE(Ky3DModel[id].motAttr & KY3D_MOT_LOOP);
}
} // namespace
