// The particle model's draw and the fade model on the running test board, read from the
// particle records and the GX front end's register shadow: corners, texture cells, the
// shadow pass, a missing animation, the display list's bound, and one screen copy a frame.
#include "src/board/capsules/fx/capsule_fx.h"
#include "src/board/scene/camera.h"
#include "src/board/scene/model.h"
#include "src/game/anm_native.h"
#include "src/game/data.h"
#include "src/game/game_main.h"
#include "src/game/gx_enums.h"
#include "src/game/scene3d/model.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "tests/board/capsules/capsule_fixture.h"
#include "tools/contentpack/vxm_writer.h"

#include "graphics/gx_front/gx_shadow.h"
#include "runtime/memory/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr uint32_t kThreeMaterials = 0xC00FD;
int g_copies;

// A quad of three triangles, each of its own single-layer material.
std::vector<uint8_t> three_material_model() {
    using namespace jbx::contentpack;
    Vxm v = vxm_min();
    VxmMaterial m = v.materials[0];
    m.vtx_mode = 0;
    v.materials = {m, m, m};
    v.materials[1].name = "mat1";
    v.materials[2].name = "mat2";
    VxmFace f2 = v.faces[0].faces[1];
    f2.material = 2;
    v.faces[0].faces[1].material = 1;
    v.faces[0].faces.push_back(f2);
    v.motions.clear();
    return write_vxm(v);
}
} // namespace

extern "C" {
void* __real_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap);
void* __wrap_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap) {
    if (num != kThreeMaterials)
        return __real_KyDataSelHeapReadNum(num, tag, heap);
    const std::vector<uint8_t> bytes = three_material_model();
    void* block = KyMemDirectMallocNum(heap, static_cast<uint32_t>(bytes.size()), tag);
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}
void __real_framescope_copy_tex(void* dest, uint8_t clear);
void __wrap_framescope_copy_tex(void* dest, uint8_t clear) {
    ++g_copies;
    __real_framescope_copy_tex(dest, clear);
}
}

namespace {
class CapsuleFxDraw : public CapsuleBoardTest {
  protected:
    void SetUp() override {
        CapsuleBoardTest::SetUp();
        g_copies = 0;
    }
    void TearDown() override {
        Ky3DShadowPassF = 0;
        CapsuleBoardTest::TearDown();
    }
    static KYANM* anim() {
        void* data = KyDataReadNum(0xC0035, 0x10000000);
        return data ? KySprAnimRead(data) : nullptr;
    }
    static void draw(int32_t model) {
        Mtx34 camera;
        PSMTXIdentity(camera);
        tqFxModelDraw(&Ky3DModel[model], camera);
    }
    static uint32_t colour_env_a() {
        return (prism::gx::shadow_state.tev_color_env[0] >> 12) & 0xF;
    }
    static bool depth_test() {
        return prism::gx::shadow_state.zmode & 1;
    }
};

TEST_F(CapsuleFxDraw, CornersAndCellsFollowTheParticles) {
    tc_start();
    const int32_t m = tqFxModelCreate(anim(), 3);
    FxSystem* s = tqFxModelSystemGet(m);
    ASSERT_NE(s, nullptr);
    // One quad list of 4 x 3 index triples, padded to 32 bytes.
    EXPECT_EQ(s->listSize, (24 * 3 + 3 + 31) / 32 * 32);
    FxParticle* p = s->particles;
    p[0].size = 2;
    p[0].pos[0] = 10, p[0].pos[1] = 20, p[0].pos[2] = 30;
    p[1].size = 4;
    p[1].cell = 6;
    p[1].rot[2] = 90;
    p[1].pos[0] = 100;
    draw(m);
    const float(*v)[3] = s->verts[0];
    EXPECT_FLOAT_EQ(v[0][0], 9);
    EXPECT_FLOAT_EQ(v[0][1], 21);
    EXPECT_FLOAT_EQ(v[2][0], 11);
    EXPECT_FLOAT_EQ(v[2][1], 19);
    EXPECT_FLOAT_EQ(v[2][2], 30);
    // Turned a quarter about z: the top left corner goes to the bottom left.
    EXPECT_NEAR(s->verts[1][0][0], 100 - 2, 1e-3);
    EXPECT_NEAR(s->verts[1][0][1], -2, 1e-3);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(s->verts[2][k][c], 0.0f); // collapsed
    // Cell 6 of the 4 x 4 atlas: column 2, row 1.
    EXPECT_FLOAT_EQ(s->tex[1][0][0], 0.5f);
    EXPECT_FLOAT_EQ(s->tex[1][0][1], 0.25f);
    EXPECT_FLOAT_EQ(s->tex[1][2][0], 0.75f);
    EXPECT_FLOAT_EQ(s->tex[1][2][1], 0.5f);
    // Whole-texture coordinates are written once.
    s->flags |= TQ_FX_WHOLE_TEX;
    ++GameFrameCount;
    draw(m);
    EXPECT_TRUE(s->flags & TQ_FX_TEX_WRITTEN);
    EXPECT_FLOAT_EQ(s->tex[1][2][0], 1.0f);
    tc_frame(true);
}

TEST_F(CapsuleFxDraw, ShadowPassDrawsWhiteWithoutDepthAndHoldsTheCounter) {
    tc_start();
    const int32_t m = tqFxModelCreate(anim(), 2);
    FxSystem* s = tqFxModelSystemGet(m);
    ASSERT_NE(s, nullptr);
    s->particles[0].size = 10;
    ++GameFrameCount;
    Ky3DShadowPassF = 1;
    draw(m);
    EXPECT_EQ(colour_env_a(), uint32_t{GX_CC_ONE});
    EXPECT_FALSE(depth_test());
    EXPECT_EQ(s->frame, 0);
    EXPECT_EQ(s->lastDrawn, -1);
    Ky3DShadowPassF = 0;
    draw(m);
    EXPECT_EQ(colour_env_a(), uint32_t{GX_CC_ZERO});
    EXPECT_TRUE(depth_test());
    EXPECT_EQ(s->frame, 1);
    EXPECT_EQ(s->lastDrawn, static_cast<int32_t>(GameFrameCount));
    // Once a game frame; the second flags' hold and the limit keep the counter.
    draw(m);
    EXPECT_EQ(s->frame, 1);
    s->limit = 2;
    ++GameFrameCount;
    draw(m);
    ++GameFrameCount;
    draw(m);
    EXPECT_EQ(s->frame, 2);
    s->limit = 0;
    s->flags2 = TQ_FX_HOLD;
    ++GameFrameCount;
    draw(m);
    EXPECT_EQ(s->frame, 2);
    tc_frame(true);
}

TEST_F(CapsuleFxDraw, WithoutAnAnimationASystemDrawsNothingAndTooManyParticlesAreRefused) {
    tc_start();
    const int32_t m = tqFxModelCreate(nullptr, 4);
    ASSERT_GE(m, 0);
    tqFxModelSystemGet(m)->particles[0].size = 5;
    draw(m);
    EXPECT_EQ(tqFxModelCreate(anim(), TQ_FX_MODEL_MAX + 1), -1);
    EXPECT_EQ(tqFxModelCreate(anim(), 0), -1);
    const int32_t big = tqFxModelCreate(anim(), TQ_FX_MODEL_MAX);
    ASSERT_GE(big, 0);
    EXPECT_LE(tqFxModelSystemGet(big)->listSize, 0x10000);
    // A family whose animation is missing on the disc keeps running.
    OMOBJECT* o = tqFxDriftCreate();
    tqFxAnimSet(o, 0xC0FFF);
    const Vec3 zero = {0, 0, 0};
    EXPECT_GE(tqFxDriftSpawn(o, &zero, &zero, 10, 0, 1, nullptr), 0);
    tc_frame(true);
    tc_frame(true);
    EXPECT_EQ(tqFxDriftCountGet(o), 1);
}

TEST_F(CapsuleFxDraw, AFadeModelOfThreeSingleLayerMaterialsCopiesTheScreenOnceAFrame) {
    tc_start();
    const int16_t m = tqModelCreate(kThreeMaterials, nullptr, 0);
    const int16_t id = tqModelIdGet(m);
    ASSERT_GE(id, 0);
    ASSERT_EQ(Ky3DModel[id].vxm->materialNum, 3);
    Vec3 target;
    tqCameraTargetGet(&target);
    tqModelPosSet(m, target.x, target.y, target.z);
    Ky3DModelAttrReset(id, KY3D_ATTR_CULL);
    tqFadeModelCreate(m);
    for (int16_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Ky3DModel[id].vxm->material[i].flags & 0x2000) << i;
    tqFadeModelAlphaSet(900);
    tc_frame(true);
    tc_frame(true);
    tc_frame(true);
    EXPECT_EQ(g_copies, 3);
    // A second create replaces the record; a kill takes the hook off the materials.
    tqFadeModelCreate(m);
    tc_frame(true);
    EXPECT_EQ(g_copies, 4);
    tqFadeModelKill(m);
    EXPECT_EQ(Ky3DModel[id].userWork, nullptr);
    EXPECT_FALSE(Ky3DModel[id].vxm->material[0].flags & 0x2000);
    tc_frame(true);
    EXPECT_EQ(g_copies, 4);
}
} // namespace
