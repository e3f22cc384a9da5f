// The geometry extenders on the content pack's measured meshes: growth, layouts for f,
// and the refusals one step off each edge test.
#include "tests/features/widescreen/ws_fixture.h"

#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/scene_state.h"
#include "tools/contentpack/screen_models.h"

#include <cmath>

using namespace jbx::contentpack;

namespace {
int32_t count_of(const VXMBuffer* b) {
    return b->num;
}
const float* st_of(const VXMObject* o, int32_t i) {
    return static_cast<const float*>(o->node.mesh.st->data) + 2 * i;
}
} // namespace

TEST_F(WsTest, SkyStripGetsNineTilesASideThatUnfoldAsTheWidthGrows) {
    Vxm v = ws_model();
    ws_add_strip(v, "sora", 3000, 3, 600, -600, -50, 0);
    const int16_t id = create(v);
    window(640, 480); // f 1
    EXPECT_EQ(jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4.0f), 1);
    const VXMObject* o = mesh(id, "sora");
    ASSERT_EQ(count_of(o->node.mesh.vertex), 8 + 72);
    EXPECT_EQ(count_of(o->node.mesh.st), 8 + 72);
    EXPECT_EQ(count_of(o->node.mesh.face), 3 + 18);
    ASSERT_NE(Ky3DConstData(o), nullptr);
    for (int32_t i = 8; i < 80; ++i) {
        const float* p = vertex(id, "sora", i);
        EXPECT_EQ(std::fabs(p[0]), 3000) << i;
        EXPECT_EQ(p[1], -600) << i;
        EXPECT_EQ(p[2], -50) << i;
    }
    EXPECT_EQ(o->node.mesh.bboxMin[0], -3000);
    EXPECT_EQ(o->node.mesh.bboxMax[0], 3000);
    // Left tiles repeat the texture's leftmost 93/512 on the edge rows' t.
    EXPECT_FLOAT_EQ(st_of(o, 8 + 2)[0], 93.0f / 512);
    EXPECT_FLOAT_EQ(st_of(o, 8 + 1)[1], 1);
    EXPECT_FLOAT_EQ(st_of(o, 8 + 36)[0], 1 - 95.0f / 512);

    window(1696, 960); // f 1.325: X 975, less than a tile on either side
    jbx_ws_frame_update();
    const float wl = 2 * 3000 * 93 / 512.0f, wr = 2 * 3000 * 95 / 512.0f;
    EXPECT_FLOAT_EQ(vertex(id, "sora", 8)[0], -(3000 + wl));
    EXPECT_FLOAT_EQ(vertex(id, "sora", 8)[1], 600);
    EXPECT_EQ(vertex(id, "sora", 8 + 4)[0], -3000); // second left tile collapsed
    EXPECT_FLOAT_EQ(vertex(id, "sora", 8 + 36 + 2)[0], 3000 + wr);
    EXPECT_EQ(vertex(id, "sora", 8 + 36 + 4)[0], 3000);
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMin[0], -(3000 + wl));
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 3000 + wr);
    // A second call only lays out again.
    EXPECT_EQ(jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4.0f), 1);
    EXPECT_EQ(count_of(mesh(id, "sora")->node.mesh.vertex), 80);
}

TEST_F(WsTest, MirrorStripContinuesWithItsMirroredEnds) {
    Vxm v = ws_model();
    ws_add_strip(v, "grid5", 288, 2, 100, -100, 0, 0);
    const int16_t id = create(v);
    struct Case {
        int w;
        float outer, s;
    };
    for (const Case& c : {Case{1280, 576, 0.5f}, Case{2560, 1152, 1}}) {
        window(c.w, 480);
        EXPECT_EQ(jbx_ws_mirror_tile_strip(id, "grid5", 288), 1);
        const VXMObject* o = mesh(id, "grid5");
        ASSERT_EQ(count_of(o->node.mesh.vertex), 6 + 8);
        EXPECT_FLOAT_EQ(vertex(id, "grid5", 6)[0], -c.outer);
        EXPECT_FLOAT_EQ(vertex(id, "grid5", 6 + 6)[0], c.outer);
        EXPECT_FLOAT_EQ(st_of(o, 6)[0], c.s);
        EXPECT_FLOAT_EQ(st_of(o, 6 + 2)[0], 0);
        EXPECT_FLOAT_EQ(st_of(o, 6 + 6)[0], 1 - c.s);
        EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], c.outer);
    }
}

TEST_F(WsTest, StripsOffTheirEdgeTestsAreRefused) {
    Vxm v = ws_model();
    ws_add_strip(v, "sora", 3000, 3, 600, -600, 0, 0);
    ws_add_strip(v, "flat", 3000, 1, 0, 0, 0, 0);
    const int16_t id = create(v);
    window(960, 480);
    for (int32_t i : {0, 1}) // the left column
        const_cast<float*>(vertex(id, "sora", i))[0] = -2999.99f;
    std::string out = diag([&] {
        EXPECT_EQ(jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4), 0);
        EXPECT_EQ(jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 1), 0);
        EXPECT_EQ(jbx_ws_mirror_tile_strip(id, "flat", 3000), 0);
        EXPECT_EQ(jbx_ws_mirror_tile_strip(id, "gone", 3000), 0);
    });
    EXPECT_EQ(out, "[JBX-WS-EXTEND] sora: REFUSED -- x span != +-halfW\n"
                   "[JBX-WS-EXTEND] sora: REFUSED -- bad tile parameters\n"
                   "[JBX-WS-EXTEND] flat: REFUSED -- could not read edge t values\n"
                   "[JBX-WS-EXTEND] gone: REFUSED -- object not found\n");
    EXPECT_EQ(count_of(mesh(id, "sora")->node.mesh.vertex), 8);
    // Without the switch nothing is printed.
    testing::internal::CaptureStdout();
    jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(WsTest, FanGrowsASkirtOutToItsWidenedRim) {
    Vxm v = ws_model();
    ws_add_fan(v, "CP", 100, 0);
    const int16_t id = create(v);
    window(960, 480);
    jbx_ws_fan_extend(id, "CP");
    const VXMObject* o = mesh(id, "CP");
    ASSERT_EQ(count_of(o->node.mesh.vertex), 17 + 16);
    EXPECT_EQ(count_of(o->node.mesh.face), 32);
    for (int32_t i = 0; i < 16; ++i) {
        const float* rim = vertex(id, "CP", 1 + i);
        const float* added = vertex(id, "CP", 17 + i);
        EXPECT_FLOAT_EQ(added[0], rim[0] * 1.5f);
        EXPECT_FLOAT_EQ(added[1], rim[1] * 1.5f);
    }
    const VXMFace& skirt = static_cast<const VXMFace*>(o->node.mesh.face->data)[16];
    EXPECT_EQ(skirt.type, VXM_FACE_QUAD);
    EXPECT_EQ(skirt.corner[1].vtx, 2); // D of fan face 0, unchanged
    EXPECT_EQ(skirt.corner[0].vtx, 17 + 1);
    EXPECT_EQ(skirt.corner[3].vtx, 1);
    EXPECT_EQ(skirt.corner[2].vtx, 17);
    EXPECT_EQ(skirt.corner[0].col, -1);
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 150);
}

TEST_F(WsTest, FanRefusals) {
    struct Case {
        const char* reason;
        void (*change)(VxmFaceGroup&);
    };
    const Case cases[] = {
        {"non-TRI fan face",
         [](VxmFaceGroup& g) {
             g.faces[3].type = 3;
             g.faces[3].corners[3] = g.faces[3].corners[2];
         }},
        {"fan is not exactly 16 chords", [](VxmFaceGroup& g) { g.faces.pop_back(); }},
        {"rim vertex count != 16",
         [](VxmFaceGroup& g) {
             g.faces[14].corners[2].vtx = 15;
             g.faces[15].corners[1].vtx = 15;
         }},
    };
    window(960, 480);
    for (const Case& c : cases) {
        Vxm v = ws_model();
        ws_add_fan(v, "CP", 100, 0);
        c.change(v.faces.back());
        const int16_t id = create(v);
        EXPECT_EQ(diag([&] { jbx_ws_fan_extend(id, "CP"); }),
                  std::string("[JBX-WS-EXTEND] CP: REFUSED -- ") + c.reason + "\n");
        EXPECT_EQ(count_of(mesh(id, "CP")->node.mesh.vertex), 17);
    }
    // A model with attribute 0x10 is never grown.
    Vxm v = ws_model();
    ws_add_fan(v, "CP", 100, 0);
    const int16_t id = create(v);
    Ky3DModel[id].attr |= 0x10;
    EXPECT_EQ(diag([&] { jbx_ws_fan_extend(id, "CP"); }),
              "[JBX-WS-EXTEND] CP: REFUSED -- model is a shadow caster -- re-bake unsafe\n");
    Ky3DModel[id].attr &= ~0x10u;
}

TEST_F(WsTest, PillarFrameIsDrawnOutToTheWidenedEdge) {
    window(960, 480);
    struct Case {
        float x0; // the first edge vertex's x
        const char* refusal;
    };
    for (const Case& c : {Case{-800, nullptr}, Case{-800.005f, nullptr},
                          Case{-800.02f, "half width != 800 -- not the measured pillar layout"}}) {
        Vxm v = ws_model();
        ws_add_pillar(v, "pillar", 0);
        const int16_t id = create(v);
        const_cast<float*>(vertex(id, "pillar", 0))[0] = c.x0;
        const std::string out = diag([&] { jbx_ws_pillar_extend(id, "pillar"); });
        const VXMObject* o = mesh(id, "pillar");
        if (c.refusal) {
            EXPECT_EQ(out, std::string("[JBX-WS-EXTEND] pillar: REFUSED -- ") + c.refusal + "\n");
            EXPECT_EQ(count_of(o->node.mesh.vertex), 28);
            continue;
        }
        EXPECT_EQ(out, "") << c.x0;
        ASSERT_EQ(count_of(o->node.mesh.vertex), 28 + 16);
        EXPECT_EQ(count_of(o->node.mesh.st), 28 + 16);
        EXPECT_EQ(count_of(o->node.mesh.face), 10 + 10);
        const float h = std::fabs(c.x0);
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(std::fabs(vertex(id, "pillar", 28 + i)[0]), h * 1.5f) << i;
        EXPECT_FLOAT_EQ(vertex(id, "pillar", 28 + 7)[2], -800); // the left rim
        EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 800 * 1.5f);
    }
}

TEST_F(WsTest, ResultsBorderPinsQuadsAlongEachRowsEdge) {
    Vxm v = ws_model();
    ws_add_border(v, "obj28", 66, 5, 237.645f, -562.355f, 180, 0); // one vertex short
    ws_add_border(v, "obj29", 67, 5, 237.645f, 562.355f, 0, 0);
    ws_add_border(v, "stage_base", 68, 3, 262.67099f, 537.32898f, 0, 0);
    ws_add_border(v, "stage_base2", 68, 3, 262.67099f, -537.32898f, 180, 0);
    const int16_t id = create(v);
    window(960, 480);
    EXPECT_EQ(diag([&] { jbx_ws_results_border(id); }),
              "[JBX-WS-EXTEND] obj28: REFUSED -- not the measured results border layout\n"
              "[JBX-WS-EXTEND] results obj29: appended 4 pinned-UV quads\n"
              "[JBX-WS-EXTEND] results stage_base: appended 2 pinned-UV quads\n"
              "[JBX-WS-EXTEND] results stage_base2: appended 2 pinned-UV quads\n");
    EXPECT_EQ(count_of(mesh(id, "obj28")->node.mesh.vertex), 66);
    const VXMObject* o = mesh(id, "obj29");
    ASSERT_EQ(count_of(o->node.mesh.vertex), 67 + 8);
    EXPECT_EQ(count_of(o->node.mesh.st), 67);
    for (int32_t i = 67; i < 75; ++i)
        EXPECT_FLOAT_EQ(vertex(id, "obj29", i)[0], 237.645f + 400) << i;
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 237.645f + 400);
    // At f <= 1 the copies sit on the edge.
    window(640, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(vertex(id, "obj29", 67)[0], 237.645f);
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 237.645f);
}

TEST_F(WsTest, ThePacksTitleGridsAndSkyPassTheirEdgeTests) {
    window(960, 480);
    for (const ScreenModel& m : screen_models()) {
        if (m.number != 0xD50014 && m.number != 0x990002)
            continue;
        const int16_t id = create(m.vxm);
        const std::string out = diag([&] {
            if (m.number == 0xD50014) {
                EXPECT_EQ(jbx_ws_mirror_tile_strip(id, "grid5", 288), 1);
                EXPECT_EQ(jbx_ws_mirror_tile_strip(id, "grid14", 288), 1);
            } else {
                EXPECT_EQ(jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4.0f), 1);
            }
        });
        EXPECT_EQ(out, "") << m.number;
    }
}

TEST_F(WsTest, GrowthRefusesSharedBuffersAndBadCornersAndTreesPastTheDepthCap) {
    window(960, 480);
    Vxm v = ws_model();
    ws_add_results_border(v, 0);
    ws_add_strip(v, "sora", 3000, 1, 10, 0, 0, 0);
    VxmObject twin = v.objects.back(); // another mesh on the sky's arrays
    twin.name = "twin";
    vxm_root_child_add(v, twin);
    const int16_t id = create(v);
    auto* faces = static_cast<VXMFace*>(mesh(id, "obj29")->node.mesh.face->data);
    faces[1].corner[2].st = 999;
    EXPECT_EQ(diag([&] {
                  jbx_ws_tile_strip(id, "sora", 3000, 512, 93, 95, 4);
                  jbx_ws_results_border(id);
              }),
              "[JBX-WS-EXTEND] sora: REFUSED -- buffer shared with another object\n"
              "[JBX-WS-EXTEND] results obj28: appended 4 pinned-UV quads\n"
              "[JBX-WS-EXTEND] obj29: REFUSED -- not the measured results border layout\n"
              "[JBX-WS-EXTEND] results stage_base: appended 2 pinned-UV quads\n"
              "[JBX-WS-EXTEND] results stage_base2: appended 2 pinned-UV quads\n");

    // A mesh below 64 levels of nodes is out of the walk: the model is not tracked.
    for (int depth : {10, 70}) {
        Vxm chain = ws_model();
        for (int i = 0; i < depth; ++i) {
            VxmObject node;
            node.name = "n" + std::to_string(i);
            node.parent = static_cast<int32_t>(chain.objects.size()) - 1;
            chain.objects.back().children.push_back(static_cast<uint32_t>(chain.objects.size()));
            chain.objects.push_back(node);
        }
        ws_add_strip(chain, "deep", 50, 1, 10, 0, 0, 0);
        VxmObject deep = chain.objects.back();
        chain.objects.pop_back();
        chain.objects[0].children.pop_back();
        deep.parent = static_cast<int32_t>(chain.objects.size()) - 1;
        chain.objects.back().children.push_back(static_cast<uint32_t>(chain.objects.size()));
        chain.objects.push_back(deep);
        const int16_t m = create(chain);
        ASSERT_GE(m, 0) << depth;
        jbx_ws_track_model(m, 0);
        EXPECT_FLOAT_EQ(Ky3DModel[m].scale.x, depth < 64 ? 1.5f : 1.0f) << depth;
    }
}
