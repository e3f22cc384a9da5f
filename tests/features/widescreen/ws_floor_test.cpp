// The floor copy: a second, widened, re-mapped copy of the floor model below the first,
// at most four listed until the stage releases them. The data read gives the test's model.
#include "tests/features/widescreen/ws_fixture.h"

#include "features/widescreen/ws_tables.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/scene3d/vxm_fixture.h"

#include <cmath>

using namespace jbx::contentpack;

namespace {
constexpr uint32_t kLattice = 0x120001, kStrip = 0x120002;
std::vector<void*> s_read; // the images the reads gave, freed by each case
} // namespace

extern "C" void* __wrap_KyDataSelHeapReadNum(uint32_t num, uint32_t tag, int32_t heap) {
    if (tag != 0x10000000 || heap != HEAP_MODEL || (num != kLattice && num != kStrip))
        return nullptr;
    Vxm v = ws_model();
    if (num == kLattice)
        ws_add_lattice(v, "yuka", 200, 100, 0);
    else
        ws_add_strip(v, "yuka", 200, 1, 10, 0, 0, 0);
    s_read.push_back(vxm_in_heap(write_vxm(v)));
    return s_read.back();
}

namespace {
struct WsFloor : WsTest {
    void TearDown() override {
        jbx_ws_release_floor_copies();
        WsTest::TearDown();
        for (void* p : s_read)
            KyMemDirectFree(p);
        s_read.clear();
    }
    static int16_t last() { return jbx_ws_tables.floor[jbx_ws_tables.floor_copies - 1].model; }
};

TEST_F(WsFloor, CopyIsLoweredWidenedAndItsEdgeCellsRemapped) {
    window(960, 480);
    EXPECT_EQ(diag([] { jbx_ws_floor_duplicate(kLattice, "yuka"); }), "");
    ASSERT_EQ(jbx_ws_tables.floor_copies, 1);
    const int16_t id = last();
    EXPECT_FLOAT_EQ(Ky3DModel[id].pos.y, -2);
    EXPECT_EQ(Ky3DModel[id].layer, 1);
    const VXMObject* o = mesh(id, "yuka");
    EXPECT_FLOAT_EQ(o->node.mesh.bboxMax[0], 300);
    EXPECT_FLOAT_EQ(vertex(id, "yuka", 24)[0], 300);
    // Cell 0 (x -200..-100, z -100..-50): back row t 0.9, the corners at x -100 s 0.105.
    const auto* face = static_cast<const VXMFace*>(o->node.mesh.face->data);
    const auto* st = static_cast<const float*>(o->node.mesh.st->data);
    for (const VXMCorner& c : face[0].corner) {
        EXPECT_FLOAT_EQ(st[2 * c.st + 1], 0.9f);
        if (vertex(id, "yuka", c.vtx)[0] == -100) {
            EXPECT_FLOAT_EQ(st[2 * c.st], 0.105f);
        }
    }
}

TEST_F(WsFloor, FourCopiesAtMostUntilReleasedAndARefusedOneStillCounts) {
    window(960, 480);
    EXPECT_EQ(diag([] { jbx_ws_floor_duplicate(kStrip, "yuka"); }),
              "[JBX-WS-EXTEND] yuka: REFUSED -- floor dup: not the 25/16/64 grid layout\n");
    EXPECT_FLOAT_EQ(vertex(last(), "yuka", 2)[0], 300); // widened all the same
    for (int i = 0; i < 4; ++i)
        jbx_ws_floor_duplicate(kLattice, "yuka");
    EXPECT_EQ(jbx_ws_tables.floor_copies, 4);
    EXPECT_EQ(s_read.size(), 4u); // the fifth read nothing
    const int16_t first = jbx_ws_tables.floor[0].model;
    jbx_ws_release_floor_copies();
    EXPECT_EQ(jbx_ws_tables.floor_copies, 0);
    EXPECT_EQ(Ky3DModel[first].vxm, nullptr);
    jbx_ws_floor_duplicate(kLattice, "yuka");
    EXPECT_EQ(jbx_ws_tables.floor_copies, 1);
}

} // namespace
