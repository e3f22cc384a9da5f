// Models made from VXM files: creation, duplicates, kills, object lookups and queries,
// and the display lists their meshes compile into.
#include "graphics/gx_front/gx_fifo.h"
#include "src/game/game_main.h"
#include "src/game/scene.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/display_list_dump.h"
#include "src/game/scene3d/object_query.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include "runtime/frame/run_state.h"
#include "runtime/memory/game_heaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace jbx::contentpack;

namespace {
render_mode_record s_mode = render_mode_640();

struct Ky3DVxm : testing::Test {
    void SetUp() override {
        vxm_heaps();
        KyRenderModeSet(&s_mode);
        KySprInit();
        Ky3DInit();
        base_ = jbx_heap_used(HEAP_MODEL);
    }
    void TearDown() override {
        Ky3DAllKill();
        for (void* p : images_)
            KyMemDirectFree(p);
        EXPECT_EQ(jbx_heap_used(HEAP_MODEL), base_);
    }
    int16_t create(const Vxm& v) {
        void* p = vxm_in_heap(write_vxm(v));
        images_.push_back(p);
        return Ky3DModelCreate(p);
    }
    std::vector<void*> images_;
    uint32_t base_ = 0;
};

// n one-material triangles in a row (a textured or a plain material).
Vxm triangles(int n, bool textured) {
    Vxm v = vxm_min();
    if (!textured)
        v.materials[0].attrs.clear();
    VxmFace f;
    f.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {}}};
    v.faces[0].faces.assign(size_t(n), f);
    return v;
}

const VXMObject* mesh_of(int16_t id) {
    VXMData* d = Ky3DModel[id].vxm;
    for (int32_t i = 0; i < d->objectNum; ++i)
        if (d->object[i].type == 2)
            return &d->object[i];
    return nullptr;
}

// Captured standard output without the heap's trace lines.
std::string output() {
    std::stringstream in(testing::internal::GetCapturedStdout());
    std::string line, out;
    while (std::getline(in, line))
        // The sanitizer build's arena lies below the console's address range, where the
        // heap walk reports its chain check on every allocation.
        if (line.rfind("[HEAPTRACE]", 0) != 0 && line != "Error: memory chain broken!")
            out += line + "\n";
    return out;
}

std::string slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
} // namespace

using Ky3DModelFiles = Ky3DVxm;
using Ky3DDisplayLists = Ky3DVxm;
using Ky3DObjectQueries = Ky3DVxm;

TEST_F(Ky3DModelFiles, CreateLayersKillAndTheLowestSlot) {
    int16_t a = create(vxm_min()), b = create(vxm_min());
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    Ky3DModelLayerSet(1, 3);
    const uint16_t want[8] = {1, 0, 0, 1, 0, 0, 0, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(layerNum[n], want[n]);
    EXPECT_EQ(Ky3DModel[a].tag, jbx_model_tag(Ky3DModel[a].vxm));
    EXPECT_EQ(Ky3DModel[a].visitCount, 0);
    Ky3DModelKill(0);
    EXPECT_EQ(create(vxm_min()), 0);
}

TEST_F(Ky3DModelFiles, CensusDrawsMinVxmForCameraZero) {
    setenv("JBX_DRAW_CENSUS", "5", 1);
    Ky3DCensusReset();
    testing::internal::CaptureStdout();
    ASSERT_EQ(create(vxm_min()), 0);
    Ky3DCameraCreate(1);
    uint32_t tick = jbx_tick_count;
    jbx_tick_count = 5;
    Ky3DFrameStart();
    Ky3DExec();
    jbx_tick_count = tick;
    std::string out = output();
    unsetenv("JBX_DRAW_CENSUS");
    Ky3DCensusReset();
    EXPECT_NE(out.find("[CENSUS]  cam0 fov=45.0 near=20.0 far=5000.0 aspect=1.20 vp=(0,0 640x480) "
                       "pos=(0.0,0.0,100.0) target=(0.0,0.0,0.0)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[CENSUS]  layerNum: 1 0 0 0 0 0 0 0\n"), std::string::npos);
    EXPECT_NE(out.find("objN=2"), std::string::npos);
    EXPECT_NE(out.find("[CENSUS]  cam0 layer0 model0 -> DRAW (layerMdlNum=0/1)\n"),
              std::string::npos);
}

TEST_F(Ky3DModelFiles, ObjectLookupMissesGiveTheDummyObject) {
    int16_t id = create(vxm_min());
    testing::internal::CaptureStdout();
    VXMObject* o = Ky3DModelObjPtrGet(id, "mesh_a");
    EXPECT_EQ(output(), "Error: OBJPtr Error! mesh_a\n");
    ASSERT_NE(o, nullptr);
    EXPECT_STREQ(o->name, "");
    EXPECT_EQ(o->type, 0);
    EXPECT_EQ(Ky3DModelObjPtrGet(id, "mesh"), mesh_of(id));
}

TEST_F(Ky3DModelFiles, DuplicatesShareTheDataUntilTheLastKill) {
    int16_t a = create(vxm_min());
    int16_t b = Ky3DModelDuplicate(a);
    ASSERT_EQ(b, 1);
    EXPECT_NE(Ky3DModel[a].attr & 0x100000, 0u);
    EXPECT_EQ(Ky3DModel[b].dupData, Ky3DModel[a].vxm);
    VXMData* copy = Ky3DModel[b].vxm;
    EXPECT_NE(copy->object, Ky3DModel[a].vxm->object);
    EXPECT_EQ(copy->root, copy->object + (Ky3DModel[a].vxm->root - Ky3DModel[a].vxm->object));
    const VXMObject* m = &copy->object[1];
    EXPECT_NE(m->constData, mesh_of(a)->constData);
    EXPECT_EQ(Ky3DConstData(m)->dl, Ky3DConstData(mesh_of(a))->dl);
    // The source's kill frees nothing: the data stays with the copy.
    uint32_t with_two = jbx_heap_used(HEAP_MODEL);
    Ky3DModelKill(a);
    EXPECT_EQ(jbx_heap_used(HEAP_MODEL), with_two);
    // The copy still draws from the source's lists.
    EXPECT_EQ(Ky3DConstData(&copy->object[1])->batch[0].dlSize, 64u);
    Ky3DModelKill(b);
}

TEST_F(Ky3DModelFiles, SceneFogComesFromTheFile) {
    Vxm v = vxm_min();
    v.scenes = {{0, 100, 900, {10, 20, 30, 40}}};
    create(v);
    EXPECT_EQ(Ky3DFog.type, 4);
    EXPECT_EQ(Ky3DFog.start, 100.0f);
    EXPECT_EQ(Ky3DFog.end, 900.0f);
    EXPECT_EQ(Ky3DFog.color.b, 30);
    EXPECT_EQ(Ky3DFog.color.a, 255);
}

TEST_F(Ky3DModelFiles, ShadowFlagsOfObjectsCountOneCaster) {
    Vxm v = vxm_min();
    v.objects[1].flags = 0x4;
    int16_t id = create(v);
    EXPECT_NE(Ky3DModel[id].attr & 0x4, 0u);
    EXPECT_NE(Ky3DConstData(mesh_of(id))->flags & 0x400, 0u);
    EXPECT_EQ(Ky3DShadowCasterNum, 1);
    Ky3DModelShadowSet(id);
    EXPECT_EQ(Ky3DShadowCasterNum, 1);
    Ky3DModelShadowReset(id);
    EXPECT_EQ(Ky3DShadowCasterNum, 0);
    EXPECT_EQ(Ky3DConstData(mesh_of(id))->flags & 0x400, 0u);
}

TEST_F(Ky3DModelFiles, HooksMarkTheHookedModel) {
    int16_t a = create(vxm_min()), b = create(vxm_min());
    HookSet(a, "mesh", b);
    EXPECT_EQ(Ky3DConstData(mesh_of(a))->hookModel, b);
    EXPECT_NE(Ky3DModel[b].attr & 0x8000, 0u);
    testing::internal::CaptureStdout();
    HookSet(a, "nothing", b);
    EXPECT_EQ(output(), "Error: Not Found nothing for HookSet\n");
    Ky3DModelHookAllReset(a);
    EXPECT_EQ(Ky3DConstData(mesh_of(a))->hookModel, -1);
    EXPECT_EQ(Ky3DModel[b].attr & 0x8000, 0u);
}

TEST_F(Ky3DDisplayLists, MinVxmCompilesToOneTriangleBatch) {
    int16_t id = create(vxm_min());
    const VXMConstData* cd = Ky3DConstData(mesh_of(id));
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->hookModel, -1);
    EXPECT_EQ(cd->triNum, 2u);
    EXPECT_EQ(cd->batch[0].dlOfs, 0);
    EXPECT_EQ(cd->batch[0].dlSize, 64u);
    EXPECT_EQ(cd->batch[0].faceNum, 2);
    // Corners 0, 2, 1 of each face as (position, normal, st) indices.
    const auto* faces = static_cast<const VXMFace*>(mesh_of(id)->node.mesh.face->data);
    std::vector<uint8_t> want = {0x90, 0x00, 0x06};
    for (int f = 0; f < 2; ++f)
        for (int k : {0, 2, 1}) {
            const VXMCorner& c = faces[f].corner[k];
            for (int16_t v : {c.vtx, c.nrm, c.st}) {
                want.push_back(uint8_t(uint16_t(v) >> 8));
                want.push_back(uint8_t(v));
            }
        }
    want.resize(64, 0);
    EXPECT_EQ(std::vector<uint8_t>(cd->dl, cd->dl + 64), want);
}

// The draw counts a mesh's records by the size of their block, which the heap rounds
// up: the records past the built ones are empty, whatever the memory held before.
TEST_F(Ky3DDisplayLists, RecordsPastTheBuiltOnesAreEmpty) {
    void* dirty = KyMemDirectMalloc(HEAP_MODEL, 1 << 20);
    ASSERT_NE(dirty, nullptr);
    memset(dirty, 0xAB, 1 << 20);
    KyMemDirectFree(dirty);
    int16_t id = create(vxm_min());
    const VXMConstData* cd = Ky3DConstData(mesh_of(id));
    ASSERT_NE(cd, nullptr);
    const uint32_t records = jbx_heap_block_size(cd->batch) / sizeof(Ky3DDLBatch);
    ASSERT_GT(records, 1u) << "the block holds only the built record";
    EXPECT_EQ(cd->batch[0].dlSize, 64u);
    for (uint32_t k = 1; k < records; ++k)
        EXPECT_EQ(cd->batch[k].dlSize, 0u) << "record " << k;
}

TEST_F(Ky3DDisplayLists, DumpFileOfTheNamedMesh) {
    setenv("JBX_DL_DUMP", "mesh", 1);
    Ky3DDLDumpReset();
    remove("build/dldump_mesh.txt");
    testing::internal::CaptureStdout();
    create(vxm_min());
    std::string out = output();
    unsetenv("JBX_DL_DUMP");
    Ky3DDLDumpReset();
    EXPECT_NE(out.find("[DL-DUMP] wrote build/dldump_mesh.txt (faces=2 dlSize=64)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("DLBuf Over"), std::string::npos);
    std::string f = slurp("build/dldump_mesh.txt");
    EXPECT_NE(f.find("obj=mesh faces=2 vtxN=4 stN=4 nrmN=4 colN=0 dlSize=64 dlCap=96 batches=1\n"),
              std::string::npos)
        << f;
    EXPECT_NE(f.find("vtx magnitude min=50 max=50\n"), std::string::npos);
    EXPECT_NE(f.find("batch[0] dlOfs=0 flags=0\n"), std::string::npos);
    EXPECT_NE(f.find("\n90 00 06 00 00 00 00 00 00 00 02"), std::string::npos);
}

TEST_F(Ky3DDisplayLists, DumpNamesStayInsideTheBuildFolder) {
    Vxm v = vxm_min();
    v.objects[1].name = "../x/y";
    setenv("JBX_DL_DUMP", "../x/y", 1);
    Ky3DDLDumpReset();
    testing::internal::CaptureStdout();
    create(v);
    std::string out = output();
    unsetenv("JBX_DL_DUMP");
    Ky3DDLDumpReset();
    EXPECT_NE(out.find("wrote build/dldump_.._x_y.txt"), std::string::npos) << out;
    remove("build/dldump_.._x_y.txt");
}

TEST_F(Ky3DDisplayLists, BatchesBreakAtMaterialsKindsStripsAndTheCapacity) {
    struct Case {
        const char* what;
        Vxm v;
        std::vector<uint32_t> faces;
    };
    Vxm strips = triangles(10, true);
    for (VxmFace& f : strips.faces[0].faces) {
        f.type = 4;
        f.strip = {{3, 3, -1, 3}};
    }
    Vxm tri_quad = triangles(2, true);
    tri_quad.faces[0].faces[1].type = 3;
    tri_quad.faces[0].faces[1].corners[3] = {3, 3, -1, 3};
    Case cases[] = {
        {"ten triangles", triangles(10, true), {10}},
        {"ten strips", strips, std::vector<uint32_t>(10, 2)},
        {"a triangle and a quad", tri_quad, {1, 1}},
        {"20000 textured triangles", triangles(20000, true), {7281, 7281, 5438}},
    };
    for (Case& c : cases) {
        int16_t id = create(c.v);
        ASSERT_GE(id, 0) << c.what;
        const VXMConstData* cd = Ky3DConstData(mesh_of(id));
        for (size_t b = 0; b < c.faces.size(); ++b) {
            EXPECT_EQ(cd->batch[b].faceNum, c.faces[b]) << c.what << " batch " << b;
            EXPECT_LE(cd->batch[b].dlSize, 0x20000u) << c.what;
        }
        Ky3DModelKill(id);
    }
}

TEST_F(Ky3DDisplayLists, TheLastBumpLayerMovesToTheFront) {
    struct Case {
        std::vector<int> bumps;
        std::vector<int32_t> order;
    } cases[] = {{{1}, {1, 0, 2, 3}}, {{1, 3}, {3, 0, 1, 2}}};
    for (const Case& c : cases) {
        Vxm v = vxm_min();
        v.attributes.resize(4, v.attributes[0]);
        for (int k : c.bumps)
            v.attributes[size_t(k)].bump_scale = 1.0f;
        v.materials[0].attrs = {0, 1, 2, 3};
        int16_t id = create(v);
        const VXMMaterial& m = Ky3DModel[id].vxm->material[0];
        EXPECT_EQ(std::vector<int32_t>(m.attr, m.attr + 4), c.order);
        EXPECT_NE(Ky3DConstData(mesh_of(id))->flags & 0x2, 0u);
        EXPECT_EQ(Ky3DConstData(mesh_of(id))->batch[0].flags, 0x2u);
        Ky3DModelKill(id);
    }
}

// A bump-mapped face's frame comes from its corners: a corner at infinity gives a NaN
// tangent, which the list holds as 0 (and no conversion of it is undefined).
TEST_F(Ky3DDisplayLists, ANonFiniteTangentIsWrittenAsZero) {
    Vxm v = vxm_min();
    v.attributes[0].bump_scale = 1.0f;
    v.vertices = {vxm_f32_array({INFINITY, -50, 0, 50, -50, 0, 50, 50, 0, -50, 50, 0}, 3)};
    int16_t id = create(v);
    ASSERT_GE(id, 0);
    const VXMConstData* cd = Ky3DConstData(mesh_of(id));
    ASSERT_NE(cd, nullptr);
    ASSERT_EQ(cd->batch[0].flags, 0x2u);
    // After the 3-byte primitive header: the position index, the normal, the tangent.
    const uint8_t* tangent = cd->dl + 3 + 2 * 4;
    EXPECT_EQ(tangent[0] << 8 | tangent[1], 0);
}

TEST_F(Ky3DObjectQueries, ObjectPositionUnderTheModelTransform) {
    Vxm v = vxm_min();
    v.objects[1].xform.pos = {5, 0, 0};
    v.motions.clear();
    int16_t id = create(v);
    Ky3DModelPosSet(id, 10, 0, 0);
    Ky3DModelRotSet(id, 0, 90, 0);
    Vec3 p{};
    ObjPosVecGet(id, "mesh", &p);
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_NEAR(p.z, -5.0f, 1e-5f);
    testing::internal::CaptureStdout();
    ObjPosVecGet(id, "none", &p);
    EXPECT_EQ(output(),
              "Error: Not Found none for ObjPosGet\nError: Not Found none for ObjPosGet\n");
    EXPECT_EQ(p.x, 0.0f);
    testing::internal::CaptureStdout();
    Mtx34 m;
    ObjPosGet(id, "", m);
    EXPECT_EQ(output(), "");
    EXPECT_NEAR(m[0][3], 10.0f, 1e-5f);
}

TEST_F(Ky3DObjectQueries, HookCyclesStopAtTheDepthLimit) {
    int16_t a = create(vxm_min()), b = create(vxm_min());
    HookSet(a, "mesh", b);
    HookSet(b, "mesh", a);
    Ky3DModelAttrReset(a, 0x8000);
    testing::internal::CaptureStdout();
    Mtx34 m;
    ObjPosGet(a, "nothing", m);
    std::string out = output();
    EXPECT_NE(out.find("Error: ObjPosGet: object tree deeper than 1100 levels -- rest skipped\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("deeper", out.find("deeper") + 1), std::string::npos);
}

TEST_F(Ky3DModelFiles, AnInertSourceDuplicatesBySharingItsEmptyRoot) {
    Bytes junk(64, 0x5A);
    void* p = vxm_in_heap(junk);
    images_.push_back(p);
    testing::internal::CaptureStderr();
    int16_t a = Ky3DModelCreate(p);
    testing::internal::GetCapturedStderr();
    ASSERT_GE(a, 0);
    int16_t b = Ky3DModelDuplicate(a);
    ASSERT_GE(b, 0);
    EXPECT_EQ(Ky3DModel[b].vxm->root, Ky3DModel[a].vxm->root);
    Ky3DModelKill(a);
    Ky3DModelKill(b);
}

TEST_F(Ky3DModelFiles, ACameraObjectPlacesTheCamerasOfTheMask) {
    Vxm v = vxm_min();
    VxmObject cam;
    cam.name = "cam";
    cam.type = 7;
    cam.parent = 0;
    cam.eye = {0, 0, 500};
    // Roll 0, fov 45, near 1, far 1000.
    cam.values = {0, 0x42340000, 0x3F800000, 0x447A0000, 0};
    v.objects.push_back(cam);
    v.objects[0].children.push_back(2);
    int16_t id = create(v);
    testing::internal::CaptureStdout();
    Ky3DCameraCreate(0x3);
    output();
    EXPECT_EQ(Ky3DModelCameraObjSet(id, 0x2), 1);
    EXPECT_EQ(Ky3DCamera[1].pos.z, 500.0f);
    EXPECT_EQ(Ky3DCamera[1].fov, 45.0f);
    EXPECT_EQ(Ky3DCamera[1].near, 1.0f);
    EXPECT_EQ(Ky3DCamera[1].far, 1000.0f);
    EXPECT_NEAR(Ky3DCamera[1].up.y, 1.0f, 1e-6f);
    EXPECT_EQ(Ky3DCamera[0].pos.z, 100.0f);
    EXPECT_EQ(Ky3DModel[id].cameraTrackMask, 0x2);
    EXPECT_NE(Ky3DModel[id].attr & 0x2000, 0u);
    EXPECT_EQ(Ky3DModelCameraObjSet(create(vxm_min()), 0x1), 0);
}

TEST_F(Ky3DDisplayLists, TheVertexFormatIsSetOnlyWhenItsKeyChanges) {
    int16_t id = create(vxm_min());
    const VXMObject* mesh = mesh_of(id);
    const VXMMaterial* mat = &Ky3DModel[id].vxm->material[0];
    const Ky3DDLBatch* batch = &Ky3DConstData(mesh)->batch[0];
    Ky3DVtxFmtKey = -1;
    Ky3DVtxFmtSet(Ky3DModel[id].vxm, mesh, mat, batch, nullptr, false);
    EXPECT_EQ(Ky3DVtxFmtKey, 1);
    uint32_t at = prism::gx::fifo::cursor();
    Ky3DVtxFmtSet(Ky3DModel[id].vxm, mesh, mat, batch, nullptr, false);
    EXPECT_EQ(prism::gx::fifo::cursor(), at);
    Ky3DVtxFmtSet(Ky3DModel[id].vxm, mesh, mat, batch, nullptr, true);
    EXPECT_EQ(Ky3DVtxFmtKey, 0);
}

TEST_F(Ky3DDisplayLists, SweepLinesAndStrayLeverValuesAreHarmless) {
    struct Case {
        const char* census;
        const char* dump;
        const char* want;
    } cases[] = {
        {"abc", "*", "[DL-SWEEP] obj=mesh faces=2 vtxN=4 dl=64/96 badV=0 badS=0 vmag=[50..50]\n"},
        {"-5", "*x", "[DL-SWEEP] obj=mesh faces=2 vtxN=4 dl=64/96 badV=0 badS=0 vmag=[50..50]\n"},
        {"99999999999999999999", "", ""},
        {"", "no such mesh", ""},
    };
    for (const Case& c : cases) {
        setenv("JBX_DRAW_CENSUS", c.census, 1);
        setenv("JBX_DL_DUMP", c.dump, 1);
        Ky3DCensusReset();
        Ky3DDLDumpReset();
        testing::internal::CaptureStdout();
        int16_t id = create(vxm_min());
        Ky3DCameraCreate(1);
        for (uint32_t t = 0; t < 3; ++t)
            Ky3DExec();
        std::string out = output();
        std::string sweep;
        std::stringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("[DL-SWEEP]", 0) == 0)
                sweep += line + "\n";
        EXPECT_EQ(sweep, c.want) << c.census << " / " << c.dump;
        EXPECT_EQ(out.find("[CENSUS]"), std::string::npos);
        Ky3DModelKill(id);
    }
    unsetenv("JBX_DRAW_CENSUS");
    unsetenv("JBX_DL_DUMP");
    Ky3DCensusReset();
    Ky3DDLDumpReset();
}
