// The per-frame solve: sweeps every object's motion against the map triangles, answers
// contacts by the per-kind rules, carries objects with moving map parts and lets the
// pair pass push objects apart, until nothing needs another correction.
#include "characters/col_internal.h"

#include "src/game/random.h"
#include "src/null/shims_manual.h"

#include <cmath>
#include <cstring>

namespace {
// Random bounces and pair pushes can keep a solve going: it ends after this many passes.
constexpr int32_t kIterationCap = 64;
// Immediate push-outs restart an object on its set; two facing overlaps could trade it
// for ever.
constexpr int32_t kRestartCap = 16;

float Sq(const Vec3& a) {
    return VECSquareMag(&a);
}

void Xform(const Mtx34 m, const Vec3& v, Vec3* out) {
    PSMTXMultVec(m, &v, out);
}

struct EdgeHit {
    bool hit = false;
    float t = 0.0f;
    Vec3 dir{};
};

// Sphere centre against the triangle's edges (double precision) and then its corners.
EdgeHit EdgeVertexTest(const ColObj* o, const Vec3& P0, const Vec3& D, float m2, float r,
                       const Vec3* vtx, const int16_t* idx) {
    EdgeHit h;
    const Vec3& p0 = vtx[idx[0]];
    const Vec3& p1 = vtx[idx[1]];
    const Vec3& p2 = vtx[idx[2]];
    const Vec3* edges[3][2] = {{&p2, &p0}, {&p1, &p2}, {&p0, &p1}};
    float tmin = o->sweepStart;
    float tmax = o->contactTime;
    for (auto& e2 : edges) {
        const Vec3& b = *e2[0];
        Vec3 e = Sub(*e2[1], b);
        float e2len = Sq(e);
        if (e2len < 0.0001f)
            continue;
        double el = sqrt(static_cast<double>(e2len));
        double ux = e.x / el, uy = e.y / el, uz = e.z / el;
        double rx = static_cast<double>(P0.x) - b.x, ry = static_cast<double>(P0.y) - b.y,
               rz = static_cast<double>(P0.z) - b.z;
        double dx = D.x, dy = D.y, dz = D.z;
        double uD = ux * dx + uy * dy + uz * dz;
        double uR = ux * rx + uy * ry + uz * rz;
        double DD = dx * dx + dy * dy + dz * dz;
        double qa = DD - uD * uD;
        if (qa != 0.0) {
            double qb = (dx * rx + dy * ry + dz * rz) - uD * uR;
            double qc = (rx * rx + ry * ry + rz * rz) - uR * uR - static_cast<double>(r) * r;
            double disc = qb * qb - qa * qc;
            if (disc < 0.0 || fabs(qa) < 0.0001)
                continue;
            double sq = sqrt(disc);
            double t = (-qb - sq) / qa;
            double teff = t;
            if (t < 0.0) {
                double t2 = (-qb + sq) / qa;
                if (t2 < 0.0 || t2 > 1.0)
                    continue;
                teff = tmin;
            } else if (t < tmin || t > tmax) {
                continue;
            }
            Vec3 at = Add(P0, Scale(D, static_cast<float>(teff)));
            float s = Dot(Sub(at, b), e) / e2len;
            if (s < -0.001f || s > 1.001f)
                continue;
            h.hit = true;
            h.t = static_cast<float>(t);
            tmax = static_cast<float>(teff);
            h.dir = Sub(at, Add(b, Scale(e, s)));
        } else if (m2 < e2len) {
            float s = Dot(Sub(P0, b), e) / e2len;
            if (s < 0.0f || s > 1.0f)
                continue;
            Vec3 foot = Add(b, Scale(e, s));
            if (Sq(Sub(foot, P0)) <= r * r) {
                h.hit = true;
                h.t = tmin;
                tmax = tmin;
                h.dir = Sub(P0, foot);
            }
        }
    }
    float dl = sqrtf(m2);
    if (h.hit || dl < 0.0001f)
        return h;
    const Vec3* corners[3] = {&p2, &p1, &p0};
    for (const Vec3* v : corners) {
        float k = Dot(Sub(*v, P0), D) / m2;
        float g = Sq(Scale(D, k));
        float hh = g - (Sq(Sub(P0, *v)) - r * r);
        if (hh < 0.0f)
            continue;
        float t = (sqrtf(g) - sqrtf(hh)) / dl;
        if (t < 0.0f)
            t = (sqrtf(hh) + sqrtf(g)) / dl;
        if (tmin < t && t < tmax) {
            h.hit = true;
            h.t = t;
            tmax = t;
            h.dir = Sub(Add(P0, Scale(D, t)), *v);
        }
    }
    return h;
}

// Whether the rim of the sphere reaches the triangle where the centre's overlap lies
// outside it (a -6 sweep result).
bool RimSearch(const Vec3& P0, float r, const ColTri* tri, const Vec3* vtx, const int16_t* idx) {
    const Vec3& n = tri->normal;
    Vec3 hd{0, 0, 0};
    if (fabsf(n.x) > 0.001f || fabsf(n.z) > 0.001f) {
        Vec3 h{n.x, 0.0f, n.z};
        PSVECNormalize(&h, &hd);
    }
    hd = Scale(hd, r);
    float y0 = fabsf(n.y) < 0.001f ? 0.0f : copysignf(r / 2.0f, n.y);
    auto dist = [&](const Vec3& p) { return Dot(n, p) + tri->d; };
    Vec3 lowA{P0.x - hd.x, P0.y - fabsf(y0), P0.z - hd.z};
    Vec3 lowB{P0.x + hd.x, P0.y - fabsf(y0), P0.z + hd.z};
    if (dist(lowA) >= -0.001f || dist(lowB) >= -0.001f)
        return false;
    Vec3 pts[4] = {{P0.x - hd.x, P0.y - y0, P0.z - hd.z},
                   {P0.x + hd.x, P0.y - y0, P0.z + hd.z},
                   {P0.x - hd.x, P0.y + y0, P0.z - hd.z},
                   {P0.x + hd.x, P0.y + y0, P0.z + hd.z}};
    int best = -1;
    float bestD = 0.0f;
    for (int i = 0; i < 4; ++i) {
        float dd = dist(pts[i]);
        if (dd >= -0.001f && (best < 0 || dd < bestD))
            best = i, bestD = dd;
    }
    return best >= 0 && ColInsideTest(&pts[best], vtx, idx, tri);
}

// One object against one set, sphere variant; false when it should start the set again.
bool SphereSet(ColObj* o, int32_t oi, ColMapSet* set, int32_t w) {
    Vec3 P0, P1;
    Xform(set->prevInv, o->start, &P0);
    Xform(set->inv, Add(o->start, o->motion), &P1);
    Vec3 D = Sub(P1, P0);
    float m2 = Sq(D);
    Vec3 k = Sub(P0, set->center);
    float k2 = Sq(k);
    float R = ColSetReachRadius(set, o->radius);
    if (ColSweepMissesSphere(k, D, m2, k2, R * R))
        return true;
    int32_t vtxNum = 0;
    const Vec3* vtx = ColMeshVertices(set->obj, &vtxNum);
    int32_t faceNum = 0;
    const VXMFace* faces = ColMeshFaces(set->obj, &faceNum);
    bool restart = false;
    // No local radius exceeds radius x the inverse rotation's Frobenius norm: triangles
    // beyond that bound are left before the exact radius is worked out.
    float fro = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            fro += set->inv[i][j] * set->inv[i][j];
    float rmax2 = o->radius * o->radius * fro * 1.001f;
    float reach = o->height * 0.5f + m2;
    auto far = [&](const ColTri* tri) {
        return Sq(Sub(tri->centroid, P0)) > reach + rmax2 + tri->r2;
    };
    ColNear near{P0, reach + rmax2};
    ColSetTriangles(set, near, far, [&](int32_t g, const ColTri* tri, const int16_t* idx) {
        float c2 = Sq(Sub(tri->centroid, P0));
        Vec3 rn = Scale(tri->normal, o->radius), rl;
        PSMTXMultVecSR(set->inv, &rn, &rl);
        float r = PSVECMag(&rl);
        if (c2 > o->height * 0.5f + r * r + m2 + tri->r2)
            return true;
        float tout = 0.0f;
        int32_t res =
            ColTriSweep(&P0, &P1, &D, r, o->contactTime, o->sweepStart, vtx, idx, tri, &tout);
        if (res == -1 || res == -2 || res == -3)
            return true;
        uint32_t kind = ColFaceKindBit(set->obj, &faces[g]);
        auto pushed = [&](float depth) {
            Vec3 n;
            if (!ColPushOut(o, set, depth, idx, vtx, &n))
                return false;
            const Vec3& c = set->carried[oi];
            o->start = Sub(o->start, c);
            o->buf[w] = Sub(o->buf[w], c);
            ColContactRecord(o, oi, set, &n, kind, g);
            o->flags &= ~0x34000000u;
            o->flags |= 0x20000000u;
            _ColCorrection(o);
            restart = true;
            return true;
        };
        bool marked = false;
        switch (res) {
        case 0: {
            Vec3 n;
            ColWorldNormal(set, vtx, idx, &n);
            o->buf[w] = Add(o->start, Scale(o->motion, tout));
            o->contactTime = tout;
            o->flags &= ~0x10000000u;
            ColContactRecord(o, oi, set, &n, kind, g);
            o->flags &= ~0x20000000u;
            return true;
        }
        case -5:
            return !pushed(tout);
        case -6:
            marked = RimSearch(P0, r, tri, vtx, idx);
            break;
        case -4:
            break;
        default:
            return true;
        }
        if (m2 >= 0.0001f && !ColContactSeen(o, set->obj, g)) {
            EdgeHit h = EdgeVertexTest(o, P0, D, m2, r, vtx, idx);
            if (h.hit) {
                float t = h.t < 0.0f ? o->sweepStart : h.t;
                o->buf[w] = Add(o->start, Scale(o->motion, t));
                Vec3 n;
                if (Sq(h.dir) > 0.001f)
                    PSVECNormalize(&h.dir, &n);
                else
                    ColWorldNormal(set, vtx, idx, &n);
                o->contactTime = t;
                o->flags |= 0x10000000u;
                ColContactRecord(o, oi, set, &n, kind, g);
                o->flags &= ~0x20000000u;
                return true;
            }
        }
        if (marked)
            return !pushed(tout);
        return true;
    });
    return !restart;
}
} // namespace

float ColSetReachRadius(const ColMapSet* set, float extent) {
    float fro = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            fro += set->inv[i][j] * set->inv[i][j];
    return set->radius + extent * sqrtf(fro);
}

bool ColInsideTest(const Vec3* q, const Vec3* vtx, const int16_t* idx, const ColTri* tri) {
    const Vec3& p0 = vtx[idx[0]];
    const Vec3& p1 = vtx[idx[1]];
    return Dot(Sub(*q, p0), tri->edge[0]) >= 0.0f && Dot(Sub(*q, p1), tri->edge[1]) >= 0.0f &&
           Dot(Sub(*q, p0), tri->edge[2]) >= 0.0f;
}

void ColWorldNormal(const ColMapSet* set, const Vec3* vtx, const int16_t* idx, Vec3* out) {
    Vec3 w[3];
    for (int i = 0; i < 3; ++i)
        Xform(set->mtx, vtx[idx[i]], &w[i]);
    Vec3 a = Sub(w[1], w[0]), b = Sub(w[2], w[1]), c;
    VECCrossProduct(&a, &b, &c);
    if (c.x == 0.0f && c.y == 0.0f && c.z == 0.0f) {
        *out = c;
        return;
    }
    PSVECNormalize(&c, out);
}

void ColContactClear(ColContact* c) {
    memset(c, 0, sizeof *c);
    c->mapModel = -1;
    c->obj = nullptr;
    c->group = -1;
}

void ColContactRecord(ColObj* obj, int32_t objIndex, const ColMapSet* set, const Vec3* normal,
                      uint32_t kind, int32_t group) {
    ColContact* c = &obj->contact[obj->contactNum];
    c->disp = set->carried[objIndex];
    c->normal = *normal;
    c->kind = kind;
    c->mapModel = static_cast<int16_t>(set->mapModel & 0xFF);
    c->obj = set->obj;
    c->group = static_cast<int16_t>(group);
    obj->flags |= 0x4000000u;
}

bool ColContactSeen(const ColObj* obj, const VXMObject* mo, int32_t group) {
    for (int32_t i = 0; i < obj->contactNum; ++i)
        if (obj->contact[i].obj == mo && obj->contact[i].group == group)
            return true;
    return false;
}

void ColMapPassWith(bool (*per_set)(ColObj* o, int32_t oi, ColMapSet* set, int32_t w)) {
    int32_t w = (ColWork.state & COL_STATE_WBUF) ? 1 : 0;
    for (uint32_t s = 0; s < ColWork.setNum; ++s) {
        ColMapSet* set = &ColWork.sets[s];
        if (!set->tri)
            continue;
        for (int32_t i = 0; i < ColWork.objNum; ++i) {
            ColObj* o = &ColWork.obj[i];
            if ((o->flags & 0x80000013u) != 1 || !(o->mask & set->mask))
                continue;
            for (int32_t n = 0; n < kRestartCap && !per_set(o, i, set, w); ++n) {
            }
        }
    }
}

void ColMapPassSphere(void) {
    ColMapPassWith(SphereSet);
}

extern "C" {

int32_t ColTriSweep(const Vec3* p0, const Vec3* p1, const Vec3* d, float r, float tmax, float tmin,
                    const Vec3* vtx, const int16_t* idx, const ColTri* tri, float* tout) {
    const Vec3& n = tri->normal;
    float s0raw = Dot(n, *p0) + tri->d - r;
    float s0 = Round3(s0raw);
    float s1 = Round3(Dot(n, *p1) + tri->d - r);
    if (s0 < 0.0f || (s0 > 0.0f && s1 > 0.0f) || (s0 == 0.0f && s1 == 0.0f)) {
        if (Dot(n, *p0) + tri->d + r <= 0.0f || s1 >= 0.0f)
            return -1;
        *tout = s0raw;
        Vec3 q = Sub(*p0, Scale(n, s0raw));
        return ColInsideTest(&q, vtx, idx, tri) ? -5 : -6;
    }
    float nd = Dot(n, *d);
    if (fabsf(nd) < 0.001f)
        return -3;
    float t = -s0raw / nd;
    if (t < tmin - 0.001f || t > tmax + 0.001f)
        return -2;
    if (t < tmin)
        t = tmin;
    Vec3 q = Add(*p0, Scale(*d, t));
    if (!ColInsideTest(&q, vtx, idx, tri))
        return -4;
    *tout = t;
    return 0;
}

int32_t ColPushOut(ColObj* obj, ColMapSet* set, float depth, const int16_t* idx, const Vec3* vtx,
                   Vec3* normal) {
    if (obj->sweepStart != 0.0f)
        return 0;
    Vec3 n;
    ColWorldNormal(set, vtx, idx, &n);
    Vec3 q = Scale(n, depth - 0.0001f);
    for (int i = 0; i < 3; ++i) {
        Vec3 row{set->mtx[i][0], set->mtx[i][1], set->mtx[i][2]};
        (&q.x)[i] *= PSVECMag(&row);
    }
    int32_t w = (ColWork.state & COL_STATE_WBUF) ? 1 : 0;
    obj->buf[w] = Sub(obj->start, q);
    obj->start = obj->buf[w];
    obj->contactTime = 1.0f;
    obj->flags &= ~0x10000000u;
    *normal = n;
    return 1;
}

int32_t _ColCorrection(ColObj* obj) {
    ColContact* c = &obj->contact[obj->contactNum];
    int32_t kind = ColKindSelect(c->kind);
    if (kind < 0) {
        sdk_report_printf("( colman.c : _ColCorrection ) | "
                          "マップとあたってるはずなのにアトリビュートがありません\n");
        return 0;
    }
    obj->contactBits |= c->kind;
    int32_t w = (ColWork.state & COL_STATE_WBUF) ? 1 : 0;
    Vec3 P = obj->buf[w];
    Vec3 n = c->normal;
    if (obj->flags & 0x2000000u) {
        obj->motion = {0, 0, 0};
        float r = static_cast<float>(KyRandMod(70));
        P = Add(P, Scale(Scale(n, (r / 100.0f + 0.3f) * obj->bounce), obj->radius));
        obj->buf[w] = P;
        obj->start = P;
        if (Sq(c->disp) <= 0.0001f)
            return 0;
        obj->motion = c->disp;
        if (obj->mapCb)
            obj->mapCb(obj, obj->user, &P);
        return 1;
    }
    const ColContactParam& prm = ColWork.param[kind];
    Vec3 v = obj->motion;
    if (!((obj->flags & 0x10000000u) && !(obj->flags & 0x200u))) {
        v.y = v.y * prm.vscale;
        if (n.y > 0.0f && n.y > prm.slope)
            v.y = 0.0f;
    }
    if (prm.mode == 1) {
        float nv = Dot(n, v);
        if (nv < 0.0f)
            v = Sub(v, Scale(n, nv));
    } else if (prm.mode == 0) {
        Mtx34 m;
        PSMTXRotAxisRad(m, &n, 3.14159265358979323846f);
        Vec3 rv;
        PSMTXMultVecSR(m, &v, &rv);
        v = Scale(rv, -1.0f);
    }
    obj->surface = prm.surface;
    obj->motion = Scale(v, prm.push);
    if (!(obj->flags & 0x100u))
        obj->motion = Add(obj->motion, c->disp);
    obj->start = Sub(P, Scale(obj->motion, obj->sweepStart));
    obj->start = Add(obj->start, Scale(n, 0.002f));
    if (obj->mapCb)
        obj->mapCb(obj, obj->user, &obj->start);
    return 1;
}

void ColMapSolve(void) {
    if (ColWork.state & COL_STATE_SOLVED)
        return;
    if (!ColWork.obj)
        return;
    if (!(ColWork.state & COL_STATE_MTX)) {
        ColWork.state |= COL_STATE_MTX;
        for (uint32_t s = 0; s < ColWork.setNum; ++s) {
            PSMTXCopy(ColWork.sets[s].mtx, ColWork.sets[s].prevMtx);
            PSMTXCopy(ColWork.sets[s].inv, ColWork.sets[s].prevInv);
        }
        ColMapObjUpdate();
        for (uint32_t s = 0; s < ColWork.setNum; ++s)
            PSMTXInverse(ColWork.sets[s].mtx, ColWork.sets[s].inv);
    }
    int32_t w = (ColWork.state & COL_STATE_WBUF) ? 1 : 0;
    const int32_t n = ColWork.objNum;
    for (int32_t i = 0; i < n; ++i) {
        ColObj* o = &ColWork.obj[i];
        if (!(o->flags & 1))
            continue;
        o->contactBits = 0;
        o->iterBits = 0;
        o->start = o->buf[1 - w];
        o->motion = Sub(o->buf[w], o->start);
        o->buf[w] = o->start;
        o->sweepStart = 0.0f;
        o->contactTime = 1.0f;
        o->contactNum = 0;
        o->surface = 0;
        memset(o->pairBits, 0, sizeof o->pairBits);
        ColContactClear(&o->contact[0]);
        o->flags &= ~0x4000000u;
    }
    for (uint32_t s = 0; s < ColWork.setNum; ++s) {
        ColMapSet* set = &ColWork.sets[s];
        if (!set->local)
            continue;
        for (int32_t i = 0; i < n; ++i) {
            ColObj* o = &ColWork.obj[i];
            if (!(o->flags & 1))
                continue;
            Vec3 c{0, 0, 0};
            if (!(o->flags & 0x1000000u)) {
                Vec3 p;
                Xform(set->mtx, set->local[i], &p);
                c = Sub(p, o->start);
            } else if (o->flags & 0x8000u) {
                Vec3 l, p;
                Xform(set->prevInv, o->start, &l);
                Xform(set->mtx, l, &p);
                c = Sub(p, o->start);
            }
            c = {Round3(c.x), Round3(c.y), Round3(c.z)};
            set->carried[i] = c;
        }
    }
    for (int32_t i = 0; i < n; ++i)
        ColWork.obj[i].flags &= 0xFFFFu;
    bool cylinder = (ColWork.state & COL_STATE_CYLINDER) != 0;
    for (int32_t iter = 0;; ++iter) {
        if (cylinder)
            ColMapPassCylinder();
        else
            ColMapPassSphere();
        bool resolved = false, dropped = false, again = false;
        ColPairPass(&resolved, &dropped);
        for (int32_t i = 0; i < n; ++i) {
            ColObj* o = &ColWork.obj[i];
            if (!(o->flags & 1) || (o->flags & 0x40000000u))
                continue;
            if (o->flags & 0x14000000u) {
                o->sweepStart = o->contactTime;
                int32_t done = 0;
                if (!(o->flags & 0x20000000u))
                    done = _ColCorrection(o);
                if ((o->flags & 0x20000000u) || done == 1)
                    again = true;
                if (o->contactNum < COL_CONTACT_MAX)
                    ++o->contactNum;
                else
                    o->flags |= 0x2000000u;
            }
            o->contactTime = 1.0f;
        }
        for (int32_t i = 0; i < n; ++i) {
            ColObj* o = &ColWork.obj[i];
            if (!(o->flags & 1))
                continue;
            if (o->flags & 0xC000000u)
                o->flags &= ~0x80000000u;
            else
                o->flags |= 0x80000000u;
            if (o->flags & 0x20000000u) {
                if (o->contactNum < COL_CONTACT_MAX)
                    ++o->contactNum;
                else
                    o->flags |= 0x2000000u;
            }
            o->iterBits |= o->flags & 0x7C000000u;
            o->flags &= ~0x7C000000u;
        }
        ColWork.iterLast = iter + 1;
        if (!(resolved || dropped || again))
            break;
        if (iter + 1 >= kIterationCap) {
            sdk_report_printf("( colman.c : ColMapSolve ) | %d iterations: the solve stops here\n",
                              kIterationCap);
            break;
        }
    }
    for (int32_t i = 0; i < n; ++i) {
        ColObj* o = &ColWork.obj[i];
        o->buf[w] = Add(o->start, o->motion);
        o->flags |= o->iterBits;
    }
    for (uint32_t s = 0; s < ColWork.setNum; ++s) {
        ColMapSet* set = &ColWork.sets[s];
        for (int32_t i = 0; set->local && i < n; ++i)
            Xform(set->inv, ColWork.obj[i].buf[w], &set->local[i]);
    }
    ColWork.state = static_cast<uint16_t>((ColWork.state & ~COL_STATE_SOLVED) ^ 0xC);
}

} // extern "C"
