// Map-space queries: a point kept on the floors and out of the walls of map objects,
// the scenery objects whose models carry map attribute areas. Game modules register
// the objects in Ky3DMapObj and set Ky3DMapObjNum; the queries read them in order.
#pragma once

#include <cstdint>

#include "graphics/gx_front/gxmath.h"

struct OMOBJECT;

enum {
    KY3D_MAP_OBJ_MAX = 16,
    KY3D_MAP_WALL_HIT_MAX = 32,
    KY3D_MAP_FLOOR_TRI_MAX = 19,
};

struct KY3DMAPHIT {
    Vec3 point;  // world space
    Vec3 normal; // model space
};

extern "C" {
// Read as held inside 0..16.
extern int32_t Ky3DMapObjNum;
extern OMOBJECT* Ky3DMapObj[KY3D_MAP_OBJ_MAX];
extern Mtx34 Ky3DMapMtx;
extern Mtx34 Ky3DMapMtxInv;
extern float Ky3DMapPushX, Ky3DMapPushZ;
extern KY3DMAPHIT Ky3DMapWallHit[KY3D_MAP_WALL_HIT_MAX];
extern int32_t Ky3DMapWallHitNum;
extern uint32_t Ky3DMapFloorTri[KY3D_MAP_FLOOR_TRI_MAX][3];
extern int32_t Ky3DMapFloorTriNum;
extern Vec3 Ky3DMapFloorNormal;

// Moves a sphere out of every wall it touches: the push accumulates in Ky3DMapPushX/Z.
void Ky3DMapWallPush(float radius, float x, float y, float z);
// The height of the nearest floor under the point below y + step, and its normal; y
// and the normal's x, y = 0, 1 when there is none.
float Ky3DMapFloorHeight(float x, float y, float z, float step, float normal[3]);
void Ky3DMapPushAdd(float dx, float dz, float length);
// The object's model-to-world matrix and its inverse; the point into model space.
void Ky3DMapObjToLocal(Mtx34 fwd, Mtx34 inv, Vec3* point, const OMOBJECT* object);
bool Ky3DMapTriHit(const Vec3* v0, const Vec3* v1, const Vec3* v2, const Vec3* point,
                   float radius, Vec3* closest);
bool Ky3DMapQuadHit(const Vec3* v0, const Vec3* v1, const Vec3* v2, const Vec3* v3,
                    const Vec3* point, float radius, Vec3* closest);
// The point of the triangle (0, e1, e2) nearest p, all relative to its first vertex;
// the origin for a flat triangle.
void Ky3DMapTriClosest(const Vec3* e1, const Vec3* e2, const Vec3* n, const Vec3* p,
                       Vec3* closest);
}
