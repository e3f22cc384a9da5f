// The fan extender: a circular picture of 16 chords gets a skirt quad per chord out to a
// copy of its rim, and the copy grows with f in the x-y plane.
#include "features/widescreen/ws_internal.h"

namespace jbx::ws {
namespace {
constexpr int32_t kChords = 16;

float r2(const float* v, int32_t i) {
    return v[3 * i] * v[3 * i] + v[3 * i + 1] * v[3 * i + 1];
}

// The position of the face's centre corner (smallest x^2 + y^2, earlier on ties).
int centre_corner(const float* v, const VXMFace& f) {
    int a = 0;
    for (int k = 1; k < 3; ++k)
        if (r2(v, f.corner[k].vtx) < r2(v, f.corner[a].vtx))
            a = k;
    return a;
}

int32_t rim_slot(const Extension* e, int16_t vtx) {
    for (int32_t j = 0; j < e->points; ++j)
        if (e->point_vertex[j] == vtx)
            return j;
    return -1;
}

bool fan_faces(Extension* e, VXMFace* added, const VXMFace* old) {
    const float* v = vertices(e->object);
    for (int32_t i = 0; i < kChords; ++i) {
        const VXMFace& f = old[i];
        const int a = centre_corner(v, f);
        const VXMCorner& b = f.corner[(a + 1) % 3];
        const VXMCorner& d = f.corner[(a + 2) % 3];
        const int32_t bj = rim_slot(e, b.vtx), dj = rim_slot(e, d.vtx);
        if (bj < 0 || dj < 0)
            return false;
        VXMFace& q = added[i];
        quad_from(&q, f);
        q.corner[0] = {static_cast<int16_t>(e->first_vertex + dj), d.nrm, -1, d.st};
        q.corner[1] = {d.vtx, d.nrm, -1, d.st};
        q.corner[2] = {static_cast<int16_t>(e->first_vertex + bj), b.nrm, -1, b.st};
        q.corner[3] = {b.vtx, b.nrm, -1, b.st};
    }
    return true;
}

// The 16 rim vertices of a fan, or the refusal reason.
const char* measure(const VXMObject* o, int16_t rim[kChords]) {
    if (o->node.mesh.face->num != kChords)
        return "fan is not exactly 16 chords";
    const float* v = vertices(o);
    float most = 0;
    for (int32_t i = 0; i < vertex_count(o); ++i)
        most = r2(v, i) > most ? r2(v, i) : most;
    const float limit = most / 4;
    const VXMFace* f = faces(o);
    int32_t n = 0;
    for (int32_t i = 0; i < kChords; ++i) {
        if ((f[i].type & 7) != VXM_FACE_TRI)
            return "non-TRI fan face";
        for (int k = 0; k < 3; ++k)
            if (!corner_ok(o, f[i].corner[k], true))
                return "face without a fan-centre corner";
        const int a = centre_corner(v, f[i]);
        if (r2(v, f[i].corner[a].vtx) > limit)
            return "face without a fan-centre corner";
        for (int k = 1; k < 3; ++k) {
            const int16_t vtx = f[i].corner[(a + k) % 3].vtx;
            bool listed = false;
            for (int32_t j = 0; j < n; ++j)
                listed = listed || rim[j] == vtx;
            if (listed)
                continue;
            if (n == kChords)
                return "more than 16 rim vertices";
            rim[n++] = vtx;
        }
    }
    return n == kChords ? nullptr : "rim vertex count != 16";
}
} // namespace

void layout_fan(Extension* e, float f) {
    for (int32_t i = 0; i < e->points; ++i) {
        float* p = added_vertex(e, i);
        p[0] = e->point_x[i] * f;
        p[1] = e->point_y[i] * f;
        p[2] = e->point_z[i];
    }
    restore_box(e);
    float* mn = e->object->node.mesh.bboxMin;
    float* mx = e->object->node.mesh.bboxMax;
    mn[0] *= f, mn[1] *= f, mx[0] *= f, mx[1] *= f;
}

} // namespace jbx::ws

using namespace jbx::ws;

extern "C" void jbx_ws_fan_extend(int16_t model, const char* name) {
    bool again = false;
    VXMObject* o = extension_candidate(model, name, &again);
    if (!o)
        return;
    int16_t rim[kChords];
    if (const char* why = measure(o, rim)) {
        jbx_ws_refuse(name, why);
        return;
    }
    Extension* e = extension_take(model, o, kFan);
    if (!e)
        return;
    const float* v = vertices(o);
    e->points = kChords;
    for (int32_t j = 0; j < kChords; ++j) {
        e->point_vertex[j] = rim[j];
        e->point_x[j] = v[3 * rim[j]];
        e->point_y[j] = v[3 * rim[j] + 1];
        e->point_z[j] = v[3 * rim[j] + 2];
    }
    if (!append_geometry(model, o, kChords, 0, kChords, fan_faces, e)) {
        extension_free(e);
        return;
    }
    extension_relayout_now(e);
}
