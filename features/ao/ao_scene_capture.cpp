// The board scene capture for ambient occlusion: the walk over a model's rest hierarchy
// with its passes (floor, start platform, floor shift, snap), and the draw-time hooks that
// hand the engine the patched positions and the decorations' drops while the capture
// still matches the models.
#include "features/ao/ao_scene_capture.h"

#include "features/features.h"
#include "graphics/gx_front/gxmath.h"
#include "runtime/config/enhancements.h"
#include "runtime/gx_bridge/gxarray_registry.h"
#include "src/board/spaces/spaces.h"
#include "src/game/scene3d/ky_mtx.h"
#include "src/game/scene3d/model_data.h"
#include "src/game/scene3d/scene_state.h"

#include <cmath>
#include <cstring>

extern "C" {
jbx_ao_scene_state jbx_ao_scene;
}

namespace {

jbx_ao_scene_state& S = jbx_ao_scene;

constexpr int32_t kModelMax = 512;
constexpr uint32_t kNoCapture = 0x10;
constexpr int32_t kDepthMax = 64;

enum Pass { PASS_FLOOR = 0, PASS_SNAP = 1, PASS_START = 2, PASS_SHIFT = 3 };

bool finite(float v) {
    return std::isfinite(v);
}

bool named(const VXMObject* o, const char* const* names) {
    for (; *names; ++names)
        if (strcmp(o->name, *names) == 0)
            return true;
    return false;
}

bool begins(const char* s, const char* prefix) {
    return strncmp(s, prefix, strlen(prefix)) == 0;
}

const KY3DMODEL* model_at(int32_t m) {
    if (!Ky3DModel || m < 0 || m >= kModelMax)
        return nullptr;
    return &Ky3DModel[m];
}

// The mesh's positions and count; null without any.
const float* positions_of(const VXMObject* o, uint32_t* count) {
    *count = 0;
    const VXMBuffer* b = o->node.mesh.vertex;
    if (!b || b->num <= 0 || !b->data)
        return nullptr;
    *count = static_cast<uint32_t>(b->num);
    return static_cast<const float*>(b->data);
}

const VXMFace* faces_of(const VXMObject* o, int32_t* count) {
    *count = 0;
    const VXMBuffer* b = o->node.mesh.face;
    if (!b || b->num <= 0 || !b->data)
        return nullptr;
    *count = b->num;
    return static_cast<const VXMFace*>(b->data);
}

void local_matrix(const VXMTransform& t, Mtx34 out) {
    KyMtxRotXYZ(out, t.rot.x, t.rot.y, t.rot.z);
    KyMtxScaleApply(out, t.scale.x, t.scale.y, t.scale.z);
    KyMtxTransAdd(out, t.pos.x, t.pos.y, t.pos.z);
}

Vec3 apply(const Mtx34 m, const float* p) {
    const Vec3 v{p[0], p[1], p[2]};
    Vec3 out;
    PSMTXMultVec(m, &v, &out);
    return out;
}

// World up by `amount`, in the object's own space; false for a singular matrix.
bool local_up(const Mtx34 world, float amount, Vec3* out) {
    Mtx34 inv;
    if (!PSMTXInverse(world, inv))
        return false;
    const Vec3 up{0.0f, amount, 0.0f};
    PSMTXMultVecSR(inv, &up, out);
    return finite(out->x) && finite(out->y) && finite(out->z);
}

bool floor_triangle(const float* t) {
    for (int i = 0; i < 9; ++i)
        if (!finite(t[i]))
            return false;
    const float ax = t[3] - t[0], ay = t[4] - t[1], az = t[5] - t[2];
    const float bx = t[6] - t[0], by = t[7] - t[1], bz = t[8] - t[2];
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    return finite(ny) && ny * ny >= 1e-8f && nx * nx + nz * nz <= 0.04f * ny * ny;
}

const jbx_ao_scene_patch* patch_of(int16_t model, const VXMData* data, const VXMObject* o) {
    for (int32_t i = 0; i < S.patch_count; ++i) {
        const jbx_ao_scene_patch& p = S.patches[i];
        if (p.owner.model == model && p.owner.data == data && p.object == o)
            return &p;
    }
    return nullptr;
}

// Each triangle of the mesh's faces as three position indexes.
template <typename F> void each_triangle(const VXMObject* o, F f) {
    int32_t n = 0;
    const VXMFace* faces = faces_of(o, &n);
    for (int32_t i = 0; faces && i < n; ++i) {
        const VXMFace& face = faces[i];
        const VXMCorner* c = face.corner;
        switch (face.type & 7) {
        case VXM_FACE_TRI:
            f(c[0].vtx, c[1].vtx, c[2].vtx);
            break;
        case VXM_FACE_QUAD:
            f(c[0].vtx, c[2].vtx, c[3].vtx);
            f(c[0].vtx, c[3].vtx, c[1].vtx);
            break;
        case VXM_FACE_STRIP: {
            int32_t a = face.stripHead[0].vtx, b = face.stripHead[1].vtx, d = face.stripHead[2].vtx;
            f(a, b, d);
            const int32_t more = face.strip ? face.stripNum : 0;
            for (int32_t k = 0; k < more && k < 0x10000; ++k) {
                a = b;
                b = d;
                d = face.strip[k].vtx;
                f(a, b, d);
            }
            break;
        }
        default:
            break;
        }
    }
}

bool ground_test(float x, float y, float z, float* g1, float* g2) {
    if (S.floor_b_count > 0) {
        if (!jbx_ao_scene_ground_height(S.floor_b, S.floor_b_count, x, y, z, g1) ||
            !jbx_ao_scene_ground_height(S.floor_a, S.floor_a_count, x, y + S.floor_shift, z, g2))
            return false;
        return *g2 >= *g1 - 0.05f && *g2 <= *g1 + S.floor_shift + 0.05f;
    }
    if (!jbx_ao_scene_ground_height(S.floor_a, S.floor_a_count, x, y, z, g1))
        return false;
    *g2 = *g1;
    return true;
}

struct Walk {
    int16_t index;
    const KY3DMODEL* model;
    Pass pass;
};

// The next patch record, filled for the object with its own positions as the replacement
// to edit; it counts once committed. Null when the table is full.
jbx_ao_scene_patch* begin_patch(const Walk& w, const VXMObject* o, const float* own,
                                uint32_t count) {
    if (S.patch_count >= JBX_AO_SCENE_PATCH_MAX)
        return nullptr;
    jbx_ao_scene_patch& p = S.patches[S.patch_count];
    p.owner = {w.index, w.model->vxm};
    p.object = o;
    p.positions = own;
    p.count = count;
    p.pos = w.model->pos;
    p.rot = w.model->rot;
    p.scale = w.model->scale;
    memcpy(p.base, w.model->baseMtx, sizeof(Mtx34));
    memcpy(p.unpatched, own, count * 12);
    memcpy(p.replaced, own, count * 12);
    return &p;
}

// The GX array bridge takes an array's length from the registry.
void commit_patch(jbx_ao_scene_patch* p) {
    gxarray_registry_record(p->replaced, static_cast<int32_t>(p->count * 12));
    ++S.patch_count;
}

void move(float* p, const Vec3& d) {
    p[0] += d.x;
    p[1] += d.y;
    p[2] += d.z;
}

bool patchable(const VXMObject* o, const float** own, uint32_t* count) {
    *own = positions_of(o, count);
    return S.patch_count < JBX_AO_SCENE_PATCH_MAX && *own && *count >= 1 &&
           *count <= JBX_AO_SCENE_PATCH_VERTICES;
}

void collect_floor(const Walk& w, const VXMObject* o, const Mtx34 world) {
    uint32_t count = 0;
    const float* own = positions_of(o, &count);
    const jbx_ao_scene_patch* p = patch_of(w.index, w.model->vxm, o);
    const float* pos = p ? p->replaced : own;
    if (p)
        count = p->count;
    if (!pos)
        return;
    each_triangle(o, [&](int32_t a, int32_t b, int32_t c) {
        if (a < 0 || b < 0 || c < 0 || static_cast<uint32_t>(a) >= count ||
            static_cast<uint32_t>(b) >= count || static_cast<uint32_t>(c) >= count ||
            S.floor_a_count >= JBX_AO_SCENE_FLOOR_MAX)
            return;
        float t[9];
        const int32_t idx[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = apply(world, pos + idx[k] * 3);
            t[k * 3] = v.x, t[k * 3 + 1] = v.y, t[k * 3 + 2] = v.z;
        }
        if (floor_triangle(t))
            memcpy(S.floor_a[S.floor_a_count++], t, sizeof t);
    });
}

void capture_start(const VXMObject* o, const Mtx34 world) {
    uint32_t count = 0;
    int32_t faces = 0;
    const float* own = positions_of(o, &count);
    faces_of(o, &faces);
    if (!own || count < 3 || count > JBX_AO_SCENE_START_VERTICES || faces < 1)
        return;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 v = apply(world, own + i * 3);
        float g = 0;
        if (!finite(v.x) || !finite(v.y) || !finite(v.z) ||
            !jbx_ao_scene_ground_height(S.floor_a, S.floor_a_count, v.x, v.y, v.z, &g) ||
            !(v.y - g > 0.5f && v.y - g < 20.0f))
            return;
        const float c[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k)
            lo[k] = std::fmin(lo[k], c[k]), hi[k] = std::fmax(hi[k], c[k]);
    }
    if (hi[1] - lo[1] > 0.25f)
        return;
    float g = INFINITY, l = -INFINITY;
    int32_t under = 0;
    for (int32_t i = 0; i < S.floor_a_count; ++i) {
        const float* t = S.floor_a[i];
        const float x0 = std::fmin(t[0], std::fmin(t[3], t[6])), x1 = std::fmax(t[0], std::fmax(t[3], t[6]));
        const float z0 = std::fmin(t[2], std::fmin(t[5], t[8])), z1 = std::fmax(t[2], std::fmax(t[5], t[8]));
        if (x1 < lo[0] || x0 > hi[0] || z1 < lo[2] || z0 > hi[2])
            continue;
        ++under;
        g = std::fmin(g, std::fmin(t[1], std::fmin(t[4], t[7])));
        l = std::fmax(l, std::fmax(t[1], std::fmax(t[4], t[7])));
    }
    if (under == 0 || l - g > 0.05f)
        return;
    const float m = lo[1] - 0.5f - l;
    if (!(m > 0.0f && m < 20.0f))
        return;
    const int32_t id = tqMasuSearchFlag(-1, 0x8000);
    const tqMasuData* space = id >= 1 && id < tqMasuNumGet() ? tqMasuGet(id) : nullptr;
    if (!space || (space->flags & 1) || space->rot.x != 0.0f || space->rot.z != 0.0f ||
        !finite(space->pos.y) || !(space->pos.x >= lo[0] && space->pos.x <= hi[0]) ||
        !(space->pos.z >= lo[2] && space->pos.z <= hi[2]))
        return;
    const float v = space->pos.y - 0.25f - hi[1];
    if (!(v > 0.0f && v < 12.0f && m + v < 24.0f))
        return;
    S.start = o;
    S.start_positions = own;
    S.start_count = count;
    memcpy(S.start_copy, own, count * 12);
    S.start_shift = v;
    S.floor_shift = m + v;
    S.start_top = hi[1] + v;
}

void shift_object(const Walk& w, const VXMObject* o, const Mtx34 world) {
    const float* own = nullptr;
    uint32_t count = 0;
    Vec3 d;
    const float amount = o == S.start ? S.start_shift : S.floor_shift;
    jbx_ao_scene_patch* p = nullptr;
    if (!patchable(o, &own, &count) || !local_up(world, amount, &d) ||
        !(p = begin_patch(w, o, own, count))) {
        S.floor_shift = 0.0f;
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        move(p->replaced + i * 3, d);
    commit_patch(p);
}

void snap_object(const Walk& w, const VXMObject* o, const Mtx34 world, float reach) {
    const float* own = nullptr;
    uint32_t count = 0;
    Mtx34 inv;
    if (!patchable(o, &own, &count) || !PSMTXInverse(world, inv))
        return;
    jbx_ao_scene_patch* p = begin_patch(w, o, own, count);
    int32_t moved = 0;
    for (uint32_t i = 0; p && i < count; ++i) {
        const Vec3 v = apply(world, own + i * 3);
        float g1 = 0, g2 = 0;
        if (!finite(v.y) || !ground_test(v.x, v.y, v.z, &g1, &g2) || !(v.y - g1 > 0.5f) ||
            !(v.y - g1 < reach))
            continue;
        const Vec3 up{0.0f, g2 - 0.1f - v.y, 0.0f};
        Vec3 d;
        PSMTXMultVecSR(inv, &up, &d);
        move(p->replaced + i * 3, d);
        ++moved;
    }
    if (moved)
        commit_patch(p);
}

void raise_tiles(const Walk& w, const VXMObject* o, const Mtx34 world) {
    const float* own = nullptr;
    uint32_t count = 0;
    int32_t faces = 0;
    const VXMFace* face = faces_of(o, &faces);
    Mtx34 inv;
    if (!S.start || !patchable(o, &own, &count) || count % 4 != 0 ||
        faces != static_cast<int32_t>(count / 4) || !PSMTXInverse(world, inv))
        return;
    uint8_t used[JBX_AO_SCENE_PATCH_VERTICES] = {};
    for (int32_t i = 0; i < faces; ++i) {
        if ((face[i].type & 7) != VXM_FACE_QUAD)
            return;
        for (int k = 0; k < 4; ++k) {
            const int32_t v = face[i].corner[k].vtx;
            if (v < 0 || static_cast<uint32_t>(v) >= count || used[v]++)
                return;
        }
    }
    jbx_ao_scene_patch* p = begin_patch(w, o, own, count);
    if (!p)
        return;
    const float target = S.start_top + 0.5f;
    int32_t raised = 0;
    for (int32_t i = 0; i < faces; ++i) {
        float lo = INFINITY, hi = -INFINITY;
        bool ok = true;
        for (int k = 0; k < 4 && ok; ++k) {
            const Vec3 v = apply(world, own + face[i].corner[k].vtx * 3);
            float g1 = 0, g2 = 0;
            ok = finite(v.x) && finite(v.y) && finite(v.z) && ground_test(v.x, v.y, v.z, &g1, &g2) &&
                 v.y - g1 >= 0.5f && v.y - g1 <= 20.0f && target - g2 >= 0.5f &&
                 target - g2 <= 2.0f;
            lo = std::fmin(lo, v.y);
            hi = std::fmax(hi, v.y);
        }
        if (!ok || hi - lo > 0.05f || !(hi < target && target <= hi + 12.0f))
            continue;
        const Vec3 up{0.0f, target - hi, 0.0f};
        Vec3 d;
        PSMTXMultVecSR(inv, &up, &d);
        for (int k = 0; k < 4; ++k)
            move(p->replaced + face[i].corner[k].vtx * 3, d);
        ++raised;
    }
    if (raised)
        commit_patch(p);
}

// A decoration above the ground; its children stay with it.
void drop_candidate(const Walk& w, const VXMObject* o, const Mtx34 world) {
    uint32_t count = 0;
    const float* own = positions_of(o, &count);
    if (!own)
        return;
    Vec3 low{0, INFINITY, 0};
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 v = apply(world, own + i * 3);
        if (v.y < low.y)
            low = v;
    }
    float g1 = 0, g2 = 0;
    if (!finite(low.y) || !ground_test(low.x, low.y, low.z, &g1, &g2) ||
        !(low.y - g1 > 0.5f && low.y - g1 < 20.0f) || S.drop_count >= JBX_AO_SCENE_DROP_MAX)
        return;
    S.drops[S.drop_count++] = {{w.index, w.model->vxm}, o, g2 - low.y};
}

bool is_drop_name(const char* name) {
    return begins(name, "flower_") || begins(name, "clover") || begins(name, "jyarasi_") ||
           strcmp(name, "kanban") == 0;
}

// The pass's rule for one named mesh; false when its children are not to be walked.
bool visit(const Walk& w, const VXMObject* o, const Mtx34 world) {
    static const char* const kFloor[] = {"haikei10", "haikei11", "haikei17", nullptr};
    static const char* const kShifted[] = {"haikei1",  "haikei10", "haikei11", "haikei12",
                                           "haikei14", "haikei15", "haikei16", "haikei17",
                                           "haikei2",  "grid309",  nullptr};
    static const char* const kMainSnaps[] = {"obj34", "kirikabu", "obj37", nullptr};
    static const char* const kNotedSnaps[] = {"b01_m240", "r_ashi", "l_ashi", nullptr};
    const bool main = S.main.data && w.index == S.main.model;
    const bool noted = S.noted.data && w.index == S.noted.model;
    switch (w.pass) {
    case PASS_FLOOR:
        if (named(o, kFloor))
            collect_floor(w, o, world);
        return true;
    case PASS_START:
        if (main && !S.start && strcmp(o->name, "start") == 0)
            capture_start(o, world);
        return true;
    case PASS_SHIFT:
        if (main && (named(o, kShifted) || o == S.start))
            shift_object(w, o, world);
        return true;
    case PASS_SNAP:
        if ((main && named(o, kMainSnaps)) || (noted && named(o, kNotedSnaps)))
            snap_object(w, o, world, noted ? 32.0f : 20.0f);
        if (!main && !noted && strcmp(o->name, "b01_m001") == 0)
            raise_tiles(w, o, world);
        if (is_drop_name(o->name)) {
            drop_candidate(w, o, world);
            return false;
        }
        return true;
    }
    return true;
}

void walk_object(const Walk& w, const VXMObject* o, const Mtx34 parent, int32_t depth) {
    if (depth > kDepthMax || !o || o->type == VXM_OBJ_REPLICA || o->type == VXM_OBJ_CAMERA ||
        o->type == VXM_OBJ_LIGHT)
        return;
    Mtx34 local, world;
    local_matrix(o->node.base, local);
    PSMTXConcat(parent, local, world);
    if (o->type == VXM_OBJ_MESH && o->name && !visit(w, o, world))
        return;
    for (int32_t i = 0; o->node.child && i < o->node.childNum; ++i)
        walk_object(w, o->node.child[i], world, depth + 1);
}

void walk_model(int32_t index, Pass pass) {
    const KY3DMODEL* m = model_at(index);
    if (!m || !m->vxm || (m->attr & kNoCapture) || Ky3DVxmHasEnvelopes(m->vxm))
        return;
    Mtx34 identity, root;
    PSMTXIdentity(identity);
    Ky3DModelMtxBuild(m, identity, root);
    walk_object({static_cast<int16_t>(index), m, pass}, m->vxm->root, root, 0);
}

bool same_transform(const VXMObject* o) {
    return memcmp(&o->node.cur, &o->node.base, sizeof(VXMTransform)) == 0;
}

// The object and its ancestors at rest (at most 64 looked at).
bool unanimated(const VXMObject* o) {
    for (int32_t n = 0; o; o = o->node.parent)
        if (++n > kDepthMax || !same_transform(o))
            return false;
    return true;
}

bool same_placement(const KY3DMODEL* m, const jbx_ao_scene_patch& p) {
    return memcmp(&m->pos, &p.pos, sizeof(Vec3)) == 0 &&
           memcmp(&m->rot, &p.rot, sizeof(Vec3)) == 0 &&
           memcmp(&m->scale, &p.scale, sizeof(Vec3)) == 0;
}

void clear_capture() {
    S.main = {-1, nullptr};
    S.noted = {-1, nullptr};
    S.extra_count = 0;
    S.start = nullptr;
    S.start_positions = nullptr;
    S.start_count = 0;
    S.start_shift = S.floor_shift = S.start_top = 0.0f;
    S.floor_a_count = S.floor_b_count = 0;
    S.patch_count = 0;
    S.drop_count = 0;
}

} // namespace

extern "C" {

bool jbx_ao_scene_ground_height(const float (*set)[9], int32_t count, float x, float y, float z,
                                float* ground) {
    bool found = false;
    float best = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const float* t = set[i];
        if (!floor_triangle(t))
            continue;
        const float d = (t[5] - t[8]) * (t[0] - t[6]) + (t[6] - t[3]) * (t[2] - t[8]);
        if (d == 0.0f)
            continue;
        const float l0 = ((t[5] - t[8]) * (x - t[6]) + (t[6] - t[3]) * (z - t[8])) / d;
        const float l1 = ((t[8] - t[2]) * (x - t[6]) + (t[0] - t[6]) * (z - t[8])) / d;
        const float l2 = 1.0f - l0 - l1;
        if (l0 < -1e-5f || l1 < -1e-5f || l2 < -1e-5f || l0 + l1 > 1.00001f)
            continue;
        const float h = l0 * t[1] + l1 * t[4] + l2 * t[7];
        if (!finite(h) || h > y + 0.5f || y - h > 32.0f)
            continue;
        if (!found || h > best)
            best = h;
        found = true;
    }
    if (found)
        *ground = best;
    return found;
}

bool jbx_ao_scene_valid(void) {
    const KY3DMODEL* m = model_at(S.main.model);
    if (!m || !S.main.data || m->vxm != S.main.data || jbx_enh_ambient_occlusion() <= 0)
        return false;
    if (!S.start)
        return true;
    if (S.patch_count < 1 || !same_placement(m, S.patches[0]) ||
        memcmp(m->baseMtx, S.patches[0].base, sizeof(Mtx34)) != 0)
        return false;
    uint32_t count = 0;
    const float* pos = positions_of(S.start, &count);
    return pos == S.start_positions && count == S.start_count &&
           memcmp(pos, S.start_copy, count * 12) == 0 && unanimated(S.start);
}

void jbx_ao_scene_reset(void) {
    clear_capture();
}

void jbx_ao_scene_set_board(int32_t model) {
    clear_capture();
    const KY3DMODEL* m = model_at(model);
    if (!m)
        return;
    S.main = {static_cast<int16_t>(model), m->vxm};
    walk_model(model, PASS_FLOOR);
    walk_model(model, PASS_START);
    if (S.start) {
        walk_model(model, PASS_SHIFT);
        if (S.patch_count >= 1 && S.floor_shift != 0.0f) {
            memcpy(S.floor_b, S.floor_a, sizeof(float) * 9 * S.floor_a_count);
            S.floor_b_count = S.floor_a_count;
        } else {
            S.patch_count = 0;
            S.start = nullptr;
            S.start_positions = nullptr;
            S.start_count = 0;
            S.start_shift = S.floor_shift = S.start_top = 0.0f;
        }
        S.floor_a_count = 0;
        walk_model(model, PASS_FLOOR);
    }
    walk_model(model, PASS_SNAP);
}

void jbx_ao_scene_add_model(int32_t model) {
    const KY3DMODEL* m = model_at(model);
    if (m && S.extra_count < JBX_AO_SCENE_EXTRA_MAX && !(m->attr & kNoCapture))
        S.extra[S.extra_count++] = {static_cast<int16_t>(model), m->vxm};
    walk_model(model, PASS_SNAP);
}

void jbx_ao_scene_note_model(int32_t model) {
    const KY3DMODEL* m = model_at(model);
    if (S.noted.data || !m || !m->vxm || (m->attr & kNoCapture) || !m->vxm->root ||
        !m->vxm->root->name || strcmp(m->vxm->root->name, "b01_m240") != 0)
        return;
    S.noted = {static_cast<int16_t>(model), m->vxm};
    walk_model(model, PASS_SNAP);
}

const void* jbx_ao_scene_object_hook(const KY3DMODEL* model, const VXMObject* object) {
    if (!model || !object || (model->attr & kNoCapture) || !jbx_ao_scene_valid())
        return nullptr;
    uint32_t count = 0;
    const float* own = positions_of(object, &count);
    const int16_t index = static_cast<int16_t>(model - Ky3DModel);
    for (int32_t i = 0; i < S.patch_count; ++i) {
        const jbx_ao_scene_patch& p = S.patches[i];
        if (p.owner.model != index || p.owner.data != model->vxm || p.object != object ||
            p.positions != own || p.count != count)
            continue;
        if (!same_placement(model, p))
            return nullptr;
        if (memcmp(model->baseMtx, p.base, sizeof(Mtx34)) == 0 && unanimated(object) &&
            memcmp(own, p.unpatched, count * 12) == 0)
            return p.replaced;
        return nullptr;
    }
    return nullptr;
}

void jbx_ao_scene_object_offset(const KY3DMODEL* model, const VXMObject* object, float (*mtx)[4],
                                int32_t apply) {
    if (apply != 1 || !model || !object || !mtx || !jbx_ao_scene_valid())
        return;
    const int16_t index = static_cast<int16_t>(model - Ky3DModel);
    for (int32_t i = 0; i < S.drop_count; ++i) {
        const jbx_ao_scene_drop& d = S.drops[i];
        if (d.owner.model != index || d.owner.data != model->vxm || d.object != object)
            continue;
        for (int r = 0; r < 3; ++r)
            mtx[r][3] += d.offset * Ky3DCameraMtx[r][1];
        return;
    }
}

} // extern "C"
