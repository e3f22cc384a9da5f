#include "runtime/host/big_endian.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/scene3d/vxm_fixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace jbx::contentpack;

namespace {
// A header of 176 bytes: "VXM", every count 0.
Bytes empty_file() {
    Bytes b(176, 0);
    memcpy(b.data(), "VXMV", 4);
    return b;
}
} // namespace

TEST(VxmValidate, MinAcceptedWithItsTable) {
    Bytes b = write_vxm(vxm_min());
    ASSERT_EQ(b.size(), 1493u);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    ASSERT_TRUE(VXMValidate(b.data(), 1493, &r, reason)) << reason;
    EXPECT_EQ(r.logicalSize, 1493u);
    EXPECT_EQ(r.strOffset, 1468u);
    EXPECT_EQ(r.strSize, 25u);
    EXPECT_EQ(r.cornerCount, 0u);
    EXPECT_EQ(reason[0], 0);
}

TEST(VxmValidate, MinMutations) {
    Bytes b = write_vxm(vxm_min());
    EXPECT_EQ(vxm_reason(b, 1492), "VXM logical length outside allocation (1468, 25)");
    EXPECT_EQ(vxm_reason(b, 1493), "");
    Vxm v = vxm_min();
    v.objects[1].parent = 1;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "child list disagrees with raw parent (0, 1)");
    v = vxm_min();
    v.patches = {{11, -2, 12, 4, 1000}}; // the first track's key offset
    EXPECT_EQ(vxm_reason(write_vxm(v)), "curve data outside file (0, 2)");
    v = vxm_min();
    v.magic = {'V', 'X', 'N', 'V', 0, 0, 0, 0};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "invalid VXM magic (0, 0)");
}

// Each knob breaks its own rule and no earlier one.
TEST(VxmValidate, EveryRuleKnobBreaksThatRule) {
    const std::pair<VxmRule, const char*> kCases[] = {
        {VxmRule::Header, "invalid VXM magic (0, 0)"},
        {VxmRule::Names, "VXM name outside string table (25, 25)"},
        {VxmRule::Palettes, "palette data outside file (0, 16)"},
        {VxmRule::Bitmaps, "invalid bitmap dimensions/data (0, 0)"},
        {VxmRule::Materials, "material attribute index outside section (0, 0)"},
        {VxmRule::Arrays, "VXM buffer data outside file (4, 0)"},
        {VxmRule::Faces, "last face group outside file (0, 2147483647)"},
        {VxmRule::Objects, "child list disagrees with raw parent (0, 1)"},
        {VxmRule::Root, "object parent outside section (0, 4294967294)"},
        {VxmRule::Reach, "cycle in object hierarchy (1, 1)"},
        {VxmRule::Parts, "part vertex pool slice outside file (0, 3)"},
        {VxmRule::Clusters, "invalid cluster references (0, 33)"},
        {VxmRule::Shapes, "shape vertex symbols outside pool (2147483647, 2)"},
        {VxmRule::Envelopes, "cenv data pool outside file (0, 0)"},
        {VxmRule::MapAttr, "mapAttr vertex index outside buffer (0, 1)"},
        {VxmRule::MatrixSize, "matrix palette allocation overflow (2147483647, 6)"},
        {VxmRule::EnvelopeMatrix, "cenv matrix count differs from object count (7, 6)"},
        {VxmRule::Meshes, "mesh lacks valid draw buffers (1, 0)"},
        {VxmRule::Motion, "curve data outside file (0, 2)"},
    };
    ASSERT_EQ(std::size(kCases), vxm_rules().size());
    for (auto [rule, reason] : kCases)
        EXPECT_EQ(vxm_reason(write_vxm(vxm_breaking(rule))), reason) << static_cast<char>(rule);
}

TEST(VxmValidate, EveryGoodWriterFileValidates) {
    for (const Vxm& v : {vxm_min(), vxm_full()}) {
        Bytes b = write_vxm(v);
        VXMValidateResult r;
        char reason[VXM_REASON_SIZE];
        EXPECT_TRUE(VXMValidate(b.data(), static_cast<uint32_t>(b.size()), &r, reason)) << reason;
        EXPECT_EQ(r.logicalSize, b.size());
    }
}

TEST(VxmValidate, HeaderEdges) {
    Bytes b = empty_file();
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    ASSERT_TRUE(VXMValidate(b.data(), 176, &r, reason));
    EXPECT_EQ(r.logicalSize, 176u);
    EXPECT_EQ(vxm_reason(b, 175), "VXM header outside verified allocation (175, 176)");
    EXPECT_EQ(vxm_reason({}, 0), "VXM header outside verified allocation (0, 176)");
    jbx_put_be32(b, 12, 1); // one scene element
    EXPECT_EQ(vxm_reason(b), "non-empty VXM has no string table (0, 1)");
    b = empty_file();
    jbx_put_be32(b, 12 + 8 * 5, 0x8000);
    EXPECT_EQ(vxm_reason(b), "VXM section count exceeds s16 runtime field (5, 32768)");
    b = empty_file();
    jbx_put_be32(b, 12 + 8 * 19, 0x8000); // symbols may hold more
    EXPECT_EQ(vxm_reason(b), "non-empty VXM has no string table (19, 32768)");
    b = empty_file();
    jbx_put_be32(b, 12 + 8 * 3, 0x80000000u);
    EXPECT_EQ(vxm_reason(b), "negative VXM section count (3, 2147483648)");
    // The table's end is a 64-bit sum: it does not wrap to 511.
    b = empty_file();
    b.resize(1024);
    jbx_put_be32(b, 8 + 8 * 20, 0xFFFFFFFFu);
    jbx_put_be32(b, 12 + 8 * 20, 0x200);
    EXPECT_EQ(vxm_reason(b), "VXM logical length outside allocation (4294967295, 512)");
    Bytes m = write_vxm(vxm_min());
    m.back() = 'x';
    EXPECT_EQ(vxm_reason(m), "invalid VXM string table extent (0, 0)");
}

TEST(VxmValidate, RejectionLeavesResultZeroAndReasonBounded) {
    Bytes b = write_vxm(vxm_min());
    VXMValidateResult r;
    memset(&r, 0xAB, sizeof r);
    char reason[VXM_REASON_SIZE + 8];
    memset(reason, 'z', sizeof reason);
    EXPECT_FALSE(VXMValidate(b.data(), 1000, &r, reason));
    EXPECT_EQ(r.logicalSize, 0u);
    EXPECT_EQ(r.cornerCount, 0u);
    EXPECT_LT(strlen(reason), size_t{VXM_REASON_SIZE});
    EXPECT_EQ(reason[VXM_REASON_SIZE], 'z');
}

TEST(VxmValidate, TreeEdges) {
    Vxm v = vxm_min();
    v.objects[0].children = {};
    v.objects[1].parent = -1;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "object graph must have exactly one root (2, 2)");
    // Two nodes naming each other beside the root.
    v = vxm_min();
    VxmObject a, c;
    a.name = "a";
    a.parent = 3;
    a.children = {3};
    c.name = "c";
    c.parent = 2;
    c.children = {2};
    v.objects.push_back(a);
    v.objects.push_back(c);
    EXPECT_EQ(vxm_reason(write_vxm(v)), "cycle in object hierarchy (2, 2)");
    // A node under a camera.
    v = vxm_min();
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    v.objects.push_back(cam);
    v.objects[0].children = {};
    v.objects[1].parent = 2;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "camera/light used as object parent (1, 2)");
    v = vxm_min();
    v.objects[0].children = {1, 1};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "duplicate child object reference (0, 1)");
    v = vxm_min();
    v.objects[0].children = {2};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "child object index outside section (0, 0)");
}

TEST(VxmValidate, CornersOutsideTheirArraysAreCountedNotRejected) {
    Vxm v = vxm_min();
    v.faces[0].faces[0].corners[1].vtx = 100;
    v.faces[0].faces[1].corners[2].col = 0; // no colour array
    Bytes b = write_vxm(v);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    ASSERT_TRUE(VXMValidate(b.data(), static_cast<uint32_t>(b.size()), &r, reason)) << reason;
    EXPECT_EQ(r.cornerCount, 2u);
    // A mesh without faces and with an empty vertex array passes.
    v = vxm_min();
    v.faces[0].faces.clear();
    v.vertices[0] = VxmArray{};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "");
    // Faces need vertices and normals to check against.
    v = vxm_min();
    v.vertices[0] = VxmArray{};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "mesh lacks valid draw buffers (1, 0)");
}

TEST(VxmValidate, PaletteBanksOfFormatEleven) {
    // A format 11 bitmap of 20 entries reads 52 (104 bytes) from a palette holding 36.
    Vxm v = vxm_min();
    v.motions.clear();
    VxmBitmap b = vxm_bitmap("ci", 11, 4, 8, 8);
    b.palette = 0;
    b.palette_entries = 20;
    v.bitmaps.push_back(b);
    v.palettes = {{std::nullopt, std::vector<uint16_t>(36, 0x8000)}};
    // After the palette's 72 bytes come 8 of symbols and 23 of names: 103 in all.
    EXPECT_EQ(vxm_reason(write_vxm(v)), "bitmap palette banks outside file (1, 52)");
    v.palettes[0].entries.resize(52, 0x8000);
    EXPECT_EQ(vxm_reason(write_vxm(v)), "");
    v.palettes[0].entries.resize(19);
    EXPECT_EQ(vxm_reason(write_vxm(v)), "bitmap palette shorter than declared size (1, 19)");
}

TEST(VxmValidate, ClusterAndMotionEdges) {
    // A cluster with a part but no vertex arrays is not looked up.
    Vxm v = vxm_full();
    v.clusters[0].arrays.clear();
    v.clusters[0].target = "nothing";
    EXPECT_EQ(vxm_reason(write_vxm(v)), "");
    v = vxm_full();
    v.clusters[0].target = "rep";
    EXPECT_EQ(vxm_reason(write_vxm(v)), "cluster target is not a mesh (0, 2)");
    v = vxm_min();
    v.motions[0].tracks[0].keys.clear();
    EXPECT_EQ(vxm_reason(write_vxm(v)), "curve data outside file (0, 0)");
    v = vxm_full();
    v.motions[0].tracks[1].channel = 33;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "morph track weight index outside array (1, 33)");
    v = vxm_full();
    v.motions[0].tracks[5].keys[1] = 11; // bitmap index of the texture track
    EXPECT_EQ(vxm_reason(write_vxm(v)), "bitmap curve index outside section (5, 0)");
}

// Work is paid for: a long child list of one parent repeated by many objects runs out
// of budget instead of running long.
TEST(VxmValidate, HostileChildListsSpendTheBudget) {
    Bytes b = vxm_hostile_children(1 << 20);
    ASSERT_GE(b.size(), size_t{1} << 20);
    EXPECT_EQ(vxm_reason(b).rfind("validation work budget exceeded", 0), 0u) << vxm_reason(b);
}

// The reasons of the full model's other structures, one change each.
TEST(VxmValidate, FullModelReasons) {
    using Change = std::function<void(Vxm&)>;
    const std::pair<Change, const char*> kCases[] = {
        {[](Vxm& v) {
             v.attributes[0].name = std::nullopt, v.patches = {{3, 0, 0, 4, 0xCCCCCCCCu}};
         },
         "attribute name outside string table (3435973836, 165)"},
        {[](Vxm& v) { v.attributes[1].bitmap = 11; },
         "attribute bitmap index outside section (1, 11)"},
        {[](Vxm& v) { v.objects[2].replica = 6; }, "replica object index outside section (2, 0)"},
        {[](Vxm& v) { v.objects[1].mesh.st = 1; }, "mesh buffer index outside section (1, 2)"},
        {[](Vxm& v) { v.objects[1].mesh.env_first = 1; }, "mesh cenv slice outside section (1, 1)"},
        {[](Vxm& v) { v.cenvs[0].copy_count = 5; }, "cenv copy span outside vertex buffer (1, 0)"},
        {[](Vxm& v) { v.cenvs[0].singles[0].mtx = 6; },
         "cenv single reference outside mesh (1, 0)"},
        {[](Vxm& v) { v.cenvs[0].duals[0].mtx_b = 9; },
         "cenv dual target outside matrix palette (1, 0)"},
        {[](Vxm& v) { v.cenvs[0].duals[0].weights[0].nrm_count = 3; },
         "cenv dual span outside mesh (1, 0)"},
        {[](Vxm& v) { v.cenvs[0].multis[0].pos = 4; }, "cenv multi position outside mesh (1, 0)"},
        {[](Vxm& v) { v.cenvs[0].multis[0].weights[1].mtx = 6; },
         "cenv multi target outside matrix palette (1, 0)"},
        {[](Vxm& v) { v.matrix.reset(); }, "cenv model lacks object/matrix data (0, 0)"},
        {[](Vxm& v) { v.clusters[0].pos = 2; }, "invalid cluster references (0, 2)"},
        {[](Vxm& v) {
             v.clusters[0].arrays = {1, 3};
         },
         "cluster vertex index outside section (0, 1)"},
        {[](Vxm& v) {
             v.parts[0].indices = {0, 1, 2, 3, 0};
         },
         "cluster source vertex buffer shorter than part (0, 0)"},
        {[](Vxm& v) {
             v.vertices[0] = vxm_f32_array({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 3),
             v.parts[0].indices = {0, 9};
         },
         "cluster part index outside target mesh (0, 1)"},
        {[](Vxm& v) { v.map_attrs[0].words.back() = 0x0002; },
         "mapAttr packed polygon crosses dataLen (0, 9)"},
        {[](Vxm& v) { v.motions[0].tracks[3].value = 32; },
         "cluster weight track index outside array (3, 32)"},
        {[](Vxm& v) { v.motions[0].tracks[4].value = 2; },
         "embedded material track index outside section (4, 2)"},
        {[](Vxm& v) { v.motions[0].tracks[6].value = 0xFFFE; },
         "attribute track index outside section (6, 4294967294)"},
        {[](Vxm& v) {
             v.faces[0].faces[2].type = 4, v.patches = {{7, -2, 48 * 2 + 28, 4, 0x80000000u}};
         },
         "face strip outside file (0, 2)"},
        {[](Vxm& v) {
             v.patches = {{18, -1, 4, 4, 2}};
         },
         "matrix section has multiple headers (2, 1)"},
        // A base no file of this size can use: 48 MB of palette from a few kilobytes.
        {[](Vxm& v) { v.matrix->base = 1000000; },
         "matrix palette larger than the file can use (1000000, 6)"},
    };
    for (const auto& [change, reason] : kCases) {
        Vxm v = vxm_full();
        change(v);
        EXPECT_EQ(vxm_reason(write_vxm(v)), reason);
    }
}

// Names sharing long prefixes with a cluster's target cost the look-up no budget: the file
// is accepted, and the first object named like the target is the one checked.
TEST(VxmValidate, TargetsAmongLongSharedNamePrefixesAreFoundWithinTheBudget) {
    Vxm v = vxm_full();
    VxmObject cam;
    cam.type = 7;
    cam.name = std::string(100000, 'a');
    v.objects.insert(v.objects.end(), 200, cam);
    v.matrix->count = static_cast<int32_t>(v.objects.size());
    v.clusters[0].target = std::string(99999, 'a');
    EXPECT_EQ(vxm_reason(write_vxm(v)), "");
    // The mesh named like the long names but for its last byte is the target.
    const std::string mesh = std::string(99999, 'a') + "m";
    v.objects[1].name = mesh;
    v.motions[0].tracks[0].target = mesh;
    v.clusters[0].target = mesh;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "");
    v.vertices[0] = vxm_f32_array({0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, 3);
    v.parts[0].indices = {0, 9};
    EXPECT_EQ(vxm_reason(write_vxm(v)), "cluster part index outside target mesh (0, 1)");
    // A camera of that name after it changes nothing; one before it is found first.
    v.objects.back().name = mesh;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "cluster part index outside target mesh (0, 1)");
    v.objects.back().name = "cam";
    v.objects[0].name = mesh;
    EXPECT_EQ(vxm_reason(write_vxm(v)), "cluster target is not a mesh (0, 0)");
}
