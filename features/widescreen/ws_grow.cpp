// Growth of a mesh for the extenders: the check of what may grow, the record table, the
// larger arrays with the display-list rebuild, and the re-layout dispatch.
#include "features/widescreen/ws_internal.h"
#include "features/widescreen/ws_tables.h"

#include "graphics/gx_front/gx.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/scene_state.h"

#include <cstring>
#include <vector>

namespace jbx::ws {
namespace {
bool buffer_ok(const VXMBuffer* b) {
    return b && b->num > 0 && b->data;
}

bool cluster_targets(const VXMData* d, const VXMObject* o) {
    if (!d->cluster || d->clusterNum <= 0)
        return false;
    const bool indexed = d->cluster[0].state != 0;
    const int32_t index = static_cast<int32_t>(o - d->object);
    for (int32_t i = 0; i < d->clusterNum; ++i) {
        const VXMCluster& c = d->cluster[i];
        if (indexed ? c.targetIndex == index : c.target && o->name && strcmp(c.target, o->name) == 0)
            return true;
    }
    return false;
}

bool shares_buffers(const VXMData* d, const VXMObject* o) {
    const VXMMesh& m = o->node.mesh;
    for (int32_t i = 0; i < d->objectNum; ++i) {
        const VXMObject& p = d->object[i];
        if (&p == o || p.type != VXM_OBJ_MESH)
            continue;
        const VXMMesh& q = p.node.mesh;
        if (q.vertex == m.vertex || q.st == m.st || q.face == m.face)
            return true;
    }
    return false;
}

// A block of count elements of `bytes` in the model heap under the model's tag.
void* model_alloc(uint32_t tag, int64_t count, uint32_t bytes) {
    const int64_t size = count * bytes;
    if (count <= 0 || size > 0x7FFFFFFF)
        return nullptr;
    return KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(size), tag);
}

void free_if_block(void* p) {
    if (p && jbx_heap_block_size(p))
        KyMemDirectFree(p);
}

// Frees every mesh's display-list record and builds them anew, keeping the flags the
// builder does not derive itself (0x8, 0x80000 with its level).
void rebuild_display_lists(int16_t model, VXMData* d) {
    struct Kept {
        uint32_t flags;
        uint8_t level;
    };
    std::vector<Kept> kept(static_cast<size_t>(d->objectNum), Kept{0, 0});
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        VXMConstData* cd = o.type == VXM_OBJ_MESH ? Ky3DConstData(&o) : nullptr;
        if (!cd)
            continue;
        kept[i] = {cd->flags & (KY3D_CONST_SHADOW_RECV | KY3D_CONST_SHADOW_LEVEL), cd->shadowLevel};
        free_if_block(cd->batch);
        free_if_block(cd->dl);
        free_if_block(cd);
        o.constData = nullptr;
    }
    Ky3DModelDLBuild(model, Ky3DModel[model].tag);
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMConstData* cd = d->object[i].type == VXM_OBJ_MESH ? Ky3DConstData(&d->object[i]) : nullptr;
        if (!cd)
            continue;
        cd->flags |= kept[i].flags;
        if (kept[i].flags & KY3D_CONST_SHADOW_LEVEL)
            cd->shadowLevel = kept[i].level;
    }
}
} // namespace

// The record's object still has the arrays the growth gave it: a model re-created at the
// same address holds its authored arrays, and its record is stale.
bool applied(const Extension& e) {
    const VXMData* d = e.data;
    const VXMObject* o = e.object;
    if (!live(e.model, d) || !d->object || o < d->object || o >= d->object + d->objectNum)
        return false;
    const VXMBuffer* v = o->node.mesh.vertex;
    return v && v->data == e.vertices && v->num == e.first_vertex + e.added_vertices;
}

Extension* extension_of(int16_t model, const VXMObject* object) {
    for (Extension& e : jbx_ws_tables.extension)
        if (e.taken && e.object == object && e.model == model && applied(e))
            return &e;
    return nullptr;
}

Extension* extension_take(int16_t model, VXMObject* object, int32_t kind) {
    Extension* slot = nullptr;
    for (Extension& e : jbx_ws_tables.extension)
        if (e.taken && !applied(e)) {
            slot = &e;
            break;
        }
    for (Extension& e : jbx_ws_tables.extension)
        if (!slot && !e.taken)
            slot = &e;
    if (!slot)
        return nullptr;
    *slot = {};
    slot->taken = true;
    slot->model = model;
    slot->data = model_data(model);
    slot->object = object;
    slot->kind = kind;
    for (int k = 0; k < 3; ++k) {
        slot->box_min[k] = object->node.mesh.bboxMin[k];
        slot->box_max[k] = object->node.mesh.bboxMax[k];
    }
    return slot;
}

void extension_free(Extension* e) {
    *e = {};
}

bool corner_ok(const VXMObject* o, const VXMCorner& c, bool optional) {
    const VXMMesh& m = o->node.mesh;
    auto in = [optional](int16_t i, const VXMBuffer* b) {
        return (optional && i < 0) || (i >= 0 && b && i < b->num);
    };
    return c.vtx >= 0 && c.vtx < m.vertex->num && in(c.st, m.st) && in(c.nrm, m.normal);
}

void quad_from(VXMFace* out, const VXMFace& from) {
    memset(out, 0, sizeof *out);
    out->type = VXM_FACE_QUAD;
    out->material = from.material;
    for (int k = 0; k < 3; ++k)
        out->normal[k] = from.normal[k];
    for (VXMCorner& c : out->corner)
        c.col = -1;
}

void restore_box(Extension* e) {
    for (int k = 0; k < 3; ++k) {
        e->object->node.mesh.bboxMin[k] = e->box_min[k];
        e->object->node.mesh.bboxMax[k] = e->box_max[k];
    }
}

void extension_layout(Extension* e, float f) {
    if (!e->vertices || !e->object)
        return;
    const VXMData* d = e->data;
    const VXMObject* o = e->object;
    if (!d || !d->object || o < d->object || o >= d->object + d->objectNum)
        return;
    const VXMBuffer* v = o->node.mesh.vertex;
    if (!v || v->data != e->vertices || v->num < e->first_vertex + e->added_vertices ||
        !array_holds(e->vertices, e->first_vertex + e->added_vertices, 12))
        return;
    const VXMBuffer* s = o->node.mesh.st;
    if (e->added_sts > 0 && (!s || s->data != e->sts || s->num < e->first_st + e->added_sts ||
                             !array_holds(e->sts, e->first_st + e->added_sts, 8)))
        return;
    switch (e->kind) {
    case kTileStrip:
        layout_tile_strip(e, f);
        break;
    case kMirrorStrip:
        layout_mirror_strip(e, f);
        break;
    case kFan:
        layout_fan(e, f);
        break;
    case kPillar:
        layout_pillar(e, f);
        break;
    case kResultsBorder:
        layout_results_border(e, f);
        break;
    default:
        break;
    }
}

void extensions_relayout(float f) {
    for (Extension& e : jbx_ws_tables.extension)
        if (e.taken && live(e.model, e.data))
            extension_layout(&e, f);
}

VXMObject* extension_candidate(int16_t model, const char* name, bool* again) {
    *again = false;
    VXMObject* o = jbx_ws_grow_object_buffers(model, name);
    if (!o)
        return nullptr;
    if (Extension* e = extension_of(model, o)) {
        extension_relayout_now(e);
        *again = true;
        return nullptr;
    }
    return o;
}

void extension_relayout_now(Extension* e) {
    extension_layout(e, jbx_ws_factor());
    GXInvalidateVtxCache();
}

bool append_geometry(int16_t model, VXMObject* o, int32_t add_vertices, int32_t add_sts,
                     int32_t add_faces, FaceBuilder builder, Extension* e) {
    VXMData* d = model_data(model);
    if (!d)
        return false;
    VXMMesh& m = o->node.mesh;
    const uint32_t tag = Ky3DModel[model].tag;
    const int32_t nv = m.vertex->num, ns = m.st->num, nf = m.face->num;
    // The counts are s16 indices in the faces.
    if (int64_t{nv} + add_vertices > 0x7FFF || int64_t{ns} + add_sts > 0x7FFF ||
        int64_t{nf} + add_faces > 0x7FFF)
        return false;
    if (!array_holds(m.vertex->data, nv, 12) || !array_holds(m.st->data, ns, 8) ||
        !array_holds(m.face->data, nf, sizeof(VXMFace)))
        return false;
    auto* vtx = static_cast<float*>(model_alloc(tag, nv + add_vertices, 12));
    auto* st = static_cast<float*>(model_alloc(tag, ns + add_sts, 8));
    auto* face = static_cast<VXMFace*>(model_alloc(tag, nf + add_faces, sizeof(VXMFace)));
    if (!vtx || !st || !face) {
        free_if_block(vtx);
        free_if_block(st);
        free_if_block(face);
        return false;
    }
    const auto* old_v = static_cast<const float*>(m.vertex->data);
    const auto* old_s = static_cast<const float*>(m.st->data);
    const auto* old_f = static_cast<const VXMFace*>(m.face->data);
    memcpy(vtx, old_v, static_cast<size_t>(nv) * 12);
    for (int32_t i = 0; i < add_vertices; ++i)
        memcpy(vtx + 3 * (nv + i), old_v, 12);
    memcpy(st, old_s, static_cast<size_t>(ns) * 8);
    for (int32_t i = 0; i < add_sts; ++i)
        memcpy(st + 2 * (ns + i), old_s, 8);
    memcpy(face, old_f, static_cast<size_t>(nf) * sizeof(VXMFace));
    memset(face + nf, 0, static_cast<size_t>(add_faces) * sizeof(VXMFace));
    e->first_vertex = nv;
    e->first_st = ns;
    e->added_vertices = add_vertices;
    e->added_sts = add_sts;
    e->vertices = vtx;
    e->sts = st;
    if (builder && !builder(e, face + nf, old_f)) {
        free_if_block(vtx);
        free_if_block(st);
        free_if_block(face);
        e->vertices = e->sts = nullptr;
        return false;
    }
    void* free_v = m.vertex->data;
    void* free_s = m.st->data;
    void* free_f = m.face->data;
    m.vertex->data = vtx;
    m.vertex->num = nv + add_vertices;
    m.st->data = st;
    m.st->num = ns + add_sts;
    m.face->data = face;
    m.face->num = nf + add_faces;
    gxarray_registry_record(vtx, (nv + add_vertices) * 12);
    gxarray_registry_record(st, (ns + add_sts) * 8);
    free_if_block(free_v);
    free_if_block(free_s);
    free_if_block(free_f);
    rebuild_display_lists(model, d);
    return true;
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" VXMObject* jbx_ws_grow_object_buffers(int16_t model, const char* name) {
    if (!jbx_ws_active() || !name || model < 0 || model >= kModelMax || !Ky3DModel ||
        !Ky3DModel[model].vxmPtr)
        return nullptr;
    // A slot with bit 0x10 holds no model data this code may read.
    if (Ky3DModel[model].attr & KY3D_ATTR_HOOKFUNC) {
        jbx_ws_refuse(name, "model is a shadow caster -- re-bake unsafe");
        return nullptr;
    }
    VXMData* d = model_data(model);
    if (!d)
        return nullptr;
    VXMObject* o = find_mesh(d, name);
    if (!o) {
        jbx_ws_refuse(name, "object not found");
        return nullptr;
    }
    const VXMMesh& m = o->node.mesh;
    if (!buffer_ok(m.vertex) || !buffer_ok(m.st) || !buffer_ok(m.face) || !buffer_ok(m.normal)) {
        jbx_ws_refuse(name, "missing vertex/st/face/normal data");
        return nullptr;
    }
    if (m.envNum > 0 || m.env || m.shapeNum > 0 || m.shapes || cluster_targets(d, o)) {
        jbx_ws_refuse(name, "skinned/cluster/shape mesh -- buffer growth not designed for it");
        return nullptr;
    }
    if (shares_buffers(d, o)) {
        jbx_ws_refuse(name, "buffer shared with another object");
        return nullptr;
    }
    return o;
}
