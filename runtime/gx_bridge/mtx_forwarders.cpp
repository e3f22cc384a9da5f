#include "runtime/gx_bridge/mtx_forwarders.h"

extern "C" {

void mtx_fwd_identity(Mtx34 m) {
    MTXIdentity(m);
}
void mtx_fwd_copy(const Mtx34 src, Mtx34 dst) {
    MTXCopy(src, dst);
}
void mtx_fwd_concat(const Mtx34 a, const Mtx34 b, Mtx34 ab) {
    MTXConcat(a, b, ab);
}
int mtx_fwd_inverse(const Mtx34 src, Mtx34 inv) {
    return MTXInverse(src, inv);
}
int mtx_fwd_inverse_transpose(const Mtx34 src, Mtx34 invX) {
    return MTXInvXpose(src, invX);
}
void mtx_fwd_reorder(const Mtx34 src, Mtx43 dst) {
    MTXReorder(src, dst);
}
void mtx_fwd_translation(Mtx34 m, float x, float y, float z) {
    MTXTrans(m, x, y, z);
}
void mtx_fwd_scale(Mtx34 m, float x, float y, float z) {
    MTXScale(m, x, y, z);
}
void mtx_fwd_rotation_axis_letter(Mtx34 m, char axis, float rad) {
    MTXRotRad(m, axis, rad);
}

void mtx_fwd_rotation_axis_vector(Mtx34 m, const Vec3* axis, float rad) {
    MTXRotAxisRad(m, axis, rad);
}

void mtx_fwd_mult_point(const Mtx34 m, const Vec3* src, Vec3* dst) {
    MTXMultVec(m, src, dst);
}

void mtx_fwd_mult_point_array(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count) {
    MTXMultVecArray(m, srcBase, dstBase, count);
}

void mtx_fwd_mult_dir(const Mtx34 m, const Vec3* src, Vec3* dst) {
    MTXMultVecSR(m, src, dst);
}

void mtx_fwd_mult_dir_array(const Mtx34 m, const Vec3* srcBase, Vec3* dstBase, uint32_t count) {
    MTXMultVecArraySR(m, srcBase, dstBase, count);
}

void vec_fwd_add(const Vec3* a, const Vec3* b, Vec3* out) {
    VECAdd(a, b, out);
}
void vec_fwd_sub(const Vec3* a, const Vec3* b, Vec3* out) {
    VECSubtract(a, b, out);
}
void vec_fwd_scale(const Vec3* src, Vec3* dst, float scale) {
    VECScale(src, dst, scale);
}
float vec_fwd_dot(const Vec3* a, const Vec3* b) {
    return VECDotProduct(a, b);
}
void vec_fwd_cross(const Vec3* a, const Vec3* b, Vec3* axb) {
    VECCrossProduct(a, b, axb);
}

} // extern "C"
