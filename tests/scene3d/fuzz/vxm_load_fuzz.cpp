// VXM bytes come from the disc: no input may make the validator read at or past the
// end of the bytes (validated from an exact-size copy, so a stray read leaves it), and
// an accepted image loads into records whose corners lie inside their meshes' arrays,
// all freed by the model's tag; the map queries over its map areas stay inside them.
#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/objman.h"
#include "src/game/scene3d/map_query.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_load.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tests/scene3d/fuzz/vxm_palette_bound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
void check_corner(const VXMCorner& c, const VXMMesh& m) {
    int32_t V = m.vertex->num, N = m.normal->num;
    int32_t K = m.color ? m.color->num : 0, S = m.st ? m.st->num : 0;
    if (c.vtx < 0 || c.vtx >= V || c.nrm < 0 || c.nrm >= N || c.col < -1 || c.col >= K ||
        c.st < -1 || c.st >= S)
        abort();
}

void check(const VXMData* d) {
    // Only a file without objects has no root.
    if (!d || (d->objectNum > 0 && !d->root) || (d->objectNum == 0 && d->object && !d->root))
        abort();
    for (int32_t i = 0; i < d->objectNum; ++i) {
        const VXMObject& o = d->object[i];
        if (o.type != VXM_OBJ_MESH)
            continue;
        const VXMMesh& m = o.node.mesh;
        if (!m.face || m.face->num <= 0 || !m.vertex || !m.normal || m.vertex->num <= 0 ||
            m.normal->num <= 0)
            continue;
        const auto* faces = static_cast<const VXMFace*>(m.face->data);
        for (int32_t f = 0; f < m.face->num; ++f) {
            uint32_t kind = faces[f].type & 7;
            int corners = kind == VXM_FACE_TRI || kind == VXM_FACE_STRIP ? 3 : 4;
            for (int k = 0; k < corners; ++k)
                check_corner(faces[f].corner[k], m);
            for (int32_t k = 0; kind == VXM_FACE_STRIP && k < faces[f].stripNum; ++k)
                check_corner(faces[f].strip[k], m);
        }
    }
}
// The loaded data as the model of a turned map object, queried at its areas' centres and
// corners and at its first vertices.
void map_queries(VXMData* d) {
    static KY3DMODEL model[1];
    static int16_t id = 0;
    static OMOBJECT object;
    model[0] = {};
    model[0].vxm = d;
    object = {};
    object.mdlcnt = 1;
    object.model = &id;
    object.rot[1] = 30.0f;
    object.trans[0] = 5.0f;
    KY3DMODEL* table = Ky3DModel;
    Ky3DModel = model;
    Ky3DMapObj[0] = &object;
    Ky3DMapObjNum = 1;
    Ky3DMapPushX = Ky3DMapPushZ = 0.0f;
    std::vector<Vec3> points = {{0, 0, 0}};
    for (int32_t i = 0; i < d->mapAttrNum && i < 4; ++i) {
        const float* b = d->mapAttr[i].bounds;
        points.push_back({(b[0] + b[2]) / 2, 0, (b[1] + b[3]) / 2});
        points.push_back({b[0], 0, b[1]});
    }
    if (d->vertexNum > 0 && d->vertex && d->vertex[0].data)
        for (int32_t i = 0; i < d->vertex[0].num && i < 4; ++i)
            points.push_back(static_cast<const Vec3*>(d->vertex[0].data)[i]);
    for (const Vec3& p : points) {
        float n[3];
        Ky3DMapWallPush(10.0f, p.x, p.y, p.z);
        Ky3DMapFloorHeight(p.x, p.y + 1.0f, p.z, 5.0f, n);
    }
    if (Ky3DMapWallHitNum < 0 || Ky3DMapWallHitNum > KY3D_MAP_WALL_HIT_MAX ||
        Ky3DMapFloorTriNum < 0 || Ky3DMapFloorTriNum > KY3D_MAP_FLOOR_TRI_MAX)
        abort();
    Ky3DMapObjNum = 0;
    Ky3DMapObj[0] = nullptr;
    Ky3DModel = table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    if (size > 0x100000)
        return 0;
    // Loads print a line each; rejections stay on stderr beside the fuzzer's reports.
    static FILE* quiet = freopen("/dev/null", "w", stdout);
    (void)quiet;
    std::vector<uint8_t> copy(data, data + size);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    bool exact =
        VXMValidate(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(size), &r, reason);
    if (exact && r.logicalSize > size)
        abort();
    if (size == 0)
        return 0;
    int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(size));
    if (!block)
        return 0;
    memcpy(block, data, size);
    // The block may be larger than the input: the loader validates what it holds.
    bool accepted = VXMValidate(block, jbx_heap_block_size(block), &r, reason);
    if (accepted && palette_bytes(static_cast<uint8_t*>(block)) > (16u << 20)) {
        KyMemDirectFree(block);
        return 0;
    }
    VXMData* d = LoadVXM(block);
    check(d);
    map_queries(d);
    uint32_t tag = jbx_model_tag(d);
    KyMemDirectFree(d);
    KyMemDirectFreeNum(HEAP_MODEL, tag);
    KyMemDirectFree(block);
    if (jbx_heap_used(HEAP_MODEL) != before)
        abort();
    return 0;
}
