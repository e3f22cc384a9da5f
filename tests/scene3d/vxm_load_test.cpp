#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_load.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/isolated.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace jbx::contentpack;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {
// A loaded model and its image, freed as a model's owner frees them.
struct Loaded {
    void* image = nullptr;
    VXMData* d = nullptr;
    std::string out, err;
    explicit Loaded(const Bytes& b) {
        image = vxm_in_heap(b);
        CaptureStdout();
        CaptureStderr();
        d = VXMNativeLoad(image, nullptr);
        err = GetCapturedStderr();
        out = GetCapturedStdout();
    }
    ~Loaded() {
        uint32_t tag = jbx_model_tag(d);
        KyMemDirectFree(d);
        KyMemDirectFreeNum(HEAP_MODEL, tag);
        KyMemDirectFree(image);
    }
    const VXMMesh& mesh(int i) const { return d->object[i].node.mesh; }
};

std::string loaded_line(const VXMData* d) {
    char root[32];
    snprintf(root, sizeof root, "%p", static_cast<void*>(d->root));
    return std::string(
               "[VXM] loaded magic=VXMVSYN1 scene=0 material=1 attribute=1 vertex=1 normal=1 "
               "st=1 color=0 face=1 object=2 bitmap=1 palette=0 cluster=0 part=0 shape=0 root=") +
           root + "\n";
}

const uint16_t* be16s(const void* p) {
    return static_cast<const uint16_t*>(p);
}
uint16_t be16_at(const void* p, size_t i) {
    auto* b = static_cast<const uint8_t*>(p) + 2 * i;
    return static_cast<uint16_t>(b[0] << 8 | b[1]);
}
} // namespace

TEST(VxmLoad, MinLoadsAndFreesByTag) {
    vxm_heaps();
    Bytes b = write_vxm(vxm_min());
    void* image = vxm_in_heap(b);
    int32_t before = jbx_heap_used(HEAP_MODEL);
    CaptureStdout();
    const char* table = nullptr;
    VXMData* d = VXMNativeLoad(image, &table);
    std::string out = GetCapturedStdout();
    // The first call of the run adds the once-only line before it.
    EXPECT_EQ(out.substr(out.find("[VXM]")), loaded_line(d));
    EXPECT_EQ(out.find("deform"), std::string::npos);
    EXPECT_EQ(table, static_cast<char*>(image) + 1468);
    EXPECT_EQ(d->strTable, table);
    EXPECT_EQ(d->strSize, 25u);
    EXPECT_EQ(memcmp(d->magic, "VXMVSYN1", 8), 0);

    ASSERT_EQ(d->objectNum, 2);
    EXPECT_EQ(d->root, &d->object[0]);
    EXPECT_STREQ(d->root->name, "root");
    const VXMObject& mesh = d->object[1];
    EXPECT_STREQ(mesh.name, "mesh");
    EXPECT_EQ(mesh.node.parent, d->root);
    ASSERT_EQ(d->root->node.childNum, 1);
    EXPECT_EQ(d->root->node.child[0], &mesh);
    EXPECT_EQ(mesh.node.cur.scale.x, 1.0f);
    const VXMMesh& m = mesh.node.mesh;
    EXPECT_EQ(m.vertex, &d->vertex[0]);
    EXPECT_EQ(m.color, nullptr);
    EXPECT_EQ(m.materials, d->material);
    EXPECT_EQ(m.attributes, d->attribute);
    EXPECT_EQ(m.bboxMin[0], -50.0f);
    EXPECT_EQ(m.envNum, 0);
    EXPECT_EQ(m.baseVtx, nullptr);
    const float* v = static_cast<const float*>(d->vertex[0].data);
    EXPECT_EQ(v[3], 50.0f);
    EXPECT_EQ(v[4], -50.0f);
    // Without envelopes the normals stay three bytes, 64 = 1.0.
    EXPECT_EQ(static_cast<const int8_t*>(d->normal[0].data)[2], 64);
    const float* st = static_cast<const float*>(d->st[0].data);
    EXPECT_EQ(st[1], 1.0f);
    EXPECT_EQ(st[4], 1.0f);
    ASSERT_EQ(d->face[0].num, 2);
    const VXMFace* f = static_cast<const VXMFace*>(d->face[0].data);
    EXPECT_EQ(f[1].type, 2);
    EXPECT_EQ(f[1].corner[2].vtx, 3);
    EXPECT_EQ(f[1].corner[2].col, -1);
    EXPECT_EQ(f[1].normal[2], 1.0f);
    EXPECT_EQ(f[0].strip, nullptr);

    const VXMMaterial& mat = d->material[0];
    EXPECT_STREQ(mat.name, "mat0");
    EXPECT_EQ(mat.flags, 2u);
    EXPECT_EQ(mat.matColor[0], 255);
    ASSERT_EQ(mat.attrNum, 1);
    EXPECT_EQ(mat.attr[0], 0);
    const VXMAttribute& a = d->attribute[0];
    EXPECT_EQ(a.name, nullptr);
    EXPECT_EQ(a.bytes8[2], 1); // layerMode
    EXPECT_EQ(a.blendWeight, 1.0f);
    EXPECT_EQ(a.bitmap, &d->bitmap[0]);
    const VXMBitmap& bmp = d->bitmap[0];
    EXPECT_STREQ(bmp.name, "tex0");
    EXPECT_EQ(bmp.format, 5);
    EXPECT_EQ(bmp.width, 8);
    // 4 x 4 tiles: the first is red, the second green, the third blue, the last white.
    EXPECT_EQ(be16_at(bmp.pixels, 0), 0xFC00);
    EXPECT_EQ(be16_at(bmp.pixels, 16), 0x83E0);
    EXPECT_EQ(be16_at(bmp.pixels, 32), 0x801F);
    EXPECT_EQ(be16_at(bmp.pixels, 63), 0xFFFF);
    EXPECT_GE(jbx_heap_block_size(bmp.pixels), 128u);

    ASSERT_NE(d->motion, nullptr);
    EXPECT_EQ(d->motionNum, 1);
    EXPECT_STREQ(d->motion->name, "mot0");
    EXPECT_EQ(d->motion->length, 30.0f);
    const VXMTrack& t = d->motion->track[0];
    EXPECT_EQ(t.target, 1);
    EXPECT_EQ(t.channel, 29);
    EXPECT_EQ(t.kind, 1);
    ASSERT_EQ(t.keyNum, 2);
    EXPECT_EQ(t.pair[1].time, 30.0f);
    EXPECT_EQ(t.pair[1].value, 360.0f);

    uint32_t tag = jbx_model_tag(d);
    // The data block has tag 0, every other block the data's own address.
    uint32_t block_tag = 1;
    ASSERT_TRUE(jbx_heap_block_info(d, nullptr, nullptr, &block_tag));
    EXPECT_EQ(block_tag, 0u);
    ASSERT_TRUE(jbx_heap_block_info(d->object, nullptr, nullptr, &block_tag));
    EXPECT_EQ(block_tag, tag);
    ASSERT_TRUE(jbx_heap_block_info(t.pair, nullptr, nullptr, &block_tag));
    EXPECT_EQ(block_tag, tag);
    KyMemDirectFree(d);
    KyMemDirectFreeNum(HEAP_MODEL, tag);
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), before);
    KyMemDirectFree(image);
    (void)be16s;
}

TEST(VxmLoad, NullImageGivesTheInertModel) {
    vxm_heaps();
    CaptureStderr();
    const char* table = "x";
    VXMData* d = VXMNativeLoad(nullptr, &table);
    EXPECT_EQ(GetCapturedStderr(), "[VXM] rejected malformed decoded model: VXM header outside "
                                   "verified allocation (0, 176) (capacity=0)\n");
    EXPECT_EQ(table, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectNum, 0);
    ASSERT_NE(d->root, nullptr);
    EXPECT_EQ(d->root, d->object);
    EXPECT_EQ(d->root->type, 3);
    EXPECT_STREQ(d->root->name, "");
    EXPECT_EQ(d->root->node.childNum, 0);
    const char zero[8] = {};
    EXPECT_EQ(memcmp(d->magic, zero, 8), 0);
    EXPECT_EQ(d->motion, nullptr);
    KyMemDirectFree(d->object);
    KyMemDirectFree(d);
}

TEST(VxmLoad, RejectedImageKeepsItsMagic) {
    Vxm v = vxm_min();
    v.breaks = VxmRule::Objects;
    Loaded l(write_vxm(v));
    EXPECT_EQ(l.err, "[VXM] rejected malformed decoded model: child list disagrees with raw parent "
                     "(0, 1) (capacity=" +
                         std::to_string(jbx_heap_block_size(l.image)) + ")\n");
    EXPECT_EQ(memcmp(l.d->magic, "VXMVSYN1", 8), 0);
    EXPECT_EQ(l.d->objectNum, 0);
    EXPECT_EQ(l.d->root->type, 3);
}

TEST(VxmLoad, CornersOutsideTheMeshAreClamped) {
    // A colour index without a colour array is stored as none.
    Vxm v = vxm_min();
    v.faces[0].faces[0].corners[1].col = 0;
    Loaded l(write_vxm(v));
    EXPECT_EQ(l.err,
              "[VXM] sanitized 1 face corner index(es) outside mesh buffer (preflight counted 1; "
              "retail authoring overread, clamped to degenerate; logicalSize=1493)\n");
    const VXMFace* f = static_cast<const VXMFace*>(l.d->face[0].data);
    EXPECT_EQ(f[0].corner[1].col, -1);
    // Vertex 100 of a 4-vertex array becomes the last vertex.
    v = vxm_min();
    v.faces[0].faces[1].corners[0].vtx = 100;
    v.faces[0].faces[1].corners[0].st = -5;
    Loaded k(write_vxm(v));
    f = static_cast<const VXMFace*>(k.d->face[0].data);
    EXPECT_EQ(f[1].corner[0].vtx, 3);
    EXPECT_EQ(f[1].corner[0].st, -1);
    EXPECT_NE(
        k.err.find("sanitized 2 face corner index(es) outside mesh buffer (preflight counted 1;"),
        std::string::npos);
}

TEST(VxmLoad, FullModelLoadsEverySection) {
    Bytes b = write_vxm(vxm_full());
    Loaded l(b);
    ASSERT_EQ(l.err, "");
    const VXMData* d = l.d;
    EXPECT_NE(
        l.out.find("[VXM] deform sections (magic=VXMVSYN1): cenv=1 cluster=1 skeleton=1 matrix=1 "
                   "part=1 shape=1 motion=1 mapAttr=1 ALL real\n"),
        std::string::npos);
    EXPECT_NE(
        l.out.find("[VXM] shape meshes bound=1 refused=0 (file shape section=1, logicalSize=" +
                   std::to_string(b.size()) + ")\n"),
        std::string::npos);
    EXPECT_EQ(d->objectNum, 6);
    EXPECT_EQ(d->sceneNum, 1);
    EXPECT_EQ(d->scene[0].fogEnd, 1000.0f);
    EXPECT_EQ(d->scene[0].fogColor[3], 40);
    // Envelopes: f32 normals and the mesh's private copies.
    const VXMMesh& m = l.mesh(1);
    EXPECT_EQ(static_cast<const float*>(d->normal[0].data)[2], 1.0f);
    EXPECT_EQ(m.envNum, 1);
    EXPECT_EQ(m.env, &d->cenv[0]);
    ASSERT_NE(m.baseVtx, nullptr);
    EXPECT_EQ(memcmp(m.baseVtx, d->vertex[0].data, 48), 0);
    EXPECT_NE(m.baseVtx, d->vertex[0].data);
    const VXMCenv& env = d->cenv[0];
    EXPECT_EQ(env.dual[0].weight[0].weight, 0.5f);
    EXPECT_EQ(env.multi[0].weight[1].weight, 0.75f);
    EXPECT_EQ(env.copyNum, 4u);
    ASSERT_EQ(m.shapeNum, 2);
    EXPECT_EQ(m.shapes[1], &d->vertex[2]);
    EXPECT_EQ(m.shapeMode, 2);
    EXPECT_EQ(m.color, &d->color[0]);
    EXPECT_EQ(l.mesh(5).attributes, nullptr);
    EXPECT_EQ(l.mesh(5).face->num, 0);
    EXPECT_EQ(d->object[2].node.replica.target, &d->object[1]);
    EXPECT_EQ(d->object[3].camera.pos.z, 500.0f);
    EXPECT_EQ(d->object[3].camera.fov, 45.0f);
    EXPECT_EQ(d->object[4].light.lightType, 1);
    EXPECT_EQ(d->object[4].light.cutoff, 30.0f);
    // Cameras and lights are nobody's children and have no parent.
    EXPECT_EQ(d->object[5].node.parent, d->root);
    // A strip's further corners.
    const VXMFace* strip = static_cast<const VXMFace*>(d->face[0].data) + 2;
    EXPECT_EQ(strip->stripNum, 2);
    EXPECT_EQ(strip->strip[0].vtx, 3);
    // Format 11 reads its palette twice over: 32 + 20 entries.
    const VXMBitmap& ia = d->bitmap[10];
    EXPECT_EQ(ia.palData, d->palette[2].entries);
    EXPECT_GE(jbx_heap_block_size(d->palette[2].entries), 104u);
    EXPECT_EQ(be16_at(d->palette[2].entries, 51), 0x8000 | 51);
    EXPECT_EQ(d->palette[2].num, 52);
    // A mipmapped layer on an 8 x 8 C4 bitmap asks for 3 levels of 32 bytes.
    EXPECT_GE(jbx_heap_block_size(ia.pixels), 96u);
    EXPECT_GE(jbx_heap_block_size(d->bitmap[9].pixels), 32u);
    // The forty-four bytes from 56 stay in file order.
    EXPECT_EQ(d->attribute[1].bytes56[0], 1);
    EXPECT_EQ(d->attribute[1].bytes56[43], 44);
    EXPECT_STREQ(d->attribute[1].name, "layer1");
    // Clusters, parts, shapes, skeleton, map attributes and the matrix palette.
    const VXMCluster& cl = d->cluster[0];
    EXPECT_STREQ(cl.target, "mesh");
    EXPECT_EQ(cl.part, &d->part[0]);
    EXPECT_EQ(cl.byte149, 3);
    EXPECT_EQ(cl.state, 0);
    ASSERT_EQ(cl.vtxArrayNum, 2u);
    EXPECT_EQ(cl.vtxArray[0], &d->vertex[1]);
    EXPECT_EQ(static_cast<const uint16_t*>(d->part[0].data)[2], 2);
    EXPECT_EQ(d->shape[0].vtxArray[1], &d->vertex[2]);
    EXPECT_EQ(d->skeleton[0].xform.rot.y, 20.0f);
    EXPECT_EQ(d->mapAttr[0].len, 10);
    EXPECT_EQ(d->mapAttr[0].words[4], 0x8004);
    ASSERT_NE(d->matrix, nullptr);
    EXPECT_EQ(d->matrix->num, 6);
    // Largest of 6, 2, 6 + 2 * 6, 6 * 3, plus 64.
    EXPECT_GE(jbx_heap_block_size(d->matrix->mtx), 82u * 48);
    // Tracks of every type.
    ASSERT_EQ(d->motionNum, 8);
    const VXMTrack* t = d->motion->track;
    EXPECT_EQ(t[1].target, 1); // morph on the mesh
    EXPECT_EQ(t[1].hermite[1].value, 1.0f);
    EXPECT_EQ(t[2].target, 0); // cluster "clu0"
    EXPECT_EQ(t[2].weightIndex, 7);
    EXPECT_EQ(t[3].constant, 0.5f);
    EXPECT_EQ(t[3].keys == nullptr, false);
    EXPECT_EQ(t[4].index, 1);
    EXPECT_EQ(t[4].channel, 2);
    EXPECT_EQ(t[5].index, 1); // attribute "layer1"
    EXPECT_EQ(t[5].bitmapKey[0].bitmap, &d->bitmap[5]);
    EXPECT_EQ(t[5].bitmapKey[1].bitmap, nullptr);
    EXPECT_EQ(t[6].target, -1);
    EXPECT_EQ(t[6].index, 2);
    EXPECT_EQ(t[7].kind, 7);
    EXPECT_EQ(t[7].keys, nullptr);
}

TEST(VxmLoad, EveryGoodWriterFileLoads) {
    for (const auto& [name, bytes] : vxm_seed_files()) {
        if (name.rfind("break_", 0) == 0)
            continue;
        Loaded l(bytes);
        EXPECT_EQ(l.err.find("rejected"), std::string::npos) << name;
        EXPECT_GT(l.d->objectNum, 0) << name;
    }
}

TEST(VxmLoad, MotionOnlyFileKeepsTargetOffsets) {
    Vxm v = vxm_min();
    v.objects.clear();
    v.faces.clear();
    Loaded l(write_vxm(v));
    ASSERT_EQ(l.err, "");
    EXPECT_EQ(l.d->root, nullptr);
    EXPECT_EQ(l.d->object, nullptr);
    EXPECT_EQ(l.d->objectNum, 0);
    // "mesh" follows "mat0", "tex0" and "mot0" in the table.
    EXPECT_EQ(l.d->motion->track[0].target, 15);
}

TEST(VxmLoad, CamerasAndLightsOnlyTakeObjectZeroAsRoot) {
    vxm_heaps();
    JBX_ISOLATED({
        Vxm v = vxm_min();
        v.objects.clear();
        v.faces.clear();
        v.motions.clear();
        VxmObject cam;
        cam.name = "cam";
        cam.type = 7;
        v.objects = {cam, cam};
        v.objects[1].type = 8;
        // Bytes 16-19 of a light are its position, not a parent field: all 0xFF does not
        // make it the root.
        v.patches = {{8, 1, 16, 4, 0xFFFFFFFFu}};
        for (int i = 0; i < 2; ++i) {
            Loaded l(write_vxm(v));
            EXPECT_EQ(l.d->root, &l.d->object[0]);
            size_t n = 0;
            for (size_t at = l.out.find("LoadObjects-no-root-found"); at != std::string::npos;
                 at = l.out.find("LoadObjects-no-root-found", at + 1))
                ++n;
            EXPECT_EQ(n, i == 0 ? 1u : 0u);
        }
    });
}

TEST(VxmLoad, PixelsPastTheLogicalLengthAreZero) {
    // A 4 x 8 format 0 bitmap: 16 raw bytes, a 32-byte tile, its data the last 16 bytes
    // before the string table.
    Vxm v = vxm_min();
    VxmBitmap b = vxm_bitmap("i4", 0, 4, 4, 8);
    b.pixels.assign(16, 0x5A);
    v.bitmaps.push_back(b);
    v.motions.clear();
    v.materials[0].attrs.clear(); // no symbols after the pixels
    v.attributes.clear();
    v.objects[0].children.clear();
    v.objects[1].parent = -1;
    v.objects.pop_back();
    v.faces.clear();
    // Only the table follows the pixels: make it 1 byte short of them.
    Bytes bytes = write_vxm(v);
    Loaded l(bytes);
    ASSERT_EQ(l.err, "");
    const uint8_t* px = static_cast<const uint8_t*>(l.d->bitmap[1].pixels);
    EXPECT_GE(jbx_heap_block_size(px), 32u);
    EXPECT_EQ(px[0], 0x5A);
    EXPECT_EQ(px[15], 0x5A);
    // The next bytes of the file are the string table's: copied, as they lie before the
    // logical length; only bytes past it are zero.
    EXPECT_EQ(px[16], 'm');
    VxmLayout layout;
    write_vxm(v, &layout);
    uint32_t past = layout.offset[20] + layout.count[20] - (layout.pool[9] + 128);
    for (uint32_t i = past; i < 32; ++i)
        EXPECT_EQ(px[i], 0) << i;
}

TEST(VxmLoad, ShapeBindingRefusals) {
    // Shape arrays of 4 then 3 vertices decrease; one of 5 outgrows the mesh.
    const std::vector<std::vector<float>> kCases[] = {
        {std::vector<float>(12, 1), std::vector<float>(9, 1)},
        {std::vector<float>(15, 1)},
    };
    for (const auto& arrays : kCases) {
        Vxm v = vxm_min();
        std::vector<uint32_t> list;
        for (const auto& a : arrays) {
            list.push_back(static_cast<uint32_t>(v.vertices.size()));
            v.vertices.push_back(vxm_f32_array(a, 3));
        }
        v.objects[1].mesh.shapes = list;
        Loaded l(write_vxm(v));
        ASSERT_EQ(l.err, "");
        EXPECT_NE(l.out.find("[VXM] shape meshes bound=0 refused=1 (file shape section=0"),
                  std::string::npos);
        EXPECT_EQ(l.mesh(1).shapeNum, 0);
        EXPECT_EQ(l.mesh(1).shapes, nullptr);
    }
}

TEST(VxmLoad, TwoMotionsLoadTheFirstAndLogOnce) {
    vxm_heaps();
    JBX_ISOLATED({
        Vxm v = vxm_min();
        v.motions.push_back({"mot1", 5, {}});
        for (int i = 0; i < 2; ++i) {
            Loaded l(write_vxm(v));
            EXPECT_EQ(l.err, "");
            EXPECT_STREQ(l.d->motion->name, "mot0");
            EXPECT_EQ(l.d->motionNum, 1);
            EXPECT_EQ(l.out.find("[SDK] VXM.LoadMotion-multi-motion-section(...)") !=
                          std::string::npos,
                      i == 0);
        }
    });
}

TEST(VxmLoad, EmptyFileIsAnEmptyModel) {
    Bytes b(176, 0);
    memcpy(b.data(), "VXMVSYN1", 8);
    void* image = vxm_in_heap(b);
    const char* table = "x";
    CaptureStdout();
    VXMData* d = VXMNativeLoad(image, &table);
    GetCapturedStdout();
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(d->root, nullptr);
    EXPECT_EQ(d->objectNum, 0);
    EXPECT_EQ(d->motion, nullptr);
    EXPECT_EQ(memcmp(d->magic, "VXMVSYN1", 8), 0);
    KyMemDirectFree(d);
    KyMemDirectFree(image);
}

TEST(VxmLoad, FaceParseDumpWhileTheLeverIsSet) {
    Vxm v = vxm_min();
    v.faces[0].faces[1].corners[0].vtx = -2;
    setenv("JBX_DL_DUMP", "whatever", 1);
    Loaded l(write_vxm(v));
    unsetenv("JBX_DL_DUMP");
    EXPECT_NE(l.out.find("[FACE-PARSE] group=(null) count=2 maxVtxIdx=3 negV=1\n"),
              std::string::npos);
    Loaded quiet(write_vxm(vxm_min()));
    EXPECT_EQ(quiet.out.find("FACE-PARSE"), std::string::npos);
}

TEST(VxmLoad, HeapExhaustionIsFatal) {
    vxm_heaps();
    void* image = vxm_in_heap(write_vxm(vxm_min()));
    JBX_EXPECT_FATAL(1, "\\[FATAL\\] VXM allocation failed in JBX_LoadVXMNative: 224 bytes", {
        // Take the whole heap, the largest blocks first.
        for (uint32_t size = 1u << 30; size >= 32; size /= 2)
            while (KyMemDirectMalloc(HEAP_MODEL, size))
                ;
        VXMNativeLoad(image, nullptr);
    });
    KyMemDirectFree(image);
}
