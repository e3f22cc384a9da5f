// Map-space queries over the registered map objects: the wall push of a sphere and the
// floor height under a point, from the map attribute areas of each object's model.
#include "src/game/scene3d/map_query.h"

#include "src/game/objman.h"
#include "src/game/scene3d/scene_state.h"
#include "src/game/scene3d/vxm_data.h"

#include "runtime/gx_bridge/game_math.h"
#include "runtime/gx_bridge/mtx_forwarders.h"

#include <cmath>

extern "C" {
int32_t Ky3DMapObjNum;
OMOBJECT* Ky3DMapObj[KY3D_MAP_OBJ_MAX];
Mtx34 Ky3DMapMtx;
Mtx34 Ky3DMapMtxInv;
float Ky3DMapPushX, Ky3DMapPushZ;
KY3DMAPHIT Ky3DMapWallHit[KY3D_MAP_WALL_HIT_MAX];
int32_t Ky3DMapWallHitNum;
uint32_t Ky3DMapFloorTri[KY3D_MAP_FLOOR_TRI_MAX][3];
int32_t Ky3DMapFloorTriNum;
Vec3 Ky3DMapFloorNormal;
}

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kFloorNone = -100000.0f;

// The registered objects a query visits.
int32_t object_count() {
    int32_t n = Ky3DMapObjNum;
    return n < 0 ? 0 : n > KY3D_MAP_OBJ_MAX ? KY3D_MAP_OBJ_MAX : n;
}

// The map data of an object: its first model's VXM data with a vertex buffer, or null
// for an object without a live model of VXM data.
struct MapData {
    const VXMData* vxm;
    const Vec3* vtx;
    int32_t vtxNum;
};

bool map_data(const OMOBJECT* o, MapData* out) {
    if (!o || o->mdlcnt == 0 || !o->model || !Ky3DModel)
        return false;
    int16_t id = o->model[0];
    if (id < 0 || id >= KY3D_MODEL_MAX)
        return false;
    const KY3DMODEL& m = Ky3DModel[id];
    if (!m.vxm || (m.attr & (KY3D_ATTR_HOOKFUNC | KY3D_ATTR_CAMERA_MODEL)))
        return false;
    const VXMData* d = m.vxm;
    if (!d->mapAttr || d->mapAttrNum <= 0 || !d->vertex || d->vertexNum <= 0 ||
        !d->vertex[0].data || d->vertex[0].num <= 0)
        return false;
    *out = {d, static_cast<const Vec3*>(d->vertex[0].data), d->vertex[0].num};
    return true;
}

Vec3 sub(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec_fwd_sub(&a, &b, &r);
    return r;
}

Vec3 add(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec_fwd_add(&a, &b, &r);
    return r;
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    Vec3 r;
    vec_fwd_cross(&a, &b, &r);
    return r;
}

float dot(const Vec3& a, const Vec3& b) {
    return vec_fwd_dot(&a, &b);
}

Vec3 scaled(const Vec3& a, float s) {
    Vec3 r;
    vec_fwd_scale(&a, &r, s);
    return r;
}

// The vector at unit length; false (left as it is) when it has none.
bool normalise(Vec3* v) {
    float len = std::sqrt(dot(*v, *v));
    if (!(len > 0.0f))
        return false;
    *v = scaled(*v, 1.0f / len);
    return true;
}

Vec3 point_by(const Mtx34 m, const Vec3& p) {
    Vec3 r;
    mtx_fwd_mult_point(m, &p, &r);
    return r;
}

// The nearest point of the triangle (0, e1, e2) to p; false for a flat triangle, whose
// determinant has no reciprocal.
bool closest(const Vec3& e1, const Vec3& e2, const Vec3& n, const Vec3& p, Vec3* out) {
    float det = dot(e1, cross(e2, n));
    if (det == 0.0f || !std::isfinite(det))
        return false;
    float inv = 1.0f / det;
    float s = dot(p, cross(e2, n)) * inv;
    float t = dot(e1, cross(p, n)) * inv;
    auto along = [&](const Vec3& from, const Vec3& edge, const Vec3& q) {
        float k = dot(edge, q) / dot(edge, edge);
        if (k <= 0.0f)
            return from;
        if (k >= 1.0f)
            return add(from, edge);
        return add(from, scaled(edge, k));
    };
    Vec3 zero = {0.0f, 0.0f, 0.0f};
    if (s > 0.0f && t > 0.0f && s + t > 1.0f)
        *out = along(e1, sub(e2, e1), sub(p, e1));
    else if (s >= 0.0f && t >= 0.0f)
        *out = add(scaled(e1, s), scaled(e2, t));
    else if (t >= 0.0f)
        *out = along(zero, e2, p);
    else
        *out = along(zero, e1, p);
    return true;
}

float distance(const Vec3& a, const Vec3& b) {
    return PSVECDistance(&a, &b);
}

// One polygon record of an area's stream: its indices, checked against the stream and
// the vertex buffer.
struct Record {
    uint32_t header;
    int32_t count; // the header's low byte
    const uint16_t* index;
};

bool indices_ok(const Record& r, int32_t used, int32_t vtxNum) {
    for (int32_t i = 0; i < used; ++i)
        if (r.index[i] >= vtxNum)
            return false;
    return true;
}

void contact(const Vec3& k, const Vec3& normal) {
    if (Ky3DMapWallHitNum >= KY3D_MAP_WALL_HIT_MAX || Ky3DMapWallHitNum < 0)
        return;
    Ky3DMapWallHit[Ky3DMapWallHitNum++] = {k, normal};
}

Vec3 push_local(const Mtx34 invT) {
    Vec3 push = {Ky3DMapPushX, 0.0f, Ky3DMapPushZ};
    return point_by(invT, push);
}

void area_walls(const VXMMapAttr& a, const MapData& md, const Vec3& P, const Vec3& W, float r) {
    Mtx34 invT;
    if (!mtx_fwd_inverse_transpose(Ky3DMapMtx, invT))
        return;
    Vec3 L = push_local(invT);
    const Vec3* v = md.vtx;
    for (int32_t k = 0; k < a.len;) {
        Record rec = {a.words[k], a.words[k] & 0xFF, a.words + k + 1};
        int32_t next = k + rec.count + 1;
        k = next;
        if (!(rec.header & 0x8000))
            continue;
        // Fewer than three indices make no plane; a record past the stream is not read.
        if (next > a.len)
            break;
        bool quad = rec.count == 4;
        if (rec.count < 3 || !indices_ok(rec, quad ? 4 : 3, md.vtxNum))
            continue;
        const Vec3& V0 = v[rec.index[0]];
        const Vec3& V1 = v[rec.index[1]];
        const Vec3& V2 = v[rec.index[2]];
        const Vec3& V3 = quad ? v[rec.index[3]] : V1;
        Vec3 Q = {P.x + L.x, P.y, P.z + L.z};
        Vec3 N = cross(sub(quad ? V3 : V1, V0), sub(V2, V0));
        Vec3 M3 = cross(sub(V1, V0), sub(V2, V0));
        if (!normalise(&N) || !normalise(&M3))
            continue;
        float d = dot(N, sub(V0, Q));
        if (std::fabs(d) > r)
            continue;
        Vec3 K;
        bool hit = quad ? Ky3DMapQuadHit(&V0, &V1, &V2, &V3, &Q, r, &K)
                        : Ky3DMapTriHit(&V0, &V1, &V2, &Q, r, &K);
        if (!hit)
            continue;
        Vec3 Qw = {W.x + Ky3DMapPushX, W.y, W.z + Ky3DMapPushZ};
        K = point_by(Ky3DMapMtx, K);
        contact(K, M3);
        float hx = K.x - Qw.x, hz = K.z - Qw.z;
        float h = std::sqrt(hx * hx + hz * hz);
        float p = r - h;
        if (d >= 0.0f) {
            Vec3 origin = {0.0f, 0.0f, 0.0f};
            Vec3 O = point_by(Ky3DMapMtxInv, origin);
            if (dot(M3, sub(V1, O)) >= 0.0f)
                continue;
            if (rec.count == 3) {
                Vec3 D = sub(O, Qw);
                normalise(&D);
                Vec3 A = sub(V0, Qw), B = sub(V1, Qw), E = sub(V2, Qw);
                float s1 = dot(cross(A, B), D), s2 = dot(cross(B, E), D),
                      s3 = dot(cross(E, A), D);
                if ((s1 <= 0.0f && s2 <= 0.0f && s3 <= 0.0f) ||
                    (s1 > 0.0f && s2 >= 0.0f && s3 >= 0.0f))
                    p = h + r;
            }
        }
        if (p > 0.0f) {
            float ux = h > 0.0f ? hx / h : hx, uz = h > 0.0f ? hz / h : hz;
            Ky3DMapPushX -= ux * p;
            Ky3DMapPushZ -= uz * p;
            L = push_local(invT);
        }
    }
}

float cr(const Vec3& u, const Vec3& w) {
    return u.z * w.x - u.x * w.z;
}

// Whether the triangle contains P in x-z (edges included).
bool contains(const Vec3& V0, const Vec3& V1, const Vec3& V2, const Vec3& P) {
    Vec3 A = sub(V0, P), B = sub(V1, P), E = sub(V2, P);
    float a = cr(A, B), b = cr(B, E), c = cr(E, A);
    return (a >= 0.0f && b >= 0.0f && c >= 0.0f) || (a < 0.0f && b <= 0.0f && c <= 0.0f);
}

bool in_box(const Vec3* v, const uint16_t* index, int32_t n, const Vec3& P) {
    float x0 = v[index[0]].x, x1 = x0, z0 = v[index[0]].z, z1 = z0;
    for (int32_t i = 1; i < n; ++i) {
        const Vec3& q = v[index[i]];
        x0 = std::fmin(x0, q.x), x1 = std::fmax(x1, q.x);
        z0 = std::fmin(z0, q.z), z1 = std::fmax(z1, q.z);
    }
    return P.x >= x0 && P.x <= x1 && P.z >= z0 && P.z <= z1;
}

float world_y(float x, float y, float z) {
    Vec3 q = {x, y, z};
    return point_by(Ky3DMapMtx, q).y;
}

// The walk of one area's floors: the model-space height of the nearest floor below the
// limit, when one is found.
bool area_floor(const VXMMapAttr& a, const MapData& md, const Vec3& P, float limit, float* hy) {
    float nearest = 100000.0f;
    bool found = false;
    const Vec3* v = md.vtx;
    for (int32_t k = 0; k < a.len;) {
        Record rec = {a.words[k], a.words[k] & 0xFF, a.words + k + 1};
        bool polygon = (rec.header & 0x8000) || (rec.count >= 1 && rec.count <= 4);
        int32_t next = k + (polygon ? rec.count + 1 : 1);
        k = next;
        if ((rec.header & 0x8000) || rec.count < 3 || rec.count > 4)
            continue;
        if (next > a.len)
            break;
        bool quad = rec.count == 4;
        if (!indices_ok(rec, rec.count, md.vtxNum) || !in_box(v, rec.index, rec.count, P))
            continue;
        const uint16_t* ix = rec.index;
        const Vec3& V0 = v[ix[0]];
        Vec3 N = cross(sub(v[ix[1]], V0), sub(v[ix[2]], V0));
        float mag = std::sqrt(dot(N, N));
        if (!(mag > 0.0f) || N.y / mag == 0.0f)
            continue;
        uint32_t ia, ib;
        if (!quad && contains(V0, v[ix[1]], v[ix[2]], P))
            ia = ix[1], ib = ix[2];
        else if (quad && contains(V0, v[ix[3]], v[ix[2]], P))
            ia = ix[3], ib = ix[2];
        else if (quad && contains(V0, v[ix[1]], v[ix[3]], P))
            ia = ix[1], ib = ix[3];
        else
            continue;
        Vec3 FN = cross(sub(v[ia], V0), sub(v[ib], V0));
        // A used triangle without a vertical part has no height.
        if (!normalise(&FN) || FN.y == 0.0f)
            continue;
        if (Ky3DMapFloorTriNum >= 0 && Ky3DMapFloorTriNum < KY3D_MAP_FLOOR_TRI_MAX) {
            uint32_t* t = Ky3DMapFloorTri[Ky3DMapFloorTriNum++];
            t[0] = ix[0], t[1] = ia, t[2] = ib;
        }
        Ky3DMapFloorNormal = FN;
        float h = ((V0.z - P.z) * FN.z + (V0.x - P.x) * FN.x + V0.y * FN.y) / FN.y;
        float Hy = world_y(P.x, h, P.z);
        if (Hy < limit && std::fabs(limit - Hy) < nearest) {
            nearest = std::fabs(limit - Hy);
            found = true;
            *hy = h;
        }
    }
    return found;
}
} // namespace

extern "C" {
void Ky3DMapObjToLocal(Mtx34 fwd, Mtx34 inv, Vec3* point, const OMOBJECT* o) {
    mtx_fwd_translation(fwd, o->trans[0], o->trans[1], o->trans[2]);
    static const char kAxis[3] = {'z', 'y', 'x'};
    for (int32_t i = 0; i < 3; ++i) {
        float angle = o->rot[2 - i];
        if (angle == 0.0f)
            continue;
        Mtx34 rot;
        mtx_fwd_rotation_axis_letter(rot, kAxis[i], angle * kDegToRad);
        mtx_fwd_concat(fwd, rot, fwd);
    }
    if (!mtx_fwd_inverse(fwd, inv))
        mtx_fwd_identity(inv);
    *point = point_by(inv, *point);
}

void Ky3DMapTriClosest(const Vec3* e1, const Vec3* e2, const Vec3* n, const Vec3* p,
                       Vec3* out) {
    if (!closest(*e1, *e2, *n, *p, out))
        vec_set(out, 0.0f, 0.0f, 0.0f);
}

bool Ky3DMapTriHit(const Vec3* v0, const Vec3* v1, const Vec3* v2, const Vec3* q, float r,
                   Vec3* k) {
    Vec3 e1 = sub(*v1, *v0), e2 = sub(*v2, *v0);
    Vec3 c;
    if (!closest(e1, e2, cross(e1, e2), sub(*q, *v0), &c))
        return false;
    *k = add(*v0, c);
    return distance(*k, *q) <= r;
}

bool Ky3DMapQuadHit(const Vec3* v0, const Vec3* v1, const Vec3* v2, const Vec3* v3,
                    const Vec3* q, float r, Vec3* k) {
    Vec3 ea = sub(*v2, *v0), eb = sub(*v3, *v0), ec = sub(*v1, *v0);
    Vec3 n = cross(ea, eb), p = sub(*q, *v0);
    Vec3 c1, c2;
    if (!closest(ea, eb, n, p, &c1) || !closest(eb, ec, n, p, &c2))
        return false;
    Vec3 k1 = add(*v0, c1), k2 = add(*v0, c2);
    float d1 = distance(k1, *q), d2 = distance(k2, *q);
    *k = d1 < d2 ? k1 : k2;
    return (d1 < d2 ? d1 : d2) <= r;
}

void Ky3DMapPushAdd(float dx, float dz, float length) {
    Vec3 d = {dx, 0.0f, dz};
    normalise(&d);
    Ky3DMapPushX += d.x * length;
    Ky3DMapPushZ += d.z * length;
}

void Ky3DMapWallPush(float r, float x, float y, float z) {
    Vec3 W = {x, y, z};
    for (int32_t i = 0; i < object_count(); ++i) {
        MapData md;
        if (!map_data(Ky3DMapObj[i], &md))
            continue;
        Vec3 P = W;
        Ky3DMapObjToLocal(Ky3DMapMtx, Ky3DMapMtxInv, &P, Ky3DMapObj[i]);
        Ky3DMapFloorTriNum = 0;
        Ky3DMapWallHitNum = 0;
        for (int32_t j = 0; j < md.vxm->mapAttrNum; ++j) {
            const VXMMapAttr& a = md.vxm->mapAttr[j];
            const float* b = a.bounds;
            if (a.words && b[0] <= P.x + r && b[2] > P.x - r && b[1] <= P.z + r &&
                b[3] > P.z - r)
                area_walls(a, md, P, W, r);
        }
    }
}

float Ky3DMapFloorHeight(float x, float y, float z, float step, float normal[3]) {
    Ky3DMapFloorTriNum = 0;
    float best = kFloorNone, limit = y + step;
    for (int32_t i = 0; i < object_count(); ++i) {
        MapData md;
        if (!map_data(Ky3DMapObj[i], &md))
            continue;
        Vec3 P = {x, y, z};
        Ky3DMapObjToLocal(Ky3DMapMtx, Ky3DMapMtxInv, &P, Ky3DMapObj[i]);
        for (int32_t j = 0; j < md.vxm->mapAttrNum; ++j) {
            const VXMMapAttr& a = md.vxm->mapAttr[j];
            const float* b = a.bounds;
            float hy;
            if (!a.words || a.len == 0 || P.x < b[0] || P.x > b[2] || P.z < b[1] || P.z > b[3] ||
                !area_floor(a, md, P, limit, &hy))
                continue;
            float Hc = world_y(P.x, hy, P.z);
            if (Hc <= limit && std::fabs(y - Hc) <= std::fabs(y - best)) {
                Mtx34 invT;
                if (normal && mtx_fwd_inverse_transpose(Ky3DMapMtx, invT)) {
                    Vec3 n = point_by(invT, Ky3DMapFloorNormal);
                    normal[0] = n.x, normal[1] = n.y, normal[2] = n.z;
                }
                best = Hc;
            }
        }
    }
    if (best == kFloorNone) {
        if (normal)
            normal[0] = 0.0f, normal[1] = 1.0f;
        return y;
    }
    return best;
}
}
