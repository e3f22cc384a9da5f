// Envelope skinning over the matrix palette: the bind pose at load, the objects' world
// matrices each frame, and vertices and normals that follow one, two or many matrices.
#include "src/game/scene3d/deform.h"
#include "src/game/scene3d/display_list.h"
#include "src/game/scene3d/motion_internal.h"
#include "src/game/scene3d/vxm_load.h"

#include "runtime/gx_bridge/mtx_forwarders.h"
#include "src/null/sdk_stubs.h"

#include <cmath>
#include <cstring>

namespace {
constexpr float kDegToRad = static_cast<float>(3.14159265358979323846 / 180.0);

// Parent-first walk of the hierarchy without recursion: the object indices waiting and
// the palette slot of their parent (-1: identity).
struct WalkEntry {
    int32_t object;
    int32_t parent;
};
constexpr int32_t kWalkMax = 1 << 16;
WalkEntry s_walk[kWalkMax];

// T(pos) x Rz x Ry x Rx (each only when its angle is not 0).
void pose_matrix(const VXMTransform& x, Mtx34 out) {
    mtx_fwd_translation(out, x.pos.x, x.pos.y, x.pos.z);
    Mtx34 r;
    if (x.rot.z != 0.0f) {
        mtx_fwd_rotation_axis_letter(r, 'z', x.rot.z * kDegToRad);
        mtx_fwd_concat(out, r, out);
    }
    if (x.rot.y != 0.0f) {
        mtx_fwd_rotation_axis_letter(r, 'y', x.rot.y * kDegToRad);
        mtx_fwd_concat(out, r, out);
    }
    if (x.rot.x != 0.0f) {
        mtx_fwd_rotation_axis_letter(r, 'x', x.rot.x * kDegToRad);
        mtx_fwd_concat(out, r, out);
    }
}

const VXMSkeleton* skeleton_of(const VXMData* d, const VXMObject& o) {
    for (int32_t s = 0; d->skeleton && s < d->skeletonNum; ++s)
        if (VXMNameCompare(d->skeleton[s].name, o.name) == 0)
            return &d->skeleton[s];
    return nullptr;
}

// Writes palette slot b + i of every node reachable from the root, parents first.
// bind: the base transform with skeleton records; else the current transform and the
// node callbacks.
void world_walk(VXMData* d, VXMObject* objects, VXMObject* root, const Mtx34 parent, bool bind) {
    VXMMatrixPalette* p = d ? d->matrix : nullptr;
    if (!p || !p->mtx || !root || !objects)
        return;
    Mtx34* pal = p->mtx;
    int32_t b = p->base;
    int32_t n = d->objectNum;
    int32_t top = 0;
    s_walk[top++] = {int32_t(root - objects), -1};
    while (top > 0) {
        WalkEntry e = s_walk[--top];
        if (e.object < 0 || e.object >= n)
            continue;
        VXMObject& o = objects[e.object];
        if (!Ky3DObjIsNode(&o))
            continue;
        const float(*par)[4] = e.parent < 0 ? parent : pal[b + e.parent];
        Mtx34& out = pal[b + e.object];
        const VXMConstData* cd = Ky3DConstData(&o);
        if (!bind && cd && cd->nodeCallback) {
            Mtx34 in;
            mtx_fwd_copy(par, in);
            cd->nodeCallback(&o, &o.node.cur, in, out);
        } else {
            VXMTransform x = o.node.cur;
            if (bind) {
                x = o.node.base;
                if (const VXMSkeleton* s = skeleton_of(d, o))
                    x = s->xform;
            }
            Mtx34 local;
            pose_matrix(x, local);
            if (bind) {
                if (x.scale.x != 1.0f || x.scale.y != 1.0f || x.scale.z != 1.0f) {
                    Mtx34 s;
                    mtx_fwd_scale(s, x.scale.x, x.scale.y, x.scale.z);
                    mtx_fwd_concat(local, s, local);
                }
            } else {
                const float sc[3] = {x.scale.x, x.scale.y, x.scale.z};
                for (int c = 0; c < 3; ++c)
                    if (sc[c] != 1.0f)
                        for (int r = 0; r < 3; ++r)
                            local[r][c] *= sc[c];
            }
            mtx_fwd_concat(par, local, out);
        }
        // Children pushed last-first so that they are written in child order.
        for (int32_t c = o.node.childNum - 1; c >= 0 && o.node.child; --c) {
            VXMObject* ch = o.node.child[c];
            if (ch && top < kWalkMax)
                s_walk[top++] = {int32_t(ch - objects), e.object};
        }
    }
}

bool unit_scale(const Vec3& s) {
    return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

// The normal matrix of a skinning matrix, its scale taken out first.
void normal_matrix(const Mtx34 k, Mtx34 out) {
    Vec3 s;
    KyMtxScaleGet(k, &s);
    if (unit_scale(s)) {
        mtx_fwd_inverse_transpose(k, out);
        return;
    }
    Mtx34 sk, inv;
    mtx_fwd_scale(inv, 1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    mtx_fwd_concat(inv, k, sk);
    mtx_fwd_inverse_transpose(sk, out);
}

// One matrix over a span: one point, a short array, or a reordered array.
void points(const Mtx34 m, const Vec3* src, Vec3* dst, uint32_t n) {
    if (n == 1) {
        mtx_fwd_mult_point(m, src, dst);
    } else if (n <= 6) {
        mtx_fwd_mult_point_array(m, src, dst, n);
    } else {
        Mtx43 ro;
        mtx_fwd_reorder(m, ro);
        PSMTXROMultVecArray(ro, src, dst, n);
    }
}

void dirs(const Mtx34 m, const Vec3* src, Vec3* dst, uint32_t n) {
    if (n == 1)
        mtx_fwd_mult_dir(m, src, dst);
    else
        mtx_fwd_mult_dir_array(m, src, dst, n);
}

struct Skin {
    Mtx34* pal;
    int32_t b, s, m;
    const Vec3* srcP;
    const Vec3* srcN;
    Vec3* dstP;
    Vec3* dstN;
};

// K = inverse world of the mesh x world of j x bind of (mesh, j).
void skin_matrix(const Skin& k, uint32_t j, Mtx34 out) {
    mtx_fwd_concat(k.pal[k.m], k.pal[k.b + int32_t(j)], out);
    mtx_fwd_concat(out, k.pal[k.b + k.s * (k.m + 1) + int32_t(j)], out);
}

void span(const Skin& k, const Mtx34 K, const Mtx34 N, uint32_t pf, uint32_t pn, uint32_t nf,
          uint32_t nn) {
    if (pn)
        points(K, k.srcP + pf, k.dstP + pf, pn);
    if (nn)
        dirs(N, k.srcN + nf, k.dstN + nf, nn);
}

void skin_env(const Skin& k, const VXMCenv& e) {
    for (uint32_t i = 0; e.single && i < e.singleNum; ++i) {
        const VXMCenvSingle& r = e.single[i];
        Mtx34 K, N;
        skin_matrix(k, r.mtx, K);
        mtx_fwd_identity(N);
        normal_matrix(K, N);
        // A single point carries at most one normal, and only when it has one.
        uint32_t nn = r.posNum == 1 ? (r.nrmNum > 0 ? 1u : 0u) : r.nrmNum;
        span(k, K, N, r.posFirst, r.posNum, r.nrmFirst, nn);
    }
    for (uint32_t i = 0; e.dual && i < e.dualNum; ++i) {
        const VXMCenvDual& r = e.dual[i];
        Mtx34 KA, KB;
        skin_matrix(k, r.mtxA, KA);
        skin_matrix(k, r.mtxB, KB);
        for (uint32_t w = 0; r.weight && w < r.weightNum; ++w) {
            const VXMCenvDualWeight& dw = r.weight[w];
            Mtx34 K, N;
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < 4; ++c)
                    K[row][c] = dw.weight * KA[row][c] + (1.0f - dw.weight) * KB[row][c];
            mtx_fwd_identity(N);
            normal_matrix(K, N);
            span(k, K, N, dw.posFirst, dw.posNum, dw.nrmFirst, dw.nrmNum);
        }
    }
    for (uint32_t i = 0; e.multi && i < e.multiNum; ++i) {
        const VXMCenvMulti& r = e.multi[i];
        const Vec3& sp = k.srcP[r.pos];
        const Vec3& sn = k.srcN[r.nrm];
        Vec3 dp = {0, 0, 0}, dn = {0, 0, 0};
        for (uint32_t w = 0; r.weight && w < r.weightNum; ++w) {
            Mtx34 K, N;
            skin_matrix(k, r.weight[w].mtx, K);
            mtx_fwd_identity(N);
            mtx_fwd_inverse_transpose(K, N);
            Vec3 p, q;
            mtx_fwd_mult_point(K, &sp, &p);
            mtx_fwd_mult_dir(N, &sn, &q);
            float wt = r.weight[w].weight;
            dp.x += (p.x - sp.x) * wt;
            dp.y += (p.y - sp.y) * wt;
            dp.z += (p.z - sp.z) * wt;
            dn.x += (q.x - sn.x) * wt;
            dn.y += (q.y - sn.y) * wt;
            dn.z += (q.z - sn.z) * wt;
        }
        k.dstP[r.pos] = {sp.x + dp.x, sp.y + dp.y, sp.z + dp.z};
        k.dstN[r.nrm] = {sn.x + dn.x, sn.y + dn.y, sn.z + dn.z};
    }
    if (e.copyNum && k.srcP != k.dstP)
        memmove(k.dstP + e.copyFirst, k.srcP + e.copyFirst, size_t(e.copyNum) * sizeof(Vec3));
}
} // namespace

extern "C" {
void KyMtxScaleGet(const Mtx34 M, Vec3* out) {
    Vec3 c0 = {M[0][0], M[1][0], M[2][0]};
    Vec3 c1 = {M[0][1], M[1][1], M[2][1]};
    Vec3 c2 = {M[0][2], M[1][2], M[2][2]};
    auto dot = [](const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    auto len = [&](const Vec3& a) { return std::sqrt(dot(a, a)); };
    auto sub_proj = [&](const Vec3& v, const Vec3& u) {
        float d = dot(u, v);
        return Vec3{v.x - u.x * d, v.y - u.y * d, v.z - u.z * d};
    };
    auto unit = [](const Vec3& v, float l) {
        return l == 0.0f ? v : Vec3{v.x / l, v.y / l, v.z / l};
    };
    float sx = len(c0);
    if (sx == 0.0f) {
        *out = {1.0f, 1.0f, 1.0f};
        return;
    }
    Vec3 u0 = unit(c0, sx);
    Vec3 c1p = sub_proj(c1, u0);
    float sy = len(c1p);
    Vec3 u1 = unit(c1p, sy);
    Vec3 c2p = sub_proj(sub_proj(c2, u1), u0);
    float sz = len(c2p);
    Vec3 u2 = unit(c2p, sz);
    Vec3 cr = {u1.y * u2.z - u1.z * u2.y, u1.z * u2.x - u1.x * u2.z, u1.x * u2.y - u1.y * u2.x};
    if (dot(u0, cr) < 0.0f)
        *out = {-sx, -sy, -sz};
    else
        *out = {sx, sy, sz};
}

void KyMtxAdd(const Mtx34 a, const Mtx34 b, Mtx34 out) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = a[r][c] + b[r][c];
}

void Ky3DEnvelopeBindWorld(VXMData* d, VXMObject* object, const Mtx34 parent) {
    if (d)
        world_walk(d, d->object, object, parent, true);
}

void Ky3DEnvelopeWorld(VXMData* d, VXMObject* object, const Mtx34 parent) {
    if (d)
        world_walk(d, d->object, object, parent, false);
}

void Ky3DEnvelopeBindInit(VXMData* d) {
    if (!d || d->cenvNum == 0 || !d->object || !d->matrix || !d->matrix->mtx)
        return;
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (!Ky3DObjIsNode(&o) || (o.type == VXM_OBJ_MESH && !o.node.mesh.baseVtx))
            continue;
        if (const VXMSkeleton* s = skeleton_of(d, o))
            o.node.base = s->xform;
        o.node.cur = o.node.base;
    }
    Mtx34 ident;
    mtx_fwd_identity(ident);
    Ky3DEnvelopeBindWorld(d, d->root, ident);
    Mtx34* pal = d->matrix->mtx;
    int32_t b = d->matrix->base, s = d->matrix->num, m = 0;
    for (int32_t i = 0; i < d->objectNum; ++i) {
        if (d->object[i].type != VXM_OBJ_MESH)
            continue;
        for (int32_t j = 0; j < s && j < d->objectNum; ++j) {
            Mtx34 inv;
            if (mtx_fwd_inverse(pal[b + j], inv))
                mtx_fwd_concat(inv, pal[b + i], pal[b + s * (m + 1) + j]);
        }
        ++m;
    }
}

void Ky3DEnvelopeExec(VXMData* d) {
    if (!d || d->cenvNum == 0 || !d->object || !d->matrix || !d->matrix->mtx)
        return;
    Mtx34 ident;
    mtx_fwd_identity(ident);
    Ky3DEnvelopeWorld(d, d->root, ident);
    Skin k{d->matrix->mtx, d->matrix->base, d->matrix->num, 0, nullptr, nullptr, nullptr, nullptr};
    for (int32_t i = 0; i < d->objectNum; ++i) {
        VXMObject& o = d->object[i];
        if (o.type != VXM_OBJ_MESH)
            continue;
        VXMMesh& mesh = o.node.mesh;
        mtx_fwd_inverse(k.pal[k.b + i], k.pal[k.m]);
        VXMBuffer* vb = mesh.vertex;
        VXMBuffer* nb = mesh.normal;
        const float* sp = mesh.deformCount != 0 && vb ? static_cast<const float*>(vb->data)
                                                      : mesh.baseVtx;
        if (vb && vb->data && nb && nb->data && sp && mesh.baseNrm && mesh.env) {
            k.srcP = reinterpret_cast<const Vec3*>(sp);
            k.srcN = reinterpret_cast<const Vec3*>(mesh.baseNrm);
            k.dstP = static_cast<Vec3*>(vb->data);
            k.dstN = static_cast<Vec3*>(nb->data);
            for (int32_t e = 0; e < mesh.envNum; ++e)
                skin_env(k, mesh.env[e]);
            DCStoreRange(nb->data, uint32_t(nb->num) * 12u);
            DCStoreRange(vb->data, uint32_t(vb->num) * 12u);
        }
        ++k.m;
    }
}
}

