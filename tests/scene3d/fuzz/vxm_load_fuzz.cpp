// VXM bytes come from the disc: no input may make the validator read at or past the
// end of the bytes (validated from an exact-size copy, so a stray read leaves it), and
// an accepted image loads into records whose corners lie inside their meshes' arrays,
// all freed by the model's tag.
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_load.h"
#include "src/game/scene3d/vxm_validate.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    if (!d || !d->root)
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    if (size > 0x100000)
        return 0;
    // Rejections and loads print a line each; the fuzzer's own output is what matters.
    static FILE* quiet_err = freopen("/dev/null", "w", stderr);
    static FILE* quiet_out = freopen("/dev/null", "w", stdout);
    (void)quiet_err;
    (void)quiet_out;
    std::vector<uint8_t> copy(data, data + size);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    bool exact = VXMValidate(copy.empty() ? nullptr : copy.data(), static_cast<uint32_t>(size), &r, reason);
    if (exact && r.logicalSize > size)
        abort();
    if (size == 0)
        return 0;
    int32_t before = jbx_heap_used(HEAP_MODEL);
    void* block = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(size));
    if (!block)
        return 0;
    memcpy(block, data, size);
    VXMData* d = LoadVXM(block);
    check(d);
    uint32_t tag = jbx_model_tag(d);
    KyMemDirectFree(d);
    KyMemDirectFreeNum(HEAP_MODEL, tag);
    KyMemDirectFree(block);
    if (jbx_heap_used(HEAP_MODEL) != before)
        abort();
    return 0;
}
