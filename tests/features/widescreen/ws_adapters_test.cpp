// The further adapters: uniform scaling with the texture pivot, stretching in model x
// through the object's matrix, and spreading apart, each rewritten from its copy.
#include "tests/features/widescreen/ws_fixture.h"

#include "features/widescreen/ws_snapshot.h"
#include "features/widescreen/ws_tables.h"

#include "src/game/scene3d/ky_mtx.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
    const VXMMesh& lattice = mesh(id, "yuka")->node.mesh;
    const auto* st_words = static_cast<const float*>(lattice.st->data);
    const std::vector<float> xyz(vertex(id, "yuka", 0), vertex(id, "yuka", 25));
    const std::vector<float> st(st_words, st_words + 2 * lattice.st->num);
    jbx_ws_scale_model(id);
    jbx_ws_scale_model(id); // re-applied only
    // Every word about the centre (0, 0, 0) and the texture centre (0.5, 0.5).
    for (size_t w = 0; w < xyz.size(); ++w)
        EXPECT_EQ(vertex(id, "yuka", 0)[w], xyz[w] * 1.5f) << "vertex word " << w;
    for (size_t w = 0; w < st.size(); ++w)
        EXPECT_EQ(st_words[w], (st[w] - 0.5f) * 1.5f + 0.5f) << "st word " << w;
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

// Every vertex of a turned, scaled and moved mesh, over vertex counts that leave each
// remainder of four, against M^-1 applied to M v with x widened about the model centre;
// the box is exactly the range of the written vertices.
TEST_F(WsTest, EveryStretchedVertexIsWidenedThroughTheObjectsMatrix) {
    struct Case {
        const char* shape;
        int32_t vertices;
    };
    const Case cases[] = {{"strip1", 4}, {"strip2", 6}, {"fan", 17}, {"lattice", 25},
                          {"border", 67}, {"strip9", 20}};
    window(960, 480); // f 1.5
    for (const Case& c : cases) {
        jbx_ws_tables_reset();
        const std::string shape = c.shape;
        Vxm v = ws_model();
        if (shape == "fan")
            ws_add_fan(v, "m", 100, 0);
        else if (shape == "lattice")
            ws_add_lattice(v, "m", 100, 50, 0);
        else if (shape == "border")
            ws_add_border(v, "m", 67, 5, 237.645f, 0, 0, 0);
        else
            ws_add_strip(v, "m", 10, std::stoi(shape.substr(5)), 5, -5, 3, 0);
        v.objects.back().xform = {{100, 7, 40}, {10, 30, 20}, {1, 2, 0.5f}};
        const int16_t id = create(v);
        const VXMObject* o = mesh(id, "m");
        ASSERT_EQ(o->node.mesh.vertex->num, c.vertices) << c.shape;
        const std::vector<float> before(vertex(id, "m", 0), vertex(id, "m", c.vertices));
        const float cx = jbx_ws_model_centre_x(id);
        jbx_ws_stretch_meshes(id, any_name);
        const VXMTransform& b = o->node.base;
        Mtx34 m, mi;
        KyMtxRotXYZ(m, b.rot.x, b.rot.y, b.rot.z);
        KyMtxScaleApply(m, b.scale.x, b.scale.y, b.scale.z);
        KyMtxTransAdd(m, b.pos.x, b.pos.y, b.pos.z);
        ASSERT_TRUE(MTXInverse(m, mi));
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (int32_t k = 0; k < c.vertices; ++k) {
            Vec3 p{before[3 * k], before[3 * k + 1], before[3 * k + 2]}, q, want;
            MTXMultVec(m, &p, &q);
            q.x = (q.x - cx) * 1.5f + cx;
            MTXMultVec(mi, &q, &want);
            const float* got = vertex(id, "m", k);
            EXPECT_NEAR(got[0], want.x, 1e-3f) << c.shape << " vertex " << k;
            EXPECT_NEAR(got[1], want.y, 1e-3f) << c.shape << " vertex " << k;
            EXPECT_NEAR(got[2], want.z, 1e-3f) << c.shape << " vertex " << k;
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], got[a]), hi[a] = std::max(hi[a], got[a]);
        }
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(o->node.mesh.bboxMin[a], lo[a]) << c.shape << " axis " << a;
            EXPECT_EQ(o->node.mesh.bboxMax[a], hi[a]) << c.shape << " axis " << a;
        }
    }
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
