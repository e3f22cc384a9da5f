// The object pair pass of every solve iteration: finds the objects whose shapes meet in
// the current sweep, orders the pairs by time, hands them to the owners' callbacks and
// pushes apart the objects that are to move.
#include "characters/col_internal.h"

#include "src/game/random.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

namespace {

bool Cylinder() {
    return (ColWork.state & COL_STATE_CYLINDER) != 0;
}

// Lowest point of the shape at a position: the sphere's bottom or the cylinder's base.
float Bottom(const ColObj* o, const Vec3& p) {
    return Cylinder() ? p.y - o->height / 2.0f : p.y - o->radius;
}

// How far the sphere variant's info position sits above the object's position.
float Raise(const ColObj* o) {
    return Cylinder() ? 0.0f : o->height / 2.0f - o->radius;
}

bool PairBit(const ColObj* o, int32_t other) {
    return (o->pairBits[other >> 5] >> (other & 31)) & 1;
}
void SetPairBit(ColObj* o, int32_t other) {
    o->pairBits[other >> 5] |= 1u << (other & 31);
}

void DropPending(ColObj* o) {
    ColContactClear(&o->contact[o->contactNum]);
    // The cleared entry has no kind: an edge mark left on it would make the correction
    // complain about a contact that is gone.
    o->flags &= ~0x14000000u;
}

void Record(ColObj* a, ColObj* b, int32_t ia, int32_t ib, float time, int32_t kind) {
    if (ColWork.pairNum >= ColWork.pairMax)
        return;
    ColPair* p = &ColWork.pairs[ColWork.pairNum++];
    *p = {time, a, b, static_cast<int16_t>(ia), static_cast<int16_t>(ib), kind};
    a->flags |= 0x8000000u;
    b->flags |= 0x8000000u;
}

void Detect(ColObj* A, ColObj* B, int32_t ia, int32_t ib, bool* dropped) {
    Vec3 rel = Sub(A->motion, B->motion);
    Vec3 PA = Add(A->start, Scale(A->motion, A->sweepStart));
    Vec3 PB = Add(B->start, Scale(B->motion, B->sweepStart));
    float aBot = Bottom(A, PA), aTop = aBot + A->height;
    float bBot = Bottom(B, PB), bTop = bBot + B->height;
    float tv, vdepth = 0.0f;
    if (aBot <= bTop && bBot <= aTop) {
        tv = 0.0f;
        vdepth = (A->height + B->height) / 2.0f -
                 (Cylinder() ? fabsf(A->start.y - B->start.y) : fabsf(aBot - bBot));
    } else if (fabsf(rel.y) < 0.0001f) {
        tv = -1.0f;
    } else if (aTop < bBot) {
        tv = rel.y > 0.0f ? (bBot - aTop) / rel.y : -1.0f;
    } else {
        tv = rel.y < 0.0f ? (aBot - bTop) / -rel.y : -1.0f;
    }
    float dx = PA.x - PB.x, dz = PA.z - PB.z;
    float R = A->radius + B->radius;
    float d2 = dx * dx + dz * dz;
    float th, hdepth = 0.0f;
    bool hOverlap = d2 < R * R;
    if (hOverlap) {
        th = 0.0f;
        hdepth = R - sqrtf(d2);
    } else {
        float mx = rel.x, mz = rel.z;
        float m2 = mx * mx + mz * mz;
        float dm = dx * mx + dz * mz;
        if (m2 < 0.001f || d2 - dm * dm / m2 > R * R) {
            th = -1.0f;
        } else {
            float disc = dm * dm - (d2 - R * R) * m2;
            if (disc < -0.001f) {
                th = -1.0f;
            } else {
                if (disc < 0.0f)
                    disc = 0.0f;
                th = (-dm - sqrtf(disc)) / m2;
                if (th < 0.0f)
                    th = -1.0f;
                else if (th > 1.0f)
                    th = th < 1.001f ? 1.0f : -1.0f;
            }
        }
    }
    if (tv < 0.0f || th < 0.0f)
        return;
    if (tv == 0.0f && th == 0.0f && hOverlap) {
        Record(A, B, ia, ib, fmaxf(A->sweepStart, B->sweepStart), hdepth < vdepth ? 2 : 3);
        return;
    }
    float time = fmaxf(tv, th);
    if (time > 1.0f || time < A->sweepStart - 0.001f || time < B->sweepStart - 0.001f)
        return;
    if (time <= A->contactTime + 0.001f && time <= B->contactTime + 0.001f) {
        Record(A, B, ia, ib, time, th < tv ? 1 : 0);
        return;
    }
    for (ColObj* o : {A, B}) {
        if (!(o->contactTime < time - 0.001f))
            DropPending(o);
    }
    *dropped = true;
}

void Info(const ColObj* o, float time, int32_t kind, ColPairInfo* info) {
    info->owner = o->owner;
    info->user1 = o->user1;
    info->user2 = o->user2;
    info->pos = Add(o->start, Scale(o->motion, time));
    info->pos.y += Raise(o);
    info->motion = o->motion;
    info->kind = kind;
}

int32_t Answer(ColObj* x, ColPairInfo* self, ColPairInfo* other, Vec3* work) {
    int32_t ans = x->cb1 ? x->cb1(self, other) : 0;
    if (x->cb2)
        ans |= x->cb2(self, other);
    *work = self->motion;
    self->motion = x->motion;
    return ans;
}

void Push(ColObj* X, const ColObj* Y, int32_t k, const Vec3& n, const Vec3& h, const Vec3& d,
          bool yMoves, Vec3 v, const Vec3& P, float time) {
    const Vec3 o = X->motion;
    if ((X->flags & 0x40) && k == 3)
        k = 2;
    else if ((X->flags & 0x80) && k == 2)
        k = 3;
    bool side;
    if (!(X->flags & 0x8)) {
        if (k == 3) {
            float s = X->height / 2.0f + Y->height / 2.0f;
            if (s > 0.0001f) {
                Vec3 target, p;
                if (!yMoves) {
                    target = {0.0f, copysignf(s + 0.002f, n.y), 0.0f};
                    p = d;
                } else {
                    target = {0.0f, copysignf(X->height / 2.0f + 0.001f, n.y), 0.0f};
                    p = Scale(d, (X->height / 2.0f) / s);
                }
                Vec3 e = Sub(p, target);
                e.x = e.z = 0.0f;
                if (VECSquareMag(&e) > 0.001f &&
                    ((e.y >= 0.0f && e.y > v.y) || (e.y < 0.0f && e.y < v.y)))
                    v.y = e.y;
            }
            side = false;
        } else if (k == 2) {
            float s = X->radius + Y->radius;
            if (s > 0.0001f) {
                Vec3 target, p;
                if (!yMoves) {
                    target = Scale(h, s + 0.002f);
                    p = d;
                } else {
                    target = Scale(h, X->radius + 0.001f);
                    p = Scale(d, X->radius / s);
                }
                Vec3 e = Sub(p, target);
                e.y = 0.0f;
                if (VECSquareMag(&e) > 0.001f) {
                    if ((e.x >= 0.0f && e.x > v.x) || (e.x < 0.0f && e.x < v.x))
                        v.x = e.x;
                    if ((e.z >= 0.0f && e.z > v.z) || (e.z < 0.0f && e.z < v.z))
                        v.z = e.z;
                }
            }
            side = true;
        } else {
            side = k == 0;
        }
    } else {
        side = k == 0 || k == 2;
    }
    uint32_t mark;
    if (side) {
        float hv = Dot(h, v);
        if (hv > 0.0f)
            v = Sub(v, Scale(h, hv));
        mark = COL_PUSH_SIDE;
    } else {
        if ((n.y < 0.0f && o.y < 0.0f) || (n.y > 0.0f && o.y > 0.0f))
            v.y = v.y - o.y;
        mark = COL_PUSH_VERTICAL;
    }
    if (Y->flags & 0x20)
        X->contactBits |= mark;
    Vec3 u = v;
    if (VECSquareMag(&v) > 0.001f)
        PSVECNormalize(&v, &u);
    X->start = Sub(Sub(P, Scale(v, time)), Scale(u, 0.002f));
    X->motion = v;
    X->buf[(ColWork.state & COL_STATE_WBUF) ? 1 : 0] = P;
    X->flags |= 0x40000000u;
    X->sweepStart = time;
    X->contactTime = 1.0f;
    DropPending(X);
}

void Resolve(ColPair* pr, bool* resolved) {
    ColObj* A = pr->a;
    ColObj* B = pr->b;
    if ((A->flags | B->flags) & 0x40000000u)
        return;
    SetPairBit(A, pr->ib);
    SetPairBit(B, pr->ia);
    ColPairInfo ia, ib;
    Info(A, pr->time, pr->kind, &ia);
    Info(B, pr->time, pr->kind, &ib);
    Vec3 vA, vB;
    int32_t ansA = Answer(A, &ia, &ib, &vA);
    int32_t ansB = Answer(B, &ib, &ia, &vB);
    if (A->contactNum == COL_CONTACT_MAX) {
        A->motion = {0, 0, 0};
        A->start = ia.pos;
        ansA = 0;
    }
    if (B->contactNum == COL_CONTACT_MAX) {
        B->flags |= 0x2000000u;
        B->motion = {0, 0, 0};
        B->start = ib.pos;
        ansB = 0;
    }
    Vec3 d = Sub(ib.pos, ia.pos);
    if (VECSquareMag(&d) < 0.0001f) {
        float r1 = static_cast<float>(KyRandMod(20));
        float r2 = static_cast<float>(KyRandMod(20));
        d = {(r1 - 10.0f) * 0.01f, 0.01f, (r2 - 10.0f) * 0.01f};
    }
    Vec3 n, h{0, 0, 0};
    PSVECNormalize(&d, &n);
    Vec3 hx{n.x, 0.0f, n.z};
    h = hx;
    if (VECSquareMag(&hx) > 0.0001f)
        PSVECNormalize(&hx, &h);
    ia.pos.y -= Raise(A);
    ib.pos.y -= Raise(B);
    if (ansA) {
        Push(A, B, pr->kind, n, h, d, ansB != 0, vA, ia.pos, pr->time);
        *resolved = true;
    }
    n = Scale(n, -1.0f);
    h = Scale(h, -1.0f);
    d = Scale(d, -1.0f);
    if (ansB) {
        Push(B, A, pr->kind, n, h, d, ansA != 0, vB, ib.pos, pr->time);
        *resolved = true;
    }
}
} // namespace

void ColPairSort(ColSortEntry* e, int32_t count) {
    if (count <= 1)
        return;
    int32_t* sl = ColWork.stackL;
    int32_t* sr = ColWork.stackR;
    int32_t cap = ColWork.stackMax;
    auto swap = [e](int32_t a, int32_t b) {
        ColSortEntry t = e[a];
        e[a] = e[b];
        e[b] = t;
    };
    int32_t top = 1, s = 0;
    sl[0] = 0;
    sr[0] = count - 1;
    while (s < top) {
        int32_t L = sl[s], R = sr[s];
        ++s;
        if (L >= R)
            continue;
        float pivot = e[L].key;
        int32_t i = L + 1, j = R;
        while (i < j) {
            bool a = e[i].key >= pivot, b = e[j].key >= pivot;
            if (a && !b) {
                swap(i, j);
                ++i, --j;
            } else if (a && b) {
                swap(i, j - 1);
                j -= 2;
            } else if (!a && b) {
                ++i, --j;
            } else {
                swap(i + 1, j);
                i += 2;
            }
        }
        int32_t m = i;
        if (i == j) {
            if (pivot <= e[i].key)
                j = i - 1;
            else
                m = i + 1, j = i;
        }
        if (j != L) {
            swap(j, L);
            if (top < cap)
                sl[top] = L, sr[top] = j - 1, ++top;
        }
        if (top < cap)
            sl[top] = m, sr[top] = R, ++top;
    }
}

void ColPairPass(bool* resolved, bool* dropped) {
    ColWork.pairNum = 0;
    const int32_t n = ColWork.objNum;
    for (int32_t i = 0; i < n; ++i) {
        ColObj* A = &ColWork.obj[i];
        if ((A->flags & 0x15) != 1)
            continue;
        for (int32_t j = i + 1; j < n; ++j) {
            ColObj* B = &ColWork.obj[j];
            if ((B->flags & 0x15) != 1 || !(A->mask & B->mask))
                continue;
            if (PairBit(A, j) && PairBit(B, i))
                continue;
            Detect(A, B, i, j, dropped);
        }
    }
    int32_t count = ColWork.pairNum;
    for (int32_t i = 0; i < count; ++i)
        ColWork.sort[i] = {ColWork.pairs[i].time, &ColWork.pairs[i]};
    ColPairSort(ColWork.sort, count);
    for (int32_t i = 0; i < count; ++i)
        Resolve(ColWork.sort[i].pair, resolved);
}
