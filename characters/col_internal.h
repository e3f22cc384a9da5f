// The collision manager's state and the helpers its solver files share.
#pragma once

#include "characters/colman.h"

#include <cmath>
#include <cstdint>

struct ColSortEntry {
    float key;
    ColPair* pair;
};

// A set's triangles by grid cell, in the set's local space (see col_grid.cpp).
struct ColTriRef {
    int16_t idx[3];
    uint8_t live; // a non-zero normal: 1 on the grid, 2 on the always-walked list
    int32_t group;
};
struct ColSetGrid {
    ColTriRef* ref; // per triangle: its corners and face group
    int32_t triNum;
    Vec3 origin;
    float inv; // 1 / cell size
    int32_t dim[3];
    int32_t* cellStart; // cell c holds cellTri[cellStart[c] .. cellStart[c + 1])
    int32_t* cellTri;
    int32_t* always; // triangles without a finite box, walked every time
    int32_t alwaysNum;
    uint32_t* stamp; // the query that last took each triangle
    uint32_t stampNow;
};

struct ColManWork {
    int16_t* models;
    int16_t modelNum;
    uint16_t state;
    ColPair* pairs;
    int32_t pairNum;
    ColContactParam param[COL_KIND_NUM];
    ColObj* obj;
    int32_t objNum;
    ColSortEntry* sort;
    // Range bounds of the sort; 32-bit since 256 objects make more pairs than s16 counts.
    int32_t* stackL;
    int32_t* stackR;
    int32_t animF;
    uint8_t built;
    ColMapSet* sets;
    uint32_t setNum;
    int32_t pairMax;   // room of the pair list and the sort buffer
    int32_t stackMax;  // room of each range stack
    int32_t iterLast;  // iterations of the last solve
    ColSetGrid* grids; // one per set
    int32_t* cand;     // candidate triangles of the walks in progress
    int32_t candMax;
    int32_t candTop;
    uint8_t gridOff; // walk every triangle (to compare against the grid)
};

// Plain vector arithmetic of the passes (no estimates: those go through the matrix library).
inline float Dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 Add(const Vec3& a, const Vec3& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 Scale(const Vec3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
// One map pass: every live, unfrozen object is run on each triangle set its mask
// reaches. `per_set` answers false when an immediate push-out restarts the object on the
// set; two facing overlaps could trade it for ever, so a set restarts an object at most
// 16 times.
void ColMapPassWith(bool (*per_set)(ColObj* o, int32_t oi, ColMapSet* set, int32_t w));

// Whether a sweep that starts at k from a sphere's centre and moves by D (m2 = |D|²,
// k2 = |k|²) starts outside the sphere (squared radius R2) and stays outside it over the
// whole move: then nothing inside the sphere can be met.
inline bool ColSweepMissesSphere(const Vec3& k, const Vec3& D, float m2, float k2, float R2) {
    if (k2 <= R2)
        return false;
    if (m2 == 0.0f)
        return true;
    float qb = 2.0f * Dot(k, D);
    float disc = qb * qb - 4.0f * m2 * (k2 - R2);
    if (disc < 0.0f)
        return true;
    float t = (-qb - sqrtf(disc)) / (2.0f * m2);
    return t < 0.0f || t > 1.0f;
}
// Components below a thousandth count as zero.
inline float Round3(float v) {
    return fabsf(v) < 0.001f ? 0.0f : v;
}

extern ColManWork ColWork;

// Zeroed collision memory from the model heap under the overlay tag; null when it is full.
void* ColAlloc(uint32_t size);
void ColFree(void* p);

// The kind (0..13) of a mask, -1 when none is selected.
int32_t ColKindSelect(uint32_t mask);
// The kind bit of a face's material, 0 when it carries no kind.
uint32_t ColFaceKindBit(const VXMObject* obj, const VXMFace* face);
// The mesh's face groups and vertex positions (null / 0 when absent).
const VXMFace* ColMeshFaces(const VXMObject* obj, int32_t* num);
const Vec3* ColMeshVertices(const VXMObject* obj, int32_t* num);
// Triangles of a face group: 1 for a triangle, 2 a quad, extra + 1 a strip, else 0.
int32_t ColFaceTriangleCount(const VXMFace* face);
// Triangle j of a face group as an index triple.
void ColFaceTriangleAt(const VXMFace* face, int32_t j, int16_t* idx);

// Walks a set's triangles in order with a non-zero normal: triangles that skip(tri) passes
// are left before their corners are read; fn(group, tri, idx) returns false to stop.
template <class S, class F> void ColSetTriangles(const ColMapSet* set, S&& skip, F&& fn) {
    int32_t faceNum = 0;
    const VXMFace* faces = ColMeshFaces(set->obj, &faceNum);
    int32_t k = 0;
    for (int32_t g = 0; g < faceNum; ++g) {
        int32_t n = ColFaceTriangleCount(&faces[g]);
        for (int32_t j = 0; j < n; ++j, ++k) {
            const ColTri* tri = &set->tri[k];
            if (tri->normal.x == 0.0f && tri->normal.y == 0.0f && tri->normal.z == 0.0f)
                continue;
            if (skip(tri))
                continue;
            int16_t idx[3];
            ColFaceTriangleAt(&faces[g], j, idx);
            if (!fn(g, tri, idx))
                return;
        }
    }
}
template <class F> void ColSetTriangles(const ColMapSet* set, F&& fn) {
    ColSetTriangles(
        set, [](const ColTri*) { return false; }, fn);
}

// Builds and frees the sets' grids.
void ColGridBuild(void);
void ColGridFree(void);
// The triangles of a set that may lie with |centroid - p| squared <= reach2 + squared
// radius, in ascending order, at ColWork.cand[*base ..]: their number, or -1 when the whole
// set is to be walked. ColGridRelease(*base) ends the walk.
int32_t ColGridQuery(const ColMapSet* set, const Vec3& p, float reach2, int32_t* base);
void ColGridRelease(int32_t base);

// Where a walk's distance pre-rejection centres: triangles with |centroid - p| squared
// above reach2 + their squared radius are left anyway.
struct ColNear {
    Vec3 p;
    float reach2;
};

// ColSetTriangles over the triangles that can lie near: the same calls in the same order,
// minus triangles that the walk's own pre-rejection would leave.
template <class S, class F>
void ColSetTriangles(const ColMapSet* set, const ColNear& near, S&& skip, F&& fn) {
    int32_t base = 0;
    int32_t n = ColGridQuery(set, near.p, near.reach2, &base);
    if (n < 0) {
        ColSetTriangles(set, skip, fn);
        return;
    }
    const ColSetGrid* g = &ColWork.grids[set - ColWork.sets];
    for (int32_t i = 0; i < n; ++i) {
        int32_t k = ColWork.cand[base + i];
        const ColTri* tri = &set->tri[k];
        if (skip(tri))
            continue;
        if (!fn(g->ref[k].group, tri, g->ref[k].idx))
            break;
    }
    ColGridRelease(base);
}

// The inside test of a point against a triangle's edge normals.
bool ColInsideTest(const Vec3* q, const Vec3* vtx, const int16_t* idx, const ColTri* tri);
// The world normal of a set's triangle.
void ColWorldNormal(const ColMapSet* set, const Vec3* vtx, const int16_t* idx, Vec3* out);
// Fills the object's pending entry and sets flag bit 26.
void ColContactRecord(ColObj* obj, int32_t objIndex, const ColMapSet* set, const Vec3* normal,
                      uint32_t kind, int32_t group);
// Clears an object's pending entry.
void ColContactClear(ColContact* c);
// Whether an applied entry already names this triangle's face group.
bool ColContactSeen(const ColObj* obj, const VXMObject* mo, int32_t group);

// The set's bounding radius grown by an object's reach (its extent in the set's space):
// a centre passing just outside the set's sphere can still touch a triangle at its rim.
float ColSetReachRadius(const ColMapSet* set, float extent);

// The map passes; the pair pass reports a resolved pair and dropped map contacts.
void ColMapPassSphere(void);
void ColMapPassCylinder(void);
void ColPairPass(bool* resolved, bool* dropped);
// Sorts entries 0..count-1 by ascending key with the range queue.
void ColPairSort(ColSortEntry* e, int32_t count);
