// The collision manager: upright collision objects for characters and the collision form
// of the current map, solved once per frame against each other and the map triangles.
#pragma once

#include "graphics/gx_front/gxmath.h"
#include "src/game/scene3d/vxm_data.h"

#include <cstddef>
#include <cstdint>

enum {
    COL_OBJ_MAX = 256,
    COL_CONTACT_MAX = 8,
    COL_KIND_NUM = 14,
};

// ColState bits.
enum {
    COL_STATE_INIT = 0x1,
    COL_STATE_WBUF = 0x4,
    COL_STATE_SOLVED = 0x8,
    COL_STATE_MTX = 0x10,
    COL_STATE_CYLINDER = 0x20,
};

// Contact kind masks: floor-like kinds 0..6 with the vertical-push mark, wall-like kinds
// 7..13 with the side-push mark.
enum {
    COL_KIND_GROUP_A = 0x407F,
    COL_KIND_GROUP_B = 0xBF80,
    COL_PUSH_VERTICAL = 0x4000,
    COL_PUSH_SIDE = 0x8000,
};

struct ColObj;

struct ColPairInfo {
    uint8_t owner;
    int32_t user1;
    int32_t user2;
    Vec3 pos;    // at the pair's time, the middle of the shape
    Vec3 motion; // what a callback leaves here becomes the object's motion
    int32_t kind;
};

// Non-zero: this object is to be pushed.
typedef int32_t (*ColPairCB)(ColPairInfo* self, ColPairInfo* other);
typedef void (*ColMapCB)(ColObj* obj, void* user, Vec3* pos);

struct ColContact {
    Vec3 disp;   // the touched map part's movement of this frame
    Vec3 normal; // unit, away from the surface
    uint32_t kind;
    int16_t mapModel;
    VXMObject* obj;
    int16_t group;
};

struct ColContactParam {
    int32_t mode; // 0 reflect, 1 slide, else keep
    float push;
    float vscale;
    float slope;
    uint32_t surface;
};

struct ColObjDesc {
    float height;
    float radius;
    float bounce;
    uint8_t owner;
    int32_t user1;
    int32_t user2;
    int32_t mask;
    ColPairCB cb1;
    ColPairCB cb2;
    ColMapCB mapCb;
    void* user;
    uint32_t flags;
};

struct ColObj {
    float height;
    float radius;
    float bounce;
    uint8_t owner;
    int32_t user1;
    int32_t user2;
    int32_t mask;
    ColPairCB cb1;
    ColPairCB cb2;
    ColMapCB mapCb;
    void* user;
    uint32_t flags;
    uint32_t contactBits;
    uint32_t iterBits;
    Vec3 buf[2];
    int16_t contactNum;
    ColContact contact[COL_CONTACT_MAX + 1];
    Vec3 start;
    Vec3 motion;
    uint32_t surface;
    float sweepStart;
    float contactTime;
    uint32_t pairBits[8];
};
static_assert(offsetof(ColObj, flags) == offsetof(ColObjDesc, flags) &&
              offsetof(ColObj, user) == offsetof(ColObjDesc, user) &&
              offsetof(ColObj, contactBits) == offsetof(ColObjDesc, flags) + 4);

struct ColTri {
    Vec3 normal;
    Vec3 edge[3]; // in the plane, pointing inwards from p0-p1, p1-p2, p2-p0
    float d;      // n.p + d = 0 on the plane
    Vec3 centroid;
    float r2;
};

struct ColMapSet {
    VXMObject* obj;
    ColTri* tri;
    Vec3* local;   // each object's resolved position of the last solve, set space
    Vec3* carried; // right behind local, one block
    int32_t mapModel;
    int32_t mask;
    Vec3 center;
    float radius;
    Mtx34 mtx;
    Mtx34 prevMtx;
    Mtx34 inv;
    Mtx34 prevInv;
};

struct ColPair {
    float time;
    ColObj* a;
    ColObj* b;
    int16_t ia;
    int16_t ib;
    int32_t kind;
};

extern "C" {
void ColManInit(void);
void ColMapInit(const int16_t* models, int16_t num, int32_t objNum);
uint8_t ColReadyCheck(void);
void ColMapObjUpdate(void);
void ColAttrValueSet(int32_t mapModel, int32_t mask);
int32_t ColAttrValueGet(int32_t mapModel);
int32_t ColSolverModeClear(void);
int32_t ColSolverModeSet(void);
void ColManKill(void);
void ColFrameReset(void);
void ColContactSave(const ColContactParam* param, uint32_t mask);
void ColContactLoad(ColContactParam* param, uint32_t mask);
void ColObjPosSet(const Vec3* pos, int32_t index);
void ColObjPosGet(Vec3* pos, int32_t index);
void ColObjSet(const ColObjDesc* desc, int32_t index);
ColObj* ColObjGet(int32_t index);
ColObj* ColObjPtr(int32_t index);
int32_t ColRayCheck(const Vec3* start, const Vec3* end, int32_t mask, Vec3* hit, uint32_t* kind,
                    int32_t* mapModel, VXMObject** obj, int32_t* group);
void ColMapSolve(void);

void ColTriangleBuild(const Vec3* p0, const Vec3* p1, const Vec3* p2, ColTri* tri);
void ColRotMtxMake(Mtx34 out, const Vec3* rot);
// 0 with *tout the contact time, or -1..-6 (see col_solver.cpp).
int32_t ColTriSweep(const Vec3* p0, const Vec3* p1, const Vec3* d, float r, float tmax, float tmin,
                    const Vec3* vtx, const int16_t* idx, const ColTri* tri, float* tout);
int32_t ColPushOut(ColObj* obj, ColMapSet* set, float depth, const int16_t* idx, const Vec3* vtx,
                   Vec3* normal);
int32_t _ColCorrection(ColObj* obj);
int32_t ColEdgeSweep(const Vec3* p0, const Vec3* d, const ColObj* obj, const Vec3* a,
                     const Vec3* b, float* tout, int32_t* startOut);
}
