// Motion tracks: the key kinds at their edges, the appliers' clamps and the cameras a
// model's camera tracks move.
#include "tests/scene3d/motion_fixture.h"

#include "src/game/scene3d/vxm_data.h"

#include <cmath>
#include <cstring>

using namespace jbx::contentpack;

namespace {
using MotionTracks = MotionScene;

TEST(MotionKeys, StepAndLinearKeys) {
    VXMKeyPair step[] = {{0, 1}, {10, 2}, {20, 3}};
    struct Case {
        float t, want;
    } cases[] = {{9.99f, 1}, {10, 2}, {25, 3}, {-5, 1}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Ky3DKeyStepEval(3, step, c.t), c.want) << c.t;
    VXMKeyPair line[] = {{0, 0}, {10, 100}};
    EXPECT_FLOAT_EQ(Ky3DKeyLinearEval(2, line, 2.5f), 25.0f);
    EXPECT_FLOAT_EQ(Ky3DKeyLinearEval(2, line, 30), 100.0f);
    EXPECT_FLOAT_EQ(Ky3DKeyLinearEval(0, line, 3), 0.0f);
    EXPECT_FLOAT_EQ(Ky3DKeyStepEval(3, nullptr, 3), 0.0f);
}

TEST(MotionKeys, HermiteSegmentsAndSlopes) {
    VXMKeyHermite keys[] = {{0, 0, {0, 0}}, {10, 10, {0, 0}}, {20, 0, {0, 0}}};
    VXMTrack tr{};
    tr.type = 2;
    tr.kind = VXM_KEY_HERMITE;
    tr.keyNum = 3;
    tr.hermite = keys;
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&tr, 5), 5.0f);
    EXPECT_EQ(tr.segment, 1);
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&tr, 25), 0.0f);
    EXPECT_EQ(tr.segment, 3);
    // Backward: found again through the search from key 0.
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&tr, 5), 5.0f);
    EXPECT_EQ(tr.segment, 1);
    keys[1].tangent[1] = 4;
    EXPECT_FLOAT_EQ(Ky3DKeyHermiteEval(3, &tr, 5), 4.5f);
}

TEST(MotionKeys, BitmapKeysInSecondsAndTheReducedEvaluator) {
    VXMBitmap a{}, b{};
    VXMKeyBitmap keys[] = {{0.5f, &a}, {1.0f, &b}};
    VXMTrack tr{};
    tr.kind = VXM_KEY_BITMAP;
    tr.keyNum = 2;
    tr.bitmapKey = keys;
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&tr, 45), 0.0f);
    EXPECT_EQ(curBitmap, &a);
    Ky3DTrackEval(&tr, 60);
    EXPECT_EQ(curBitmap, &b);
    EXPECT_EQ(Ky3DKeyBitmapGet(2, keys, 45), &a);
    // Cluster tracks read only linear, Hermite and constant keys.
    EXPECT_FLOAT_EQ(Ky3DTrackValueGet(&tr, 60), 0.0f);
    VXMKeyPair step[] = {{0, 7}};
    VXMTrack st{};
    st.kind = VXM_KEY_STEP;
    st.keyNum = 1;
    st.pair = step;
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&st, 0), 7.0f);
    EXPECT_FLOAT_EQ(Ky3DTrackValueGet(&st, 0), 0.0f);
    VXMTrack odd{};
    odd.kind = 9;
    EXPECT_FLOAT_EQ(Ky3DTrackEval(&odd, 0), 0.0f);
}

TEST_F(MotionTracks, MaterialTracksClampToTheByteRange) {
    int16_t id = model(vxm_min());
    VXMTrack tr{};
    tr.type = 9;
    tr.index = 0;
    struct Case {
        int16_t channel;
        float value;
        uint8_t want;
    } cases[] = {{0, 1.3f, 255}, {1, -0.2f, 0}, {49, 0.5f, 127}, {50, NAN, 0}};
    VXMMaterial& m = Ky3DModel[id].vxm->material[0];
    m.matColor[1] = 9;
    for (const Case& c : cases) {
        tr.channel = c.channel;
        Ky3DTrackMaterialApply(id, &tr, c.value);
    }
    EXPECT_EQ(m.ambColor[0], 255);
    EXPECT_EQ(m.ambColor[1], 0);
    EXPECT_EQ(m.matColor[0], 127);
    EXPECT_EQ(m.matColor[1], 0) << "a NaN key counts as 0";
    tr.channel = 57;
    Ky3DTrackMaterialApply(id, &tr, 1.5f);
    EXPECT_FLOAT_EQ(m.transparency, 1.0f);
    // After the model's own alpha the tracks leave the transparency alone.
    Ky3DModelAttrSet(id, KY3D_ATTR_ALPHA);
    Ky3DTrackMaterialApply(id, &tr, 0.25f);
    EXPECT_FLOAT_EQ(m.transparency, 1.0f);
}

TEST_F(MotionTracks, CameraTracksAddTheModelPositionThenScale) {
    int16_t id = model(vxm_min());
    Ky3DModelPosSet(id, 2, 0, 0);
    Ky3DModelScaleSet(id, 3, 1, 1);
    // Every camera of the mask is written, camera 1 that was never created among them: the
    // track's fov brings it into being.
    Ky3DModel[id].cameraTrackMask = 1 | 2;
    ASSERT_FLOAT_EQ(Ky3DCamera[1].fov, -1.0f);
    VXMTrack tr{};
    tr.channel = 8;
    Ky3DTrackCameraApply(id, &tr, 5);
    EXPECT_FLOAT_EQ(Ky3DCamera[0].pos.x, 21.0f);
    EXPECT_FLOAT_EQ(Ky3DCamera[1].pos.x, 21.0f);
    tr.channel = 15;
    Ky3DTrackCameraApply(id, &tr, 30);
    EXPECT_FLOAT_EQ(Ky3DCamera[0].fov, 30.0f);
    EXPECT_FLOAT_EQ(Ky3DCamera[1].fov, 30.0f);
    // A mask without a camera writes none.
    Ky3DModel[id].cameraTrackMask = 0;
    Ky3DTrackCameraApply(id, &tr, 33);
    EXPECT_FLOAT_EQ(Ky3DCamera[0].fov, 30.0f);
    Ky3DModel[id].cameraTrackMask = 1 | 2;
    // Roll 90 about a view along -z turns the up vector to -x.
    Ky3DCameraPosSet(1, 0, 0, 10, 0, 1, 0, 0, 0, 0);
    tr.channel = 14;
    Ky3DTrackCameraApply(id, &tr, 90);
    EXPECT_NEAR(Ky3DCamera[0].up.x, -1.0f, 1e-6);
    EXPECT_NEAR(Ky3DCamera[0].up.y, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(Ky3DCamera[0].roll, 90.0f);
}

TEST_F(MotionTracks, CameraObjectsFollowTheirTracksOnlyWithCameraTracksOn) {
    Vxm v = vxm_min();
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    cam.parent = 0;
    v.objects.push_back(cam);
    v.objects[0].children = {1, 2};
    VxmTrack t = constant_track(10, 40, "cam");
    v.motions[0].tracks.push_back(t);
    int16_t id = model(v);
    Ky3DModel[id].cameraTrackMask = 1;
    Ky3DModelMotionExec(id);
    EXPECT_NE(Ky3DCamera[0].pos.z, 40.0f);
    Ky3DModelAttrSet(id, KY3D_ATTR_CAMERA_TRACK);
    Ky3DModelMotionExec(id);
    EXPECT_FLOAT_EQ(Ky3DCamera[0].pos.z, 40.0f);
}

TEST_F(MotionTracks, ACameraModelPlaysTheCameraTracksOfItsMotion) {
    Vxm v = vxm_min();
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    cam.parent = 0;
    v.objects.push_back(cam);
    v.objects[0].children = {1, 2};
    v.motions[0].tracks.push_back(constant_track(9, 12, "cam"));
    int16_t mot = motion(v);
    int16_t id = Ky3DCameraModelCreate(mot, 1);
    ASSERT_GE(id, 0);
    frame();
    EXPECT_FLOAT_EQ(Ky3DCamera[0].pos.y, 12.0f);
    Ky3DModelKill(id);
    EXPECT_EQ(Ky3DMotionDataGet(mot), nullptr);
}

TEST_F(MotionTracks, TheLoopMarkerCapturesTheLoopStart) {
    Vxm v = vxm_min();
    VxmObject mark;
    mark.name = "MLOOP";
    mark.parent = 0;
    v.objects.push_back(mark);
    v.objects[0].children = {1, 2};
    VxmTrack t;
    t.type = 2;
    t.target = std::string("MLOOP");
    t.channel = 24;
    t.kind = 0;
    t.keys = {0, 0, 12, 1};
    v.motions[0].tracks.push_back(t);
    int16_t id = model(v);
    Ky3DMotionAttrSet(Ky3DMotionIDGet(id), KY3D_MOTION_MLOOP);
    for (int f = 0; f < 14; ++f)
        frame();
    EXPECT_FLOAT_EQ(Ky3DModel[id].motStart, 12.0f);
}
} // namespace

#include "src/game/scene3d/light.h"
#include "src/game/scene3d/texanim.h"

namespace {
// min.vxm with n light objects under the root (objects 2 ..).
Vxm with_lights(int n) {
    Vxm v = vxm_min();
    for (int i = 0; i < n; ++i) {
        VxmObject l;
        l.name = "light" + std::to_string(i);
        l.type = 8;
        l.parent = 0;
        l.values = {0x01FFFFFF, 0, 0, 0, 0};
        v.objects.push_back(l);
        v.objects[0].children.push_back(uint32_t(v.objects.size() - 1));
    }
    return v;
}

TEST_F(MotionTracks, LightTracksMoveAndColourTheModelsLights) {
    int16_t id = model(with_lights(9));
    ASSERT_EQ(Ky3DModelLightCreate(id, 0), 8);
    int16_t g = Ky3DModel[id].modelLight[1];
    ASSERT_GE(g, 0);
    VXMTrack tr{};
    tr.type = 2;
    tr.target = 3; // the second light object
    tr.channel = 8;
    Ky3DTrackLightApply(id, &tr, 5);
    EXPECT_FLOAT_EQ(Ky3DLight[g].pos.x, 5.0f);
    tr.channel = 44;
    Ky3DTrackLightApply(id, &tr, 1.3f);
    EXPECT_EQ(Ky3DLight[g].color[1], 255);
    tr.channel = 12;
    Ky3DTrackLightApply(id, &tr, -10);
    Vec3 aim = Ky3DModel[id].vxm->object[3].light.target;
    Vec3 want = {aim.x - 5, aim.y - Ky3DLight[g].pos.y, aim.z - Ky3DLight[g].pos.z};
    float len = std::sqrt(want.x * want.x + want.y * want.y + want.z * want.z);
    EXPECT_NEAR(Ky3DLight[g].dir.y, want.y / len, 1e-5);
    // The ninth light has no entry in the list of eight; an entry of -1 is none.
    KY3DLIGHT before[KY3D_LIGHT_MAX];
    memcpy(before, Ky3DLight, sizeof before);
    tr.target = 10;
    tr.channel = 8;
    Ky3DTrackLightApply(id, &tr, 99);
    Ky3DModel[id].modelLight[0] = -1;
    tr.target = 2;
    Ky3DTrackLightApply(id, &tr, 99);
    EXPECT_EQ(memcmp(before, Ky3DLight, sizeof before), 0);
}

TEST_F(MotionTracks, LayerTracksMakeTheLayersAnimationRecord) {
    int16_t id = model(vxm_min());
    VXMAttribute& a = Ky3DModel[id].vxm->attribute[0];
    ASSERT_EQ(a.texAnim, nullptr);
    VXMTrack tr{};
    tr.type = 10;
    tr.index = 0;
    tr.channel = 29;
    Ky3DTrackAttributeApply(id, &tr, 30);
    auto* r = static_cast<Ky3DAttrAnim*>(a.texAnim);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->flags, KY3D_ATTRANIM_TRACK);
    EXPECT_FLOAT_EQ(r->rot.y, 30.0f);
    EXPECT_FLOAT_EQ(r->scale.x, 1.0f);
    EXPECT_EQ(r->texAnimId, -1);
    VXMBitmap bmp{};
    VXMKeyBitmap key = {0, &bmp};
    VXMTrack bt{};
    bt.kind = VXM_KEY_BITMAP;
    bt.keyNum = 1;
    bt.bitmapKey = &key;
    Ky3DTrackEval(&bt, 0);
    tr.channel = 67;
    Ky3DTrackAttributeApply(id, &tr, 0);
    EXPECT_EQ(r->flags, KY3D_ATTRANIM_TRACK | KY3D_ATTRANIM_BITMAP);
    EXPECT_EQ(r->bitmap, &bmp);
    EXPECT_EQ(static_cast<Ky3DAttrAnim*>(a.texAnim), r);
    tr.channel = 62;
    Ky3DTrackAttributeApply(id, &tr, 1.5f);
    EXPECT_FLOAT_EQ(a.layerAlpha, 1.0f);
    // The record goes with the model's blocks (the fixture checks the heap).
    Ky3DModelKill(id);
}
} // namespace
