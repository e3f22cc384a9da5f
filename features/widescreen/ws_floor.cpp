// Floor duplication: a second copy of the party stage's floor model, two units below the
// first, widened, with its edge cells re-mapped onto the texture's inner part.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"

#include "runtime/memory/game_heaps.h"
#include "src/game/data.h"
#include "src/game/scene3d/motion.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>

namespace jbx::ws {
namespace {
constexpr uint32_t kFloorTag = 0x10000000;

bool near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

bool on_lattice(float p, float h) {
    return near(p, 0) || near(p, h / 2) || near(p, -h / 2) || near(p, h) || near(p, -h);
}

// The refusal reason for a floor mesh that is not the 5 x 5 lattice, or null.
const char* measure(const VXMObject* o) {
    const VXMMesh& m = o->node.mesh;
    if (!m.vertex || !m.vertex->data || !m.st || !m.st->data || !m.face || !m.face->data)
        return "floor dup: missing buffers";
    if (m.vertex->num != 25 || m.face->num != 16 || m.st->num != 64)
        return "floor dup: not the 25/16/64 grid layout";
    if (!array_holds(m.vertex->data, 25, 12) || !array_holds(m.st->data, 64, 8) ||
        !array_holds(m.face->data, 16, sizeof(VXMFace)))
        return "floor dup: missing buffers";
    const float* mn = m.bboxMin;
    const float* mx = m.bboxMax;
    if (!(std::fabs(mn[0] + mx[0]) < 0.01f) || !(std::fabs(mn[2] + mx[2]) < 0.01f) ||
        !(mx[0] > 0) || !(mx[2] > 0))
        return "floor dup: box not symmetric";
    const float* v = vertices(o);
    for (int32_t i = 0; i < 25; ++i)
        if (!on_lattice(v[3 * i], mx[0]) || !on_lattice(v[3 * i + 2], mx[2]))
            return "floor dup: vert off the 5x5 lattice";
    const VXMFace* f = faces(o);
    bool used[64] = {};
    for (int32_t i = 0; i < 16; ++i) {
        if ((f[i].type & 7) != VXM_FACE_QUAD)
            return "floor dup: non-QUAD cell";
        for (const VXMCorner& c : f[i].corner) {
            if (c.vtx < 0 || c.vtx >= 25)
                return "floor dup: vert off the 5x5 lattice";
            if (c.st < 0 || c.st >= 64 || used[c.st])
                return "floor dup: ST indexing not bijective";
            used[c.st] = true;
        }
    }
    return nullptr;
}

void remap(VXMObject* o) {
    const float hx = o->node.mesh.bboxMax[0], hz = o->node.mesh.bboxMax[2];
    const float* v = vertices(o);
    auto* st = static_cast<float*>(o->node.mesh.st->data);
    const VXMFace* f = faces(o);
    for (int32_t i = 0; i < 16; ++i) {
        bool back = false, left = false, right = false;
        for (const VXMCorner& c : f[i].corner) {
            back = back || near(v[3 * c.vtx + 2], -hz);
            left = left || near(v[3 * c.vtx], -hx);
            right = right || near(v[3 * c.vtx], hx);
        }
        for (const VXMCorner& c : f[i].corner) {
            const float x = v[3 * c.vtx];
            if (back)
                st[2 * c.st + 1] = 0.9f;
            if (left && near(x, -hx / 2))
                st[2 * c.st] = 0.105f;
            if (right && near(x, hx / 2))
                st[2 * c.st] = 0.895f;
        }
    }
}
} // namespace
} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_floor_duplicate(uint32_t data_number, const char* name) {
    jbx_ws_table_state& t = jbx_ws_tables;
    if (!jbx_ws_active() || !name || t.floor_copies >= JBX_WS_FLOOR_COPIES_MAX)
        return;
    void* image = KyDataSelHeapReadNum(data_number, kFloorTag, HEAP_MODEL);
    if (!image)
        return;
    const int16_t id = Ky3DModelCreate(image);
    VXMData* d = model_data(id);
    if (!d)
        return;
    Ky3DModelLayerSet(id, 1);
    const int16_t motion = Ky3DMotionIDGet(id);
    if (motion >= 0)
        Ky3DMotionShiftSet(id, motion, 0, 0, 0x40000001);
    Vec3 pos;
    Ky3DModelPosGet(id, &pos);
    Ky3DModelPosSet(id, pos.x, pos.y - 2, pos.z);
    VXMObject* o = find_mesh(d, name);
    const char* why = o ? measure(o) : "floor dup: missing buffers";
    if (why)
        jbx_ws_refuse(name, why);
    else
        remap(o);
    jbx_ws_widen_object(id, name);
    t.floor[t.floor_copies++] = {id, d};
}

extern "C" void jbx_ws_release_floor_copies(void) {
    jbx_ws_table_state& t = jbx_ws_tables;
    for (int32_t i = 0; i < t.floor_copies && i < JBX_WS_FLOOR_COPIES_MAX; ++i)
        if (live(t.floor[i].model, t.floor[i].data))
            Ky3DModelKill(t.floor[i].model);
    t.floor_copies = 0;
}
