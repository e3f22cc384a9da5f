// Map-space queries over map objects registered in the exported arrays: the wall push of
// a sphere, the floor height under a point, and the records the queries refuse to read.
#include "src/game/game_main.h"
#include "src/game/objman.h"
#include "src/game/scene.h"
#include "src/game/scene3d/map_query.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"
#include "src/game/sprite.h"
#include "tests/scene3d/vxm_fixture.h"
#include "tests/support/render_mode_640.h"

#include "runtime/memory/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

using namespace jbx::contentpack;

namespace {
render_mode_record s_mode = render_mode_640();

// Vertex indices of the map model.
enum : uint16_t {
    W0 = 0, W1, W2,         // a wall in the plane z = 0, its normal toward -z
    F0, F1, F2, F3,         // a floor quad at y 0 from (-50, -50) to (50, 50), normal up
    G0, G1, G2, G3,         // the same at y 5
};

Vxm map_model(std::vector<VxmMapAttr> areas) {
    Vxm v = vxm_min();
    v.vertices[0] = vxm_f32_array({0, 0, 0,     0, 100, 0,  100, 0, 0,
                                   -50, 0, -50, -50, 0, 50, 50, 0, -50, 50, 0, 50,
                                   -50, 5, -50, -50, 5, 50, 50, 5, -50, 50, 5, 50},
                                  3);
    v.map_attrs = std::move(areas);
    return v;
}

const VxmMapAttr kWall = {{0, -10, 100, 10}, {0x8003, W0, W1, W2}};
const VxmMapAttr kFloor = {{-50, -50, 50, 50}, {0x0004, F0, F1, F2, F3}};

struct MapQuery : testing::Test {
    void SetUp() override {
        vxm_heaps();
        KyRenderModeSet(&s_mode);
        KySprInit();
        Ky3DInit();
        Ky3DMapObjNum = 0;
        Ky3DMapPushX = Ky3DMapPushZ = 0;
        Ky3DMapWallHitNum = 0;
    }
    void TearDown() override {
        Ky3DMapObjNum = 0;
        for (OMOBJECT*& o : Ky3DMapObj)
            o = nullptr;
        Ky3DAllKill();
        for (void* p : images_)
            KyMemDirectFree(p);
    }
    // Registers a map object of a model made of the areas, placed at (x, y, z).
    OMOBJECT* add(std::vector<VxmMapAttr> areas, float x = 0, float y = 0, float z = 0) {
        void* p = vxm_in_heap(write_vxm(map_model(std::move(areas))));
        images_.push_back(p);
        Slot& s = slots_[Ky3DMapObjNum];
        s.model = Ky3DModelCreate(p);
        EXPECT_GE(s.model, 0);
        s.obj = {};
        s.obj.trans[0] = x, s.obj.trans[1] = y, s.obj.trans[2] = z;
        s.obj.mdlcnt = 1;
        s.obj.model = &s.model;
        Ky3DMapObj[Ky3DMapObjNum++] = &s.obj;
        return &s.obj;
    }
    struct Slot {
        OMOBJECT obj;
        int16_t model;
    };
    Slot slots_[KY3D_MAP_OBJ_MAX];
    std::vector<void*> images_;
};

using MapQueryBadInput = MapQuery;

TEST_F(MapQuery, PushAddGrowsAlongTheNormalisedDirection) {
    Ky3DMapPushAdd(3, 4, 10);
    EXPECT_FLOAT_EQ(Ky3DMapPushX, 6);
    EXPECT_FLOAT_EQ(Ky3DMapPushZ, 8);
    Ky3DMapPushAdd(0, 0, 5);
    EXPECT_FLOAT_EQ(Ky3DMapPushX, 6);
    EXPECT_FLOAT_EQ(Ky3DMapPushZ, 8);
}

TEST_F(MapQuery, FloorUnderAMapObjectAtTwenty) {
    add({kFloor}, 0, 20, 0);
    struct {
        float y, expect;
        bool found;
    } cases[] = {{25, 20, true}, {10, 10, false}, {20, 20, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        float n[3] = {7, 7, 7};
        EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, c.y, 20, 5, n), c.expect);
        EXPECT_FLOAT_EQ(n[0], 0);
        EXPECT_FLOAT_EQ(n[1], 1);
        EXPECT_FLOAT_EQ(n[2], c.found ? 0.0f : 7.0f);
    }
}

TEST_F(MapQuery, WithoutMapObjectsTheFloorIsTheQueryHeight) {
    float n[3] = {7, 7, 7};
    EXPECT_EQ(Ky3DMapFloorHeight(1, 2, 3, 5, n), 2.0f);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 1.0f);
    EXPECT_EQ(n[2], 7.0f);
    Ky3DMapWallPush(10, 20, 20, -6);
    EXPECT_EQ(Ky3DMapPushX, 0.0f);
    EXPECT_EQ(Ky3DMapPushZ, 0.0f);
}

TEST_F(MapQuery, ASphereSixFromAWallIsPushedFourAwayAndTheContactRecorded) {
    add({kWall});
    Ky3DMapWallPush(10, 20, 20, -6);
    EXPECT_NEAR(Ky3DMapPushX, 0, 1e-5);
    EXPECT_NEAR(Ky3DMapPushZ, -4, 1e-5);
    ASSERT_EQ(Ky3DMapWallHitNum, 1);
    EXPECT_NEAR(Ky3DMapWallHit[0].point.z, 0, 1e-5);
    EXPECT_NEAR(Ky3DMapWallHit[0].point.x, 20, 1e-5);
    EXPECT_NEAR(Ky3DMapWallHit[0].normal.z, -1, 1e-6);
    // Out of reach: nothing more.
    Ky3DMapWallPush(10, 20, 20, -30);
    EXPECT_NEAR(Ky3DMapPushZ, -4, 1e-5);
}

TEST_F(MapQuery, AMovedMapObjectMovesItsWall) {
    add({kWall}, 0, 0, 50);
    Ky3DMapWallPush(10, 20, 20, 44);
    EXPECT_NEAR(Ky3DMapPushZ, -4, 1e-5);
    EXPECT_NEAR(Ky3DMapWallHit[0].point.z, 50, 1e-4);
}

TEST_F(MapQuery, TheNearerFloorBelowTheLimitWinsAndEdgesCountAsInside) {
    add({{{-50, -50, 50, 50}, {0x0004, F0, F1, F2, F3, 0x0004, G0, G1, G2, G3}}});
    float n[3];
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 3, 20, 5, n), 5);
    EXPECT_EQ(Ky3DMapFloorTriNum, 2);
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 3, 20, 1, n), 0);
    // On the quad's diagonal and on its outer edge.
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(0, 3, 0, 5, n), 5);
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(50, 3, 0, 5, n), 5);
}

TEST_F(MapQuery, AQuadsSecondTriangleGivesItsIndices) {
    add({kFloor});
    float n[3];
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(-20, 3, 20, 5, n), 0);
    ASSERT_EQ(Ky3DMapFloorTriNum, 1);
    EXPECT_EQ(Ky3DMapFloorTri[0][0], F0);
    EXPECT_EQ(Ky3DMapFloorTri[0][1], F1);
    EXPECT_EQ(Ky3DMapFloorTri[0][2], F3);
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(20, 3, -20, 5, n), 0);
    EXPECT_EQ(Ky3DMapFloorTri[0][1], F3);
    EXPECT_EQ(Ky3DMapFloorTri[0][2], F2);
}

TEST_F(MapQueryBadInput, ShortAndFlatWallRecordsAreSkippedAndTheRestStillPush) {
    // Two indices, then a flat triangle, then the wall.
    add({{{0, -10, 100, 10}, {0x8002, W0, W1, 0x8003, W0, W0, W1, 0x8003, W0, W1, W2}}});
    Ky3DMapWallPush(10, 20, 20, -6);
    EXPECT_NEAR(Ky3DMapPushZ, -4, 1e-5);
    EXPECT_EQ(Ky3DMapWallHitNum, 1);
    // Streams the loader would refuse: an index past the vertices, a record past the end.
    static uint16_t words[] = {0x8003, W0, W1, 999, 0x8003, W0, W1, W2, 0x8009, W0};
    VXMMapAttr& a = Ky3DModel[slots_[0].model].vxm->mapAttr[0];
    a.words = words;
    a.len = 10;
    Ky3DMapPushZ = 0;
    Ky3DMapWallPush(10, 20, 20, -6);
    EXPECT_NEAR(Ky3DMapPushZ, -4, 1e-5);
    EXPECT_EQ(Ky3DMapWallHitNum, 1);
    words[0] = 0x0004; // a floor quad whose last index is out of range
    float n[3];
    a.bounds[0] = -100, a.bounds[1] = -100, a.bounds[2] = 100, a.bounds[3] = 100;
    EXPECT_EQ(Ky3DMapFloorHeight(20, 3, 20, 5, n), 3.0f);
}

TEST_F(MapQueryBadInput, AFlatFloorIsSkipped) {
    add({{{-50, -50, 50, 50}, {0x0003, F0, F0, F3, 0x0004, F0, F1, F2, F3}}});
    float n[3];
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 3, 20, 5, n), 0);
    EXPECT_EQ(Ky3DMapFloorTriNum, 1);
}

TEST_F(MapQueryBadInput, ObjectsWithoutALiveModelAreSkippedAndTheCountIsClamped) {
    OMOBJECT* o = add({kFloor}, 0, 20, 0);
    float n[3];
    int16_t none = -1;
    o->model = &none;
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 25, 20, 5, n), 25);
    int16_t id = slots_[0].model;
    o->model = &id;
    Ky3DMapObjNum = 99;
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 25, 20, 5, n), 20);
    Ky3DMapObjNum = -3;
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 25, 20, 5, n), 25);
    Ky3DMapObjNum = 1;
    Ky3DModelKill(id);
    EXPECT_FLOAT_EQ(Ky3DMapFloorHeight(10, 25, 20, 5, n), 25);
    Ky3DMapWallPush(10, 20, 20, -6);
    EXPECT_EQ(Ky3DMapPushZ, 0.0f);
}
} // namespace
