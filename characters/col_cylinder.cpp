// The cylinder map pass: each object an upright cylinder centred on its position, swept
// against the map triangles by its support point and, at edges, as a cylinder against a
// segment.
#include "characters/col_internal.h"

#include <cmath>

namespace {
// The time a span [lo, hi] moving by dy meets [elo, ehi]: 0 with *start when they overlap
// already, -1 when never within the frame.
float SpanTime(float lo, float hi, float elo, float ehi, float dy, bool* start) {
    *start = false;
    if (lo <= ehi && elo <= hi) {
        *start = true;
        return 0.0f;
    }
    if (fabsf(dy) < 0.0001f)
        return -1.0f;
    float t;
    if (hi < elo)
        t = dy > 0.0f ? (elo - hi) / dy : -1.0f;
    else
        t = dy < 0.0f ? (lo - ehi) / -dy : -1.0f;
    return (t < 0.0f || t > 1.0f) ? -1.0f : t;
}

// The time a circle of radius r at c moving by m (x, z) first reaches the point q.
float CircleTime(double cx, double cz, double mx, double mz, double qx, double qz, double r,
                 bool* start) {
    *start = false;
    double dx = cx - qx, dz = cz - qz;
    double c = dx * dx + dz * dz - r * r;
    if (c <= 0.0) {
        *start = true;
        return 0.0f;
    }
    double a = mx * mx + mz * mz;
    if (a < 1e-12)
        return -1.0f;
    double b = dx * mx + dz * mz;
    double disc = b * b - a * c;
    if (disc < 0.0)
        return -1.0f;
    double t = (-b - sqrt(disc)) / a;
    return (t < -0.001 || t > 1.001) ? -1.0f : static_cast<float>(t < 0.0 ? 0.0 : t);
}

struct Support {
    Vec3 hd;
    float h2;
    float reach;
};

Support SupportOf(const ColObj* o, const Vec3& n) {
    Support s{{0, 0, 0}, 0.0f, 0.0f};
    if (fabsf(n.x) > 0.001f || fabsf(n.z) > 0.001f) {
        Vec3 h{n.x, 0.0f, n.z};
        PSVECNormalize(&h, &s.hd);
    }
    s.hd = Scale(s.hd, o->radius);
    float v = fabsf(n.y) > 0.001f ? copysignf(o->height / 2.0f, n.y) : 0.0f;
    s.h2 = fabsf(n.y) > 0.001f ? o->height / 2.0f : 0.0f;
    Vec3 sv{s.hd.x, v, s.hd.z};
    s.reach = Dot(n, sv);
    return s;
}

// The better of the support points from p (smallest plane distance of at least -0.001).
bool BestSupport(const Vec3& p, const Support& s, const ColTri* tri, bool withCentre, Vec3* out) {
    Vec3 pts[3] = {{p.x, p.y - s.h2, p.z},
                   {p.x - s.hd.x, p.y - s.h2, p.z - s.hd.z},
                   {p.x + s.hd.x, p.y - s.h2, p.z + s.hd.z}};
    bool found = false;
    float best = 0.0f;
    for (int i = withCentre ? 0 : 1; i < 3; ++i) {
        float d = Dot(tri->normal, pts[i]) + tri->d;
        if (d >= -0.001f && (!found || d < best))
            found = true, best = d, *out = pts[i];
    }
    return found;
}

bool CylinderSet(ColObj* o, int32_t oi, ColMapSet* set, int32_t w) {
    Vec3 P0, P1;
    PSMTXMultVec(set->prevInv, &o->start, &P0);
    Vec3 end = Add(o->start, o->motion);
    PSMTXMultVec(set->inv, &end, &P1);
    Vec3 D = Sub(P1, P0);
    float m2 = VECSquareMag(&D);
    Vec3 k = Sub(P0, set->center);
    float k2 = VECSquareMag(&k);
    float R = ColSetReachRadius(set, sqrtf(o->radius * o->radius + o->height * o->height / 4.0f));
    if (ColSweepMissesSphere(k, D, m2, k2, R * R))
        return true;
    int32_t vtxNum = 0, faceNum = 0;
    const Vec3* vtx = ColMeshVertices(set->obj, &vtxNum);
    const VXMFace* faces = ColMeshFaces(set->obj, &faceNum);
    bool restart = false;
    // No support point reaches beyond the cylinder's half-diagonal.
    float h2 = fabsf(o->height) / 2.0f;
    float bound = h2 + sqrtf(o->radius * o->radius + h2 * h2) * 1.01f;
    ColNear near{P0, bound * bound + m2};
    auto all = [](const ColTri*) { return false; };
    ColSetTriangles(set, near, all, [&](int32_t g, const ColTri* tri, const int16_t* idx) {
        const Vec3& n = tri->normal;
        Support sp = SupportOf(o, n);
        Vec3 c = Sub(tri->centroid, P0);
        float reach = o->height / 2.0f + sp.reach;
        if (VECSquareMag(&c) > reach * reach + m2 + tri->r2)
            return true;
        uint32_t kind = ColFaceKindBit(set->obj, &faces[g]);
        float s0raw = Dot(n, P0) + tri->d - sp.reach;
        float s0 = Round3(s0raw);
        float s1 = Round3(Dot(n, P1) + tri->d - sp.reach);
        bool edges = false;
        if (s0 < 0.0f || (s0 > 0.0f && s1 > 0.0f) || (s0 == 0.0f && s1 == 0.0f)) {
            if (Dot(n, P0) + tri->d + sp.reach <= 0.0f || s1 >= 0.0f)
                return true;
            Vec3 q = Sub(P0, Scale(n, s0raw)), best;
            bool found = BestSupport(q, sp, tri, false, &best);
            if (!found || ColInsideTest(&best, vtx, idx, tri)) {
                if (o->sweepStart != 0.0f)
                    return true;
                Vec3 wn;
                ColWorldNormal(set, vtx, idx, &wn);
                o->buf[w] = Sub(o->start, Scale(wn, s0raw - 0.0001f));
                o->start = o->buf[w];
                o->contactTime = 1.0f;
                o->flags &= ~0x10000000u;
                ColContactRecord(o, oi, set, &wn, kind, g);
                o->flags &= ~0x34000000u;
                o->flags |= 0x20000000u;
                _ColCorrection(o);
                restart = true;
                return false;
            }
            if (!BestSupport(P0, sp, tri, true, &best))
                return true;
            Vec3 proj = Sub(best, Scale(n, Dot(n, best) + tri->d));
            if (!ColInsideTest(&proj, vtx, idx, tri))
                return true;
            edges = true;
        } else {
            float nd = Dot(n, D);
            if (fabsf(nd) < 0.001f)
                return true;
            float t = -s0raw / nd;
            if (t < o->sweepStart - 0.001f || t > o->contactTime + 0.001f)
                return true;
            if (t < o->sweepStart)
                t = o->sweepStart;
            Vec3 at = Add(P0, Scale(D, t)), best;
            if (BestSupport(at, sp, tri, false, &best) && ColInsideTest(&best, vtx, idx, tri)) {
                Vec3 wn;
                ColWorldNormal(set, vtx, idx, &wn);
                o->buf[w] = Add(o->start, Scale(o->motion, t));
                o->contactTime = t;
                o->flags &= ~0x10000000u;
                ColContactRecord(o, oi, set, &wn, kind, g);
                o->flags &= ~0x20000000u;
                return true;
            }
            edges = true;
        }
        if (!edges || m2 < 0.0001f || ColContactSeen(o, set->obj, g))
            return true;
        const Vec3* ends[3][2] = {{&vtx[idx[2]], &vtx[idx[0]]},
                                  {&vtx[idx[0]], &vtx[idx[1]]},
                                  {&vtx[idx[1]], &vtx[idx[2]]}};
        bool kept = false;
        float keptT = 0.0f;
        for (auto& e : ends) {
            float t;
            int32_t st;
            if (!ColEdgeSweep(&P0, &D, o, e[0], e[1], &t, &st))
                continue;
            if (!kept || st || (t >= 0.0f && t < keptT))
                kept = true, keptT = t;
        }
        if (!kept || keptT < o->sweepStart || keptT > o->contactTime)
            return true;
        Vec3 wn;
        ColWorldNormal(set, vtx, idx, &wn);
        o->buf[w] = Add(o->start, Scale(o->motion, keptT));
        o->contactTime = keptT;
        o->flags |= 0x10000000u;
        ColContactRecord(o, oi, set, &wn, kind, g);
        o->flags &= ~0x20000000u;
        return true;
    });
    return !restart;
}
} // namespace

void ColMapPassCylinder(void) {
    ColMapPassWith(CylinderSet);
}

extern "C" int32_t ColEdgeSweep(const Vec3* p0, const Vec3* d, const ColObj* obj, const Vec3* a,
                                const Vec3* b, float* tout, int32_t* startOut) {
    Vec3 e = Sub(*b, *a);
    if (VECSquareMag(&e) < 0.0001f)
        return 0;
    float h2 = obj->height / 2.0f;
    float lo = p0->y - h2, hi = p0->y + h2;
    double ex = e.x, ez = e.z;
    double eh2 = ex * ex + ez * ez;
    bool sv = false, sh = false;
    float tv, th;
    if (eh2 < 0.001) {
        tv = SpanTime(lo, hi, fminf(a->y, b->y), fmaxf(a->y, b->y), d->y, &sv);
        th = CircleTime(p0->x, p0->z, d->x, d->z, a->x, a->z, obj->radius, &sh);
    } else {
        auto param = [&](double x, double z) {
            double s = ((x - a->x) * ex + (z - a->z) * ez) / eh2;
            return s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
        };
        double s0 = param(p0->x, p0->z);
        double s1 = param(static_cast<double>(p0->x) + d->x, static_cast<double>(p0->z) + d->z);
        float y0 = a->y + static_cast<float>(s0) * e.y;
        float y1 = a->y + static_cast<float>(s1) * e.y;
        tv = SpanTime(lo, hi, fminf(y0, y1), fmaxf(y0, y1), d->y, &sv);
        // Distance of the moving centre to the edge's line, signed, in the x-z plane.
        double len = sqrt(eh2);
        double nx = -ez / len, nz = ex / len;
        double dist0 =
            nx * (static_cast<double>(p0->x) - a->x) + nz * (static_cast<double>(p0->z) - a->z);
        double rate = nx * d->x + nz * d->z;
        double cross = ex * d->z - ez * d->x;
        double r = obj->radius;
        th = -1.0f;
        if (fabs(cross) >= 0.0001 || fabs(dist0) <= r) {
            // (dist0 + rate t)^2 = r^2
            double qa = rate * rate, qb = 2.0 * dist0 * rate, qc = dist0 * dist0 - r * r;
            double t = -1.0;
            if (qc <= 0.0) {
                t = 0.0, sh = true;
            } else if (qa > 0.0) {
                double disc = qb * qb - 4.0 * qa * qc;
                if (disc >= 0.0) {
                    double sq = sqrt(disc);
                    double t0 = (-qb - sq) / (2.0 * qa), t1 = (-qb + sq) / (2.0 * qa);
                    if (t0 < 0.0 && t1 >= 0.0)
                        t = 0.0, sh = true;
                    else if (t0 >= -0.001 && t0 <= 1.001)
                        t = t0 < 0.0 ? 0.0 : t0;
                }
            }
            if (t >= 0.0) {
                double cx = p0->x + d->x * t, cz = p0->z + d->z * t;
                double s = ((cx - a->x) * ex + (cz - a->z) * ez) / eh2;
                if (s >= -0.001 && s <= 1.001)
                    th = static_cast<float>(t);
                else
                    sh = false;
            }
        }
        if (th < 0.0f) {
            // Past the ends of the edge: its end points as circles.
            bool sa, sb;
            float ta = CircleTime(p0->x, p0->z, d->x, d->z, a->x, a->z, r, &sa);
            float tb = CircleTime(p0->x, p0->z, d->x, d->z, b->x, b->z, r, &sb);
            if (ta >= 0.0f && (tb < 0.0f || ta <= tb))
                th = ta, sh = sa;
            else if (tb >= 0.0f)
                th = tb, sh = sb;
        }
    }
    if (tv < 0.0f || th < 0.0f)
        return 0;
    *tout = fmaxf(tv, th);
    *startOut = sv && sh;
    return 1;
}
