// What the widescreen units share: the model-slot liveness key, object lookups, the
// hierarchy walk, the extension records and the per-frame re-applications.
#pragma once

#include "features/widescreen/widescreen.h"
#include "features/widescreen/ws_tables.h"

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstdint>

namespace jbx::ws {

constexpr int32_t kModelMax = 512;
constexpr int32_t kWalkDepthMax = 64;

// The VXM data a model slot holds, or null: negative or too large an id, an empty slot,
// a hook-function or camera model (whose slot holds no model data).
VXMData* model_data(int32_t model);
// True while the slot still holds the data the entry was made with.
bool live(int16_t model, const VXMData* data);

bool has_vertices(const VXMObject* o);
// The first mesh object with that name, or null.
VXMObject* find_mesh(VXMData* data, const char* name);
// The object's vertex array as x, y, z floats, and its count.
inline float* vertices(const VXMObject* o) {
    return static_cast<float*>(o->node.mesh.vertex->data);
}
inline int32_t vertex_count(const VXMObject* o) {
    return o->node.mesh.vertex->num;
}
// True when the array still holds `count` vertices of 12 bytes: a game-heap block of at
// least that size.
bool array_holds(const void* array, int32_t count, uint32_t element_bytes);

// The object's local matrix: T(base pos) x Rz x Ry x Rx x S(base scale).
void local_matrix(const VXMObject* o, Mtx34 out);
// Visits the tree as the hierarchy box does (kinds 7 and 8 skipped with their subtrees,
// kind 1 not descended into, at most 64 levels) with each object's hierarchy matrix.
template <typename F> void walk(const VXMObject* o, const Mtx34 parent, int32_t depth, F&& fn) {
    if (!o || depth >= kWalkDepthMax || o->type == VXM_OBJ_CAMERA || o->type == VXM_OBJ_LIGHT)
        return;
    Mtx34 local, hier;
    local_matrix(o, local);
    MTXConcat(parent, local, hier);
    fn(o, hier);
    if (o->type == VXM_OBJ_REPLICA || !o->node.child)
        return;
    for (int32_t i = 0; i < o->node.childNum; ++i)
        walk(o->node.child[i], hier, depth + 1, fn);
}
void transform(const Mtx34 m, const float in[3], float out[3]);
// The hierarchy box of the model data's tree under the identity.
bool model_box(const VXMData* d, float min[3], float max[3]);

// Extension records of the geometry extenders (the table is jbx_ws_tables.extension).
using Extension = jbx_ws_extension;
enum ExtensionKind : int32_t {
    kTileStrip = 0,
    kMirrorStrip = 1,
    kFan = 2,
    kPillar = 3,
    kResultsBorder = 4,
};

// The layouts of the kinds (the record checked to still own its arrays).
void layout_tile_strip(Extension* e, float f);
void layout_mirror_strip(Extension* e, float f);
void layout_fan(Extension* e, float f);
void layout_pillar(Extension* e, float f);
void layout_results_border(Extension* e, float f);
// The record's appended vertex i and ST i.
inline float* added_vertex(Extension* e, int32_t i) {
    return e->vertices + 3 * (e->first_vertex + i);
}
inline float* added_st(Extension* e, int32_t i) {
    return e->sts + 2 * (e->first_st + i);
}
void restore_box(Extension* e);
// The corner's indices lie inside the object's arrays (a negative ST or normal index
// allowed where `optional`).
bool corner_ok(const VXMObject* o, const VXMCorner& c, bool optional);
inline const VXMFace* faces(const VXMObject* o) {
    return static_cast<const VXMFace*>(o->node.mesh.face->data);
}
inline const float* sts(const VXMObject* o) {
    return static_cast<const float*>(o->node.mesh.st->data);
}
// A quad face derived from `from`: its material and trailing floats, colours -1.
void quad_from(VXMFace* out, const VXMFace& from);

// The live record of this object under its model's data, or null.
Extension* extension_of(int16_t model, const VXMObject* object);
// A free record (stale or never taken), cleared and keyed, or null with 8 live ones.
Extension* extension_take(int16_t model, VXMObject* object, int32_t kind);
void extension_free(Extension* e);
// Re-positions a record's appended vertices for f (nothing unless the object still uses
// the recorded vertex array).
void extension_layout(Extension* e, float f);
void extensions_relayout(float f);

// The grow check for an extender; an object that already has a live record is only laid
// out again (*again set) and null returned.
VXMObject* extension_candidate(int16_t model, const char* name, bool* again);
// Lays the record out with the current f and invalidates the vertex cache.
void extension_relayout_now(Extension* e);

// Builds the appended faces: gets the record, the first added face and the old faces.
typedef bool (*FaceBuilder)(Extension* e, VXMFace* added, const VXMFace* old);
// Grows the object's arrays by the counts and rebuilds the model's display lists; false
// when an allocation failed (the object unchanged) or the builder declined.
bool append_geometry(int16_t model, VXMObject* object, int32_t add_vertices, int32_t add_sts,
                     int32_t add_faces, FaceBuilder builder, Extension* e);

// The per-frame re-applications of the tables.
void cameras_apply(float f, int32_t width);
void tracked_apply(float f);
void stretched_apply(float f);
void widened_apply(float f);
void scaled_apply(float f);
void meshes_apply(float f);
void spread_apply(float f);

// True when JBX_WS_VXM_DIAG is set at all.
bool diag_on();

} // namespace jbx::ws
