// The further adapters: uniform scaling with the texture pivot, stretching in model x
// through the object's matrix, and spreading apart, each rewritten from its copy.
#include "tests/features/widescreen/ws_fixture.h"

#include "features/widescreen/ws_snapshot.h"
#include "features/widescreen/ws_tables.h"

#include <cmath>

using namespace jbx::contentpack;

namespace {
int any_name(const char*) {
    return 1;
}
} // namespace

TEST_F(WsTest, ScaledModelGrowsAboutItsCentreWithItsTextures) {
    Vxm v = ws_model();
    ws_add_lattice(v, "yuka", 100, 50, 0);
    const int16_t id = create(v);
    window(960, 480);
    jbx_ws_scale_model(id);
    jbx_ws_scale_model(id); // re-applied only
    EXPECT_EQ(jbx_ws_copies.count[JBX_WS_CLASS_SCALED], 4); // vertices, box min, box max, STs
    const float* corner = vertex(id, "yuka", 24);        // (100, 0, 50)
    EXPECT_FLOAT_EQ(corner[0], 150);
    EXPECT_FLOAT_EQ(corner[2], 75);
    const VXMObject* o = mesh(id, "yuka");
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMin[0], -150);
    // STs span 0..1 about 0.5: 0 becomes -0.25.
    EXPECT_FLOAT_EQ(static_cast<const float*>(o->node.mesh.st->data)[0], -0.25f);
    window(640, 480);
    jbx_ws_frame_update();
    EXPECT_FLOAT_EQ(corner[0], 100);
    EXPECT_GT(jbx_ws_snapshot_size(), 4u + 4 * 12);
}

TEST_F(WsTest, StretchedMeshesWidenInModelXThroughTheirMatrix) {
    Vxm v = ws_model();
    ws_add_strip(v, "beam", 10, 1, 5, -5, 0, 0);
    v.objects.back().xform.pos = {100, 0, 0}; // model x 90..110, centre 100
    const int16_t id = create(v);
    window(960, 480);
    jbx_ws_stretch_meshes(id, any_name);
    EXPECT_FLOAT_EQ(vertex(id, "beam", 2)[0], 15); // local 10: model 110 -> 115
    EXPECT_FLOAT_EQ(mesh(id, "beam")->node.mesh.bboxMin[0], -15);
    EXPECT_FLOAT_EQ(vertex(id, "beam", 2)[1], 5);
}

TEST_F(WsTest, SpreadObjectsSplitAtTheirCentreAndMoveApart) {
    struct Case {
        float depth, x_right, x_centre, z_shift;
    };
    window(960, 480); // g 0.5, push = half width 100 x 0.5
    const float e = 1 + (-0.99201f * 1) / 2545.5f;
    for (const Case& c : {Case{0, 150, 50, 0}, Case{2, 100 * e + 50 * e, 50 * e, 1}}) {
        jbx_ws_tables_reset();
        Vxm v = ws_model();
        ws_add_lattice(v, "yuka", 100, 50, 0);
        const int16_t id = create(v);
        jbx_ws_spread_model(id, c.depth);
        EXPECT_FLOAT_EQ(vertex(id, "yuka", 24)[0], c.x_right) << c.depth;
        EXPECT_FLOAT_EQ(vertex(id, "yuka", 22)[0], c.x_centre) << c.depth; // x 0 goes right
        EXPECT_FLOAT_EQ(vertex(id, "yuka", 20)[0], -c.x_right) << c.depth;
        EXPECT_FLOAT_EQ(vertex(id, "yuka", 24)[2], 50 + c.z_shift) << c.depth;
    }
    Vxm v = ws_model();
    ws_add_lattice(v, "yuka", 100, 50, 0);
    const int16_t flat = create(v);
    jbx_ws_spread_model_depth(flat, 3, 1); // v 1: depth 0
    EXPECT_FLOAT_EQ(vertex(flat, "yuka", 24)[2], 50);
}
