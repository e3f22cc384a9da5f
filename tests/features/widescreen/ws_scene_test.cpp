// The scene side of widescreen: the width, cameras, tracked models, stretched and widened
// objects, and their re-application every frame.
#include "tests/features/widescreen/ws_fixture.h"

#include "features/widescreen/ws_tables.h"
#include "runtime/config/window_policy.h"
#include "runtime/frame/frame_boundary.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdlib>

using namespace jbx::contentpack;

TEST_F(WsTest, WidthFollowsTheWindowUpToTheTextureLimit) {
    struct Case {
        int w, h;
        uint32_t limit;
        int32_t width;
    };
    for (const Case& c : {Case{2560, 1080, 0, 1136}, Case{1000, 480, 0, 992},
                          Case{3000, 480, 1000, 992}, Case{1024, 768, 0, 640}}) {
        max_texture_dim_set(c.limit);
        window(c.w, c.h);
        EXPECT_EQ(jbx_ws_width(), c.width) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(jbx_ws_factor(), c.width / 640.0f);
    }
    window(2560, 1080);
    EXPECT_FLOAT_EQ(jbx_ws_factor(), 1.775f);
    widescreen_setting_set(0);
    EXPECT_EQ(jbx_ws_width(), 640);
    EXPECT_EQ(jbx_ws_factor(), 1.0f);
    // Any text switches it on; none crashes.
    for (const char* text : {"yes", "\xff\x01", " 0", "1e9"}) {
        setenv("JBX_WIDESCREEN", text, 1);
        EXPECT_TRUE(jbx_ws_active()) << text;
        jbx_ws_frame_update();
    }
    setenv("JBX_WIDESCREEN", "0off", 1);
    EXPECT_FALSE(jbx_ws_active());
}

TEST_F(WsTest, CamerasTakeTheWidthAndAreReappliedEachFrame) {
    Ky3DCameraCreate(0xF);
    window(1696, 960); // W 848
    jbx_ws_setup_camera(1, 45, 20, 15000, 1.2f, 480);
    const KY3DCAMERA& c = Ky3DCamera[0];
    EXPECT_FLOAT_EQ(c.aspect, 1.59f);
    EXPECT_EQ(c.vp[0], 0);
    EXPECT_EQ(c.vp[2], 848);
    EXPECT_EQ(c.vp[3], 480);
    EXPECT_EQ(c.vpNear, 0);
    EXPECT_EQ(c.vpFar, 1);
    EXPECT_EQ(c.scissor[2], 848);
    EXPECT_EQ(c.scissor[3], 480);
    window(1280, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(c.aspect, 2.4f);
    EXPECT_EQ(c.vp[2], 1280);

    // Inactive: the authored aspect at 640, nothing recorded.
    widescreen_setting_set(0);
    jbx_ws_setup_camera(2, 10, 20, 15000, 1.2f, 480);
    EXPECT_FLOAT_EQ(Ky3DCamera[1].aspect, 1.2f);
    EXPECT_EQ(Ky3DCamera[1].vp[2], 640);
    widescreen_setting_set(1);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(Ky3DCamera[1].aspect, 1.2f);
    // A mask of no camera is not recorded either; nor is a ninth mask.
    jbx_ws_tables_reset();
    Ky3DCameraCreate(0x3FF);
    jbx_ws_setup_camera(0, 45, 20, 15000, 1.2f, 480);
    for (int bit = 1; bit <= 9; ++bit)
        jbx_ws_setup_camera(static_cast<uint16_t>(1 << bit), 45, 20, 15000, 1.2f, 480);
    EXPECT_EQ(jbx_ws_tables.cameras, 8);
    Ky3DCamera[0].aspect = Ky3DCamera[8].aspect = Ky3DCamera[9].aspect = 9;
    jbx_ws_frame_update();
    EXPECT_EQ(Ky3DCamera[0].aspect, 9);
    EXPECT_FLOAT_EQ(Ky3DCamera[8].aspect, 2.4f);
    EXPECT_EQ(Ky3DCamera[9].aspect, 9);
}

TEST_F(WsTest, TrackedModelsGrowAboutTheirBoxCentreAlongTheirModesAxes) {
    Vxm v = ws_model();
    ws_add_strip(v, "m", 100, 1, 50, 0, 20, 0); // box x +-100, y 0..50, z 20
    window(960, 480);                           // f 1.5
    struct Case {
        int32_t mode;
        float pos[3], scale[3];
    };
    for (const Case& c : {Case{0, {10, -12.5f, -10}, {1.5f, 1.5f, 1.5f}},
                          Case{1, {10, -12.5f, 0}, {1.5f, 1.5f, 1}},
                          Case{2, {10, 0, -10}, {1.5f, 1, 1.5f}},
                          Case{3, {10, 0, 0}, {1.5f, 1, 1}}}) {
        const int16_t id = create(v);
        Ky3DModelPosSet(id, 10, 0, 0);
        jbx_ws_track_model(id, c.mode);
        jbx_ws_track_model(id, c.mode); // no accumulation
        jbx_ws_frame_update();
        const KY3DMODEL& m = Ky3DModel[id];
        EXPECT_FLOAT_EQ(m.pos.x, c.pos[0]) << c.mode;
        EXPECT_FLOAT_EQ(m.pos.y, c.pos[1]) << c.mode;
        EXPECT_FLOAT_EQ(m.pos.z, c.pos[2]) << c.mode;
        EXPECT_FLOAT_EQ(m.scale.x, c.scale[0]) << c.mode;
        EXPECT_FLOAT_EQ(m.scale.y, c.scale[1]) << c.mode;
        EXPECT_FLOAT_EQ(m.scale.z, c.scale[2]) << c.mode;
    }
    // Back at 4:3 every model stands as authored.
    window(640, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(Ky3DModel[0].pos.y, 0);
    EXPECT_FLOAT_EQ(Ky3DModel[0].scale.x, 1);
    // Ids outside the table are refused.
    jbx_ws_track_model(512, 0);
    jbx_ws_track_model(-3, 0);
    jbx_ws_widen_object(600, "m");
    EXPECT_EQ(jbx_ws_tables.tracked, 4);
}

namespace {
int star_filter(const char* name) {
    return strncmp(name, "star", 4) == 0;
}
} // namespace

TEST_F(WsTest, StretchedObjectsMoveAwayFromThePivotAndTheMinimumHoldsOnlyWhenWider) {
    Vxm v = ws_model();
    ws_add_strip(v, "star01", 10, 1, 5, 0, 0, 0);
    v.objects.back().xform.pos = {300, 0, 0};
    ws_add_strip(v, "moon", 10, 1, 5, 0, 0, 0);
    v.objects.back().xform.pos = {300, 0, 0};
    struct Case {
        int w;
        float minimum, x;
    };
    for (const Case& c : {Case{960, -1.0e30f, 500}, Case{960, 600, 600}, Case{640, 600, 300}}) {
        jbx_ws_tables_reset();
        const int16_t id = create(v);
        window(c.w, 480);
        jbx_ws_stretch_object_mdsel_b(id, star_filter, 2, 100, c.minimum);
        EXPECT_FLOAT_EQ(mesh(id, "star01")->node.base.pos.x, c.x) << c.w << " " << c.minimum;
        EXPECT_FLOAT_EQ(mesh(id, "moon")->node.base.pos.x, 300);
        window(1280, 480); // the frame update re-applies from x0
        jbx_ws_frame_update();
        EXPECT_FLOAT_EQ(mesh(id, "star01")->node.base.pos.x, std::max(700.0f, c.minimum));
    }
}

TEST_F(WsTest, GroupPivotCentresTheWidenedNamedObjectWithTheOthers) {
    Vxm v = ws_model();
    ws_add_strip(v, "sora", 3000, 3, 600, -600, 0, 0);
    ws_add_strip(v, "star01", 100, 1, 5, 0, 0, 0);
    v.objects.back().xform.pos = {3600, 0, 0}; // x 3500..3700
    const int16_t id = create(v);
    window(960, 480);
    // Box -3000..3700 centre 350; sora scaled about it -4675..4325.
    EXPECT_FLOAT_EQ(jbx_ws_extend_group_mdsel(id, "sora"), -175);
    EXPECT_FLOAT_EQ(jbx_ws_extend_group_mdsel(id, "none"), 350);
    EXPECT_FLOAT_EQ(jbx_ws_model_centre_x(id), 350);
}

TEST_F(WsTest, WidenedObjectsMoveOnlyTheirBoxFaceVertices) {
    Vxm v = ws_model();
    ws_add_lattice(v, "yuka", 100, 50, 0);
    const int16_t id = create(v);
    window(960, 480);
    jbx_ws_widen_object(id, "yuka");
    jbx_ws_widen_object(id, "yuka"); // re-applied, not widened twice
    // Vertex 5 r + c at x = 50 (c - 2), z = 25 (r - 2).
    auto at = [&](int r, int c) { return vertex(id, "yuka", 5 * r + c); };
    EXPECT_FLOAT_EQ(at(2, 4)[0], 150);
    EXPECT_FLOAT_EQ(at(2, 4)[2], 0);
    EXPECT_FLOAT_EQ(at(4, 3)[0], 50);
    EXPECT_FLOAT_EQ(at(4, 3)[2], 75);
    EXPECT_FLOAT_EQ(at(3, 3)[2], 25); // inner: stays
    const VXMObject* o = mesh(id, "yuka");
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMin[0], -150);
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[2], 75);
    window(640, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(at(2, 4)[0], 100);

    // An object that no longer has the recorded array and count is never written.
    VXMObject* live = mesh(id, "yuka");
    live->node.mesh.vertex->num = 4;
    window(1280, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(at(2, 4)[0], 100);
    live->node.mesh.vertex->num = 25;
}
