// The console's matrix, vector and quaternion library, as the game's code calls it.
//
// Pure functions without state. Matrices are row-major float arrays: a point is
// transformed as M·(x, y, z, 1), column 3 of a Mtx34 is the translation. Arithmetic is
// single precision in the console's order of operations; PSVECNormalize, PSVECMag and
// PSVECDistance go through the console's reciprocal-square-root estimate so their bits
// match the hardware. Output arguments follow the inputs.
#pragma once

#include <cstdint>

typedef float Mtx34[3][4];
typedef float Mtx44[4][4];
// Reordered Mtx34: row c holds column c of the Mtx34.
typedef float Mtx43[4][3];

struct Vec3 {
    float x, y, z;
};

// w is the scalar part.
struct Quat {
    float x, y, z, w;
};

extern "C" {
// Matrix builders and combinations. Unless noted, an output may be an input.
void MTXIdentity(Mtx34 m);
void MTXCopy(const Mtx34 src, Mtx34 dst);
void MTXConcat(const Mtx34 a, const Mtx34 b, Mtx34 ab);
void MTXConcatArray(const Mtx34 a, const Mtx34* srcBase, Mtx34* dstBase, uint32_t count);
void MTXTranspose(const Mtx34 src, Mtx34 xPose);
// Return 1, or 0 with the output untouched when the determinant is exactly 0.
int MTXInverse(const Mtx34 src, Mtx34 inv);
int MTXInvXpose(const Mtx34 src, Mtx34 invX);
void MTXTrans(Mtx34 m, float x, float y, float z);
void MTXTransApply(const Mtx34 src, Mtx34 dst, float x, float y, float z);
void MTXScale(Mtx34 m, float x, float y, float z);
void MTXScaleApply(const Mtx34 src, Mtx34 dst, float x, float y, float z);
// axis is 'x', 'y' or 'z' in either case; any other character leaves m as it was.
void MTXRotRad(Mtx34 m, char axis, float rad);
void MTXRotTrig(Mtx34 m, char axis, float sinA, float cosA);
void MTXRotAxisRad(Mtx34 m, const Vec3* axis, float rad);
void MTXQuat(Mtx34 m, const Quat* q);
// Reflection about the plane through p with unit normal n.
void MTXReflect(Mtx34 m, const Vec3* p, const Vec3* n);
void MTXLookAt(Mtx34 m, const Vec3* camPos, const Vec3* camUp, const Vec3* target);
// src and dst must not overlap.
void MTXReorder(const Mtx34 src, Mtx43 dst);

// Projections; fovY in degrees.
void MTXFrustum(Mtx44 m, float t, float b, float l, float r, float n, float f);
void MTXPerspective(Mtx44 m, float fovY, float aspect, float n, float f);
void MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f);

// Texture projections of lights: view space to texture s, t.
void MTXLightFrustum(Mtx34 m, float t, float b, float l, float r, float n, float scaleS,
                     float scaleT, float transS, float transT);
void MTXLightPerspective(Mtx34 m, float fovY, float aspect, float scaleS, float scaleT,
                         float transS, float transT);
void MTXLightOrtho(Mtx34 m, float t, float b, float l, float r, float scaleS, float scaleT,
                   float transS, float transT);

// Transforms of packed vectors; dst may equal src, element by element.
void MTXMultVec(const Mtx34 m, const Vec3* src, Vec3* dst);
void MTXMultVecArray(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void MTXMultVecSR(const Mtx34 m, const Vec3* src, Vec3* dst);
void MTXMultVecArraySR(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void MTXROMultVecArray(const Mtx43 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);

// Paired-single names of the matrix members; their results equal the plain ones.
void PSMTXIdentity(Mtx34 m);
void PSMTXCopy(const Mtx34 src, Mtx34 dst);
void PSMTXConcat(const Mtx34 a, const Mtx34 b, Mtx34 ab);
void PSMTXConcatArray(const Mtx34 a, const Mtx34* srcBase, Mtx34* dstBase, uint32_t count);
void PSMTXTranspose(const Mtx34 src, Mtx34 xPose);
int PSMTXInverse(const Mtx34 src, Mtx34 inv);
int PSMTXInvXpose(const Mtx34 src, Mtx34 invX);
void PSMTXTrans(Mtx34 m, float x, float y, float z);
void PSMTXTransApply(const Mtx34 src, Mtx34 dst, float x, float y, float z);
void PSMTXScale(Mtx34 m, float x, float y, float z);
void PSMTXScaleApply(const Mtx34 src, Mtx34 dst, float x, float y, float z);
void PSMTXRotRad(Mtx34 m, char axis, float rad);
void PSMTXRotTrig(Mtx34 m, char axis, float sinA, float cosA);
void PSMTXRotAxisRad(Mtx34 m, const Vec3* axis, float rad);
void PSMTXQuat(Mtx34 m, const Quat* q);
void PSMTXReflect(Mtx34 m, const Vec3* p, const Vec3* n);
void PSMTXReorder(const Mtx34 src, Mtx43 dst);
void PSMTXMultVec(const Mtx34 m, const Vec3* src, Vec3* dst);
void PSMTXMultVecArray(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void PSMTXMultVecSR(const Mtx34 m, const Vec3* src, Vec3* dst);
void PSMTXMultVecArraySR(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);
void PSMTXROMultVecArray(const Mtx43 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count);

// Vectors. Outputs may be inputs.
void VECAdd(const Vec3* a, const Vec3* b, Vec3* out);
void VECSubtract(const Vec3* a, const Vec3* b, Vec3* out);
void VECScale(const Vec3* src, Vec3* dst, float scale);
// No zero test: a zero vector gives NaNs.
void VECNormalize(const Vec3* src, Vec3* unit);
// (x² + z²) + y², the paired-single order.
float VECSquareMag(const Vec3* v);
// (x² + y²) + z².
float C_VECSquareMag(const Vec3* v);
float C_VECMag(const Vec3* v);
float PSVECMag(const Vec3* v);
void PSVECNormalize(const Vec3* src, Vec3* unit);
float VECDotProduct(const Vec3* a, const Vec3* b);
void VECCrossProduct(const Vec3* a, const Vec3* b, Vec3* axb);
void VECHalfAngle(const Vec3* a, const Vec3* b, Vec3* half);
void VECReflect(const Vec3* src, const Vec3* normal, Vec3* dst);
float VECSquareDistance(const Vec3* a, const Vec3* b);
float C_VECDistance(const Vec3* a, const Vec3* b);
float PSVECDistance(const Vec3* a, const Vec3* b);

// Quaternions. Outputs may be inputs.
void QUATAdd(const Quat* p, const Quat* q, Quat* r);
void QUATSubtract(const Quat* p, const Quat* q, Quat* r);
void QUATMultiply(const Quat* p, const Quat* q, Quat* pq);
// r = q⁻¹ × p.
void QUATDivide(const Quat* p, const Quat* q, Quat* r);
void QUATInverse(const Quat* src, Quat* inv);
void QUATScale(const Quat* q, Quat* r, float scale);
float QUATDotProduct(const Quat* p, const Quat* q);
void QUATNormalize(const Quat* src, Quat* unit);
void QUATExp(const Quat* q, Quat* r);
void QUATLogN(const Quat* q, Quat* r);
void QUATMakeClosest(const Quat* q, const Quat* qto, Quat* r);
void QUATRotAxisRad(Quat* r, const Vec3* axis, float rad);
void QUATMtx(Quat* r, const Mtx34 m);
void QUATLerp(const Quat* p, const Quat* q, Quat* r, float t);
void QUATSlerp(const Quat* p, const Quat* q, Quat* r, float t);
void QUATSquad(const Quat* p, const Quat* a, const Quat* b, const Quat* q, Quat* r, float t);
void QUATCompA(const Quat* qprev, const Quat* q, const Quat* qnext, Quat* a);
}
