// The board scene capture over models the VXM writer describes: the floor it collects,
// the decorations it drops and the objects it snaps onto the floor, and the draw-time
// hooks that apply them only while the model stays as captured and the setting is on.
#include "features/ao/ao_scene_capture.h"
#include "features/features.h"
#include "runtime/config/enhancements.h"
#include "src/board/spaces/spaces.h"
#include "tests/scene3d/draw/model_fixture.h"
#include "tools/contentpack/space_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace jbx::contentpack;

namespace {

// A flat model: one unlit material and one vertex array a quad facing +y.
struct Board {
    Vxm v;
    Board() {
        v.normals = {vxm_s8_normals({0, 64, 0, 0, 64, 0, 0, 64, 0, 0, 64, 0})};
        VxmMaterial m;
        m.name = "plain";
        m.flags = 0x2;
        v.materials = {m};
        VxmObject root;
        root.name = "root";
        v.objects = {root};
    }
    // A square of edge e centred on (x, y, z) facing +y, as two triangles or one quad face.
    void quad(const std::string& name, float x, float y, float z, float e, bool one = false) {
        const float h = e / 2;
        const int32_t vertex = static_cast<int32_t>(v.vertices.size());
        v.vertices.push_back(vxm_f32_array(
            {x - h, y, z + h, x + h, y, z + h, x + h, y, z - h, x - h, y, z - h}, 3));
        VxmFace f0, f1;
        f0.corners = {{{0, 0, -1, -1}, {1, 0, -1, -1}, {2, 0, -1, -1}, {}}};
        f1.corners = {{{0, 0, -1, -1}, {2, 0, -1, -1}, {3, 0, -1, -1}, {}}};
        VxmFace q;
        q.type = 3;
        q.corners = {{{0, 0, -1, -1}, {1, 0, -1, -1}, {3, 0, -1, -1}, {2, 0, -1, -1}}};
        const int32_t face = static_cast<int32_t>(v.faces.size());
        if (one)
            v.faces.push_back({std::nullopt, {q}});
        else
            v.faces.push_back({std::nullopt, {f0, f1}});
        VxmObject o;
        o.name = name;
        o.type = 2;
        o.parent = 0;
        o.mesh.bbox_min = {x - h, y, z - h};
        o.mesh.bbox_max = {x + h, y, z + h};
        o.mesh.face = face;
        o.mesh.vertex = vertex;
        o.mesh.normal = 0;
        v.objects[0].children.push_back(static_cast<uint32_t>(v.objects.size()));
        v.objects.push_back(std::move(o));
    }
};

const VXMObject* object_named(int16_t model, const char* name) {
    const VXMData* d = Ky3DModel[model].vxm;
    for (int32_t i = 0; i < d->objectNum; ++i)
        if (d->object[i].name && std::string(d->object[i].name) == name)
            return &d->object[i];
    return nullptr;
}

class AoSceneCapture : public testing::Test {
  protected:
    void SetUp() override {
        setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1);
        jbx_enh_reset();
        draw_scene_start();
    }
    void TearDown() override {
        jbx_ao_scene_reset();
        draw_scene_stop();
        unsetenv("JBX_ENH_AMBIENT_OCCLUSION");
        jbx_enh_reset();
    }
    // A board with the floor at y = 0, a sign 5 above it and an "obj34" 3 above it.
    static int16_t board() {
        Board b;
        b.quad("haikei10", 0, 0, 0, 400);
        b.quad("kanban", 20, 5, 0, 4);
        b.quad("obj34", -20, 3, 0, 4);
        b.quad("flower_1", 0, 25, 40, 4);
        return draw_model(b.v);
    }
};

TEST_F(AoSceneCapture, TheGroundIsTheHighestFloorUnderThePointWithinReach) {
    const float floor[2][9] = {{-10, 0, -10, 10, 0, -10, 10, 0, 10},
                               {-10, 4, -10, 10, 4, -10, 10, 4, 10}};
    const struct {
        float x, y, z;
        bool found;
        float ground;
    } cases[] = {{5, 10, -5, true, 4},  {5, 4.5f, -5, true, 4}, {5, 3, -5, true, 0},
                 {5, -1, -5, false, 0}, {-5, 10, 5, false, 0},  {5, 40, -5, false, 0}};
    for (const auto& c : cases) {
        float g = -99;
        EXPECT_EQ(jbx_ao_scene_ground_height(floor, 2, c.x, c.y, c.z, &g), c.found)
            << c.x << "," << c.y << "," << c.z;
        if (c.found) {
            EXPECT_EQ(g, c.ground);
        }
    }
}

TEST_F(AoSceneCapture, TheFloorIsCollectedAndDecorationsAndSnappedObjectsFollowIt) {
    const int16_t id = board();
    ASSERT_GE(id, 0);
    jbx_ao_scene_set_board(id);
    EXPECT_EQ(jbx_ao_scene.main.model, id);
    EXPECT_EQ(jbx_ao_scene.floor_a_count, 2);
    EXPECT_EQ(jbx_ao_scene.floor_b_count, 0) << "no start: no shift";
    EXPECT_FALSE(jbx_ao_scene.start);
    ASSERT_EQ(jbx_ao_scene.drop_count, 1) << "the flower 25 above is out of reach";
    EXPECT_EQ(jbx_ao_scene.drops[0].object, object_named(id, "kanban"));
    EXPECT_FLOAT_EQ(jbx_ao_scene.drops[0].offset, -5.0f);
    ASSERT_EQ(jbx_ao_scene.patch_count, 1);
    const jbx_ao_scene_patch& p = jbx_ao_scene.patches[0];
    EXPECT_EQ(p.object, object_named(id, "obj34"));
    for (uint32_t i = 0; i < p.count; ++i) {
        EXPECT_NEAR(p.replaced[i * 3 + 1], -0.1f, 1e-5f) << "snapped just under the floor";
        EXPECT_FLOAT_EQ(p.unpatched[i * 3 + 1], 3.0f);
    }
}

TEST_F(AoSceneCapture, TheHooksApplyOnlyWhileTheModelIsAsCapturedAndTheSettingOn) {
    const int16_t id = board();
    ASSERT_GE(id, 0);
    jbx_ao_scene_set_board(id);
    const KY3DMODEL* m = &Ky3DModel[id];
    const VXMObject* snapped = object_named(id, "obj34");
    const VXMObject* sign = object_named(id, "kanban");
    EXPECT_EQ(jbx_ao_scene_object_hook(m, snapped), jbx_ao_scene.patches[0].replaced);
    EXPECT_EQ(jbx_ao_scene_object_hook(m, sign), nullptr) << "not patched";

    PSMTXIdentity(Ky3DCameraMtx);
    float mtx[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    jbx_ao_scene_object_offset(m, sign, mtx, 0);
    EXPECT_EQ(mtx[1][3], 0.0f) << "mode 0 moves nothing";
    jbx_ao_scene_object_offset(m, sign, mtx, 1);
    EXPECT_FLOAT_EQ(mtx[1][3], -5.0f);

    Ky3DModel[id].pos.x = 1.0f;
    EXPECT_EQ(jbx_ao_scene_object_hook(m, snapped), nullptr) << "the model moved";
    Ky3DModel[id].pos.x = 0.0f;
    EXPECT_NE(jbx_ao_scene_object_hook(m, snapped), nullptr) << "back where it was captured";

    setenv("JBX_ENH_AMBIENT_OCCLUSION", "0", 1);
    jbx_enh_reset();
    EXPECT_EQ(jbx_ao_scene_object_hook(m, snapped), nullptr);
    jbx_ao_scene_object_offset(m, sign, mtx, 1);
    EXPECT_FLOAT_EQ(mtx[1][3], -5.0f) << "no offset with the setting off";

    setenv("JBX_ENH_AMBIENT_OCCLUSION", "1", 1);
    jbx_enh_reset();
    jbx_ao_scene_reset();
    EXPECT_EQ(jbx_ao_scene_object_hook(m, snapped), nullptr) << "the capture is empty";
}

// The start platform 1 above the floor under a start space at 4: the platform rises by
// 2.75 to sit under the space, the floor by 3.25 under it, and what the snap pass places
// follows the raised floor (a map tile up to the platform's top, a sign onto the floor).
TEST_F(AoSceneCapture, AStartPlatformUnderTheStartSpaceLiftsItAndTheFloorWithIt) {
    SpaceFileSpace start, next;
    start.flag = 0x8000;
    start.pos[1] = 4.0f;
    start.links = {2};
    next.pos[0] = 50.0f;
    testing::internal::CaptureStdout();
    tqMasuInit(0xFFFF0000u);
    const std::vector<uint8_t> file = space_file_encode({start, next});
    const int32_t loaded =
        tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 1);
    Board b;
    b.quad("haikei10", 0, 0, 0, 400);
    b.quad("start", 0, 1, 0, 10);
    b.quad("kanban", -30, 5, 0, 4);
    const int16_t id = draw_model(b.v);
    Board m;
    m.quad("b01_m001", 30, 1, 0, 4, true);
    const int16_t map = draw_model(m.v);
    ASSERT_GE(id, 0);
    ASSERT_GE(map, 0);
    jbx_ao_scene_set_board(id);
    jbx_ao_scene_add_model(map);
    tqMasuKill();

    ASSERT_EQ(jbx_ao_scene.start, object_named(id, "start"));
    EXPECT_FLOAT_EQ(jbx_ao_scene.start_shift, 2.75f);
    EXPECT_FLOAT_EQ(jbx_ao_scene.floor_shift, 3.25f);
    EXPECT_FLOAT_EQ(jbx_ao_scene.start_top, 3.75f);
    EXPECT_EQ(jbx_ao_scene.floor_b_count, 2) << "the floor before the shift";
    EXPECT_EQ(jbx_ao_scene.floor_a_count, 2);
    ASSERT_EQ(jbx_ao_scene.patch_count, 3);
    const float lifted[3] = {3.25f, 3.75f, 4.25f}; // floor, platform, tile
    for (int k = 0; k < 3; ++k)
        for (uint32_t i = 0; i < jbx_ao_scene.patches[k].count; ++i)
            EXPECT_NEAR(jbx_ao_scene.patches[k].replaced[i * 3 + 1], lifted[k], 1e-5f) << k;
    EXPECT_EQ(jbx_ao_scene.patches[2].object, object_named(map, "b01_m001"));
    ASSERT_EQ(jbx_ao_scene.drop_count, 1);
    EXPECT_NEAR(jbx_ao_scene.drops[0].offset, -1.75f, 1e-5f);
    EXPECT_TRUE(jbx_ao_scene_valid());
    Ky3DModel[id].rot.y = 10.0f;
    EXPECT_FALSE(jbx_ao_scene_valid()) << "the board turned away from its capture";
    Ky3DModel[id].rot.y = 0.0f;
    EXPECT_TRUE(jbx_ao_scene_valid());
}

TEST_F(AoSceneCapture, AModelThatCastsShadowsOrIsMissingIsNeverCaptured) {
    const int16_t id = board();
    ASSERT_GE(id, 0);
    Ky3DModel[id].attr |= 0x10;
    jbx_ao_scene_set_board(id);
    EXPECT_EQ(jbx_ao_scene.floor_a_count, 0);
    EXPECT_EQ(jbx_ao_scene.patch_count, 0);
    Ky3DModel[id].attr &= ~0x10u;
    for (int32_t bad : {-1, 512, 4000}) {
        jbx_ao_scene_set_board(bad);
        EXPECT_FALSE(jbx_ao_scene.main.data);
        jbx_ao_scene_add_model(bad);
        jbx_ao_scene_note_model(bad);
        EXPECT_EQ(jbx_ao_scene.extra_count, 0);
        EXPECT_FALSE(jbx_ao_scene.noted.data);
    }
    jbx_ao_scene_note_model(id);
    EXPECT_FALSE(jbx_ao_scene.noted.data) << "its root is not named b01_m240";
}

} // namespace
