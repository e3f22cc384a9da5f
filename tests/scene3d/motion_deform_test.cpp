// Vertex deformation: sequential and weighted shapes, clusters checked against the model
// they are applied to, envelope skinning and the matrix scale.
#include "tests/scene3d/motion_fixture.h"

#include "src/game/scene3d/deform.h"
#include "src/game/scene3d/vxm_data.h"

#include "runtime/gx_bridge/mtx_forwarders.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace jbx::contentpack;

namespace {
using MotionDeform = MotionScene;

// min.vxm whose mesh morphs between two shapes through a channel-40 track 0..1 over 10.
Vxm shaped(uint8_t mode) {
    Vxm v = vxm_min();
    v.vertices.push_back(vxm_f32_array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 3));
    v.vertices.push_back(vxm_f32_array({10, 0, 0, 10, 0, 0, 10, 0, 0, 10, 0, 0}, 3));
    v.objects[1].mesh.shapes = {1, 2};
    v.objects[1].mesh.bytes[2] = mode;
    v.shapes = {{"shp0", 0, {1, 2}}};
    VxmTrack t;
    t.type = 2;
    t.target = std::string("mesh");
    t.channel = 40;
    t.kind = 1;
    t.keys = {0, 0, 10, 1};
    v.motions[0].tracks = {t};
    return v;
}

const float* vertex0(int16_t id, VXMObject* mesh) {
    (void)id;
    return static_cast<const float*>(mesh->node.mesh.vertex->data);
}

TEST_F(MotionDeform, SequentialShapesFollowTheShapePosition) {
    int16_t id = model(shaped(0));
    VXMObject* mesh = object(id, "mesh");
    ASSERT_EQ(mesh->node.mesh.shapeNum, 2);
    for (int f = 1; f <= 4; ++f) {
        frame();
        EXPECT_FLOAT_EQ(vertex0(id, mesh)[0], float(f - 1)) << f;
    }
}

TEST_F(MotionDeform, WeightedShapesShareAnOversizedSum) {
    int16_t id = model(shaped(2));
    VXMObject* mesh = object(id, "mesh");
    Ky3DMotionShapeReset(id);
    VXMData* d = Ky3DModel[id].vxm;
    struct Case {
        float w0, w1, x;
    } cases[] = {{0, 0.5f, 5}, {1, 1, 5}, {0, 2, 10}, {-1, 1, 10}, {1, 0, 0}};
    for (const Case& c : cases) {
        mesh->node.mesh.shapeWeight[0] = c.w0;
        mesh->node.mesh.shapeWeight[1] = c.w1;
        Ky3DShapeExec(d);
        EXPECT_FLOAT_EQ(vertex0(id, mesh)[0], c.x) << c.w0 << " " << c.w1;
    }
}

TEST_F(MotionDeform, SequentialPositionsClampToTheLastShape) {
    int16_t id = model(shaped(0));
    VXMObject* mesh = object(id, "mesh");
    VXMData* d = Ky3DModel[id].vxm;
    mesh->node.mesh.shapePos = 7;
    Ky3DShapeExec(d);
    EXPECT_FLOAT_EQ(vertex0(id, mesh)[0], 10.0f);
    mesh->node.mesh.shapePos = -3;
    Ky3DShapeExec(d);
    EXPECT_FLOAT_EQ(vertex0(id, mesh)[0], 0.0f);
}

TEST(MotionMatrix, ScaleOfAMatrix) {
    struct Case {
        float x, y, z;
        Vec3 want;
    } cases[] = {{2, 3, 4, {2, 3, 4}}, {-1, 1, 1, {-1, -1, -1}}, {0, 0, 0, {1, 1, 1}}};
    for (const Case& c : cases) {
        Mtx34 m;
        mtx_fwd_scale(m, c.x, c.y, c.z);
        Vec3 s;
        KyMtxScaleGet(m, &s);
        EXPECT_FLOAT_EQ(s.x, c.want.x);
        EXPECT_FLOAT_EQ(s.y, c.want.y);
        EXPECT_FLOAT_EQ(s.z, c.want.z);
    }
    Mtx34 a, b, out;
    mtx_fwd_scale(a, 1, 2, 3);
    mtx_fwd_translation(b, 4, 5, 6);
    KyMtxAdd(a, b, out);
    EXPECT_FLOAT_EQ(out[0][0], 2.0f);
    EXPECT_FLOAT_EQ(out[1][3], 5.0f);
    EXPECT_FLOAT_EQ(out[2][2], 4.0f);
}

// Clusters bound once, to the first model, are checked against each model they morph.
TEST_F(MotionDeform, ClustersSkipTargetsThatAreNoMeshOfTheModel) {
    int16_t a = model(vxm_full());
    int16_t own = Ky3DMotionIDGet(a);
    VXMData* d = Ky3DMotionDataGet(own);
    ASSERT_GT(d->clusterNum, 0);
    ASSERT_EQ(d->cluster[0].targetIndex, 1);
    Vxm v = vxm_min();
    VxmObject extra;
    extra.name = "extra";
    extra.parent = 0;
    v.objects.insert(v.objects.begin() + 1, extra);
    v.objects[0].children = {1, 2};
    v.objects[2].parent = 0;
    int16_t b = model(v);
    VXMObject before = *object(b, "extra");
    EXPECT_GE(Ky3DMotionClusterSet(b, own), 0);
    Ky3DModelClusterExec(b);
    Ky3DModelClusterApply(b);
    EXPECT_EQ(memcmp(&before, object(b, "extra"), sizeof before), 0);
    // The first model's mesh is morphed.
    VXMObject* mesh = object(a, "mesh");
    uint8_t count = mesh->node.mesh.deformCount;
    Ky3DModelClusterApply(a);
    EXPECT_EQ(mesh->node.mesh.deformCount, count + 1);
}

// A quad skinned to a bone: vertices 0 and 1 one at a time (a single with one point and
// no normal among them), 2 and 3 half way between the bone and the root.
Vxm enveloped() {
    Vxm v = vxm_min();
    v.normals = {vxm_f32_array({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, 3)};
    VxmObject bone;
    bone.name = "bone";
    bone.parent = 0;
    bone.xform.pos = {5, 0, 0};
    v.objects.push_back(bone);
    v.objects[0].children = {1, 2};
    v.objects[1].mesh.env_count = 1;
    v.objects[1].mesh.env_first = 0;
    v.matrix = VxmMatrix{1, 3};
    VxmCenv env;
    env.name = "env0";
    env.singles = {{2, 0, 1, 0, 1}, {2, 1, 1, 4, 0}};
    env.duals = {{2, 0, {{0.5f, 2, 2, 1, 2}}}};
    v.cenvs = {env};
    return v;
}

TEST_F(MotionDeform, EnvelopesFollowTheirBones) {
    int16_t id = model(enveloped());
    ASSERT_GE(id, 0);
    VXMData* d = Ky3DModel[id].vxm;
    VXMObject* mesh = object(id, "mesh");
    VXMObject* bone = object(id, "bone");
    ASSERT_NE(mesh->node.mesh.baseVtx, nullptr);
    const float* v = static_cast<const float*>(mesh->node.mesh.vertex->data);
    const float* n = static_cast<const float*>(mesh->node.mesh.normal->data);
    Ky3DDeformCountReset(d);
    Ky3DEnvelopeExec(d);
    for (int32_t k = 0; k < 12; ++k)
        EXPECT_NEAR(v[k], mesh->node.mesh.baseVtx[k], 1e-4) << k;
    // Past the four normals, inside their heap block.
    float* after = static_cast<float*>(mesh->node.mesh.normal->data) + 12;
    after[0] = after[1] = after[2] = 7;
    bone->node.cur.pos.x = 15;
    bone->node.cur.rot.z = 90;
    Ky3DEnvelopeExec(d);
    // Vertex 0 (-50, -50) turns a quarter about the bone at x 5, then moves 10.
    EXPECT_NEAR(v[0], 15 + 50, 1e-3);
    EXPECT_NEAR(v[1], -55, 1e-3);
    EXPECT_NEAR(n[2], 1, 1e-5);
    // The dual half way: the average of the bone's and the root's results.
    EXPECT_NEAR(v[6], (-35 + 50) / 2.0f, 1e-3);
    EXPECT_NEAR(v[7], (45 + 50) / 2.0f, 1e-3);
    // The one-point single without normals wrote none (its first normal is the count).
    EXPECT_NEAR(v[3], 65, 1e-3);
    EXPECT_NEAR(v[4], 45, 1e-3);
    EXPECT_FLOAT_EQ(after[0], 7);
    EXPECT_FLOAT_EQ(after[2], 7);
}
// Spans of 1, 4 and 10 vertices go through the point, array and reordered multiplies:
// every vertex comes out bit for bit as the single-point multiply makes it.
TEST_F(MotionDeform, EverySpanLengthMultipliesAlike) {
    Vxm v = enveloped();
    std::vector<float> pos, nrm;
    for (int i = 0; i < 15; ++i) {
        pos.insert(pos.end(), {float(i) * 1.7f - 3, float(i % 4) * 2.3f, float(i % 3) - 0.4f});
        nrm.insert(nrm.end(), {0, 0, 1});
    }
    v.vertices = {vxm_f32_array(pos, 3)};
    v.normals = {vxm_f32_array(nrm, 3)};
    v.cenvs[0].singles = {{2, 0, 1, 0, 1}, {2, 1, 4, 1, 4}, {2, 5, 10, 5, 10}};
    v.cenvs[0].duals.clear();
    int16_t id = model(v);
    ASSERT_GE(id, 0);
    VXMData* d = Ky3DModel[id].vxm;
    VXMObject* bone = object(id, "bone");
    bone->node.cur.rot = {12.5f, -33, 71};
    bone->node.cur.scale = {1.5f, 1, 0.75f};
    Ky3DEnvelopeExec(d);
    Mtx34* pal = d->matrix->mtx;
    int32_t b = d->matrix->base, st = d->matrix->num;
    Mtx34 K;
    mtx_fwd_concat(pal[0], pal[b + 2], K);
    mtx_fwd_concat(K, pal[b + st + 2], K);
    VXMObject* mesh = object(id, "mesh");
    const Vec3* base = reinterpret_cast<const Vec3*>(mesh->node.mesh.baseVtx);
    const Vec3* out = static_cast<const Vec3*>(mesh->node.mesh.vertex->data);
    for (int i = 0; i < 15; ++i) {
        Vec3 want;
        mtx_fwd_mult_point(K, &base[i], &want);
        EXPECT_EQ(out[i].x, want.x) << i;
        EXPECT_EQ(out[i].y, want.y) << i;
        EXPECT_EQ(out[i].z, want.z) << i;
    }
}
} // namespace
