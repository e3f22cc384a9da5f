// The collision manager's state and the helpers its solver files share.
#pragma once

#include "characters/colman.h"

#include <cmath>
#include <cstdint>

struct ColSortEntry {
    float key;
    ColPair* pair;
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
    int32_t pairMax;  // room of the pair list and the sort buffer
    int32_t stackMax; // room of each range stack
    int32_t iterLast; // iterations of the last solve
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
// Components below a thousandth count as zero.
inline float Round3(float v) {
    return fabsf(v) < 0.001f ? 0.0f : v;
}

extern ColManWork ColWork;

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
    ColSetTriangles(set, [](const ColTri*) { return false; }, fn);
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
