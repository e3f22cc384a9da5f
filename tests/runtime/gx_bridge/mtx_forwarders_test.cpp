#include "runtime/gx_bridge/mtx_forwarders.h"
#include "tests/gx_front/float_bits.h"

namespace {

const Mtx34 kM = {{0.8f, -0.3f, 0.5f, 2.5f}, {0.2f, 1.1f, -0.7f, -1.25f}, {0.4f, 0.6f, 0.9f, 3}};
const Vec3 kA[2] = {{1, 2, 3}, {-0.5f, 0.25f, 4}};
const Vec3 kB = {0.3f, -0.6f, 0.9f};

// Each entry point gives the library member's bits.
TEST(MtxForwarders, PassThroughToTheLibrary) {
    Mtx34 got, want;
    mtx_fwd_identity(got);
    MTXIdentity(want);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "identity";
    mtx_fwd_copy(kM, got);
    EXPECT_TRUE(same_bytes(got, kM, sizeof got)) << "copy";
    mtx_fwd_concat(kM, kM, got);
    MTXConcat(kM, kM, want);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "concat";
    EXPECT_EQ(mtx_fwd_inverse(kM, got), MTXInverse(kM, want));
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "inverse";
    EXPECT_EQ(mtx_fwd_inverse_transpose(kM, got), MTXInvXpose(kM, want));
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "inverse transpose";
    mtx_fwd_translation(got, 1, 2, 3);
    MTXTrans(want, 1, 2, 3);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "translation";
    mtx_fwd_scale(got, 1, 2, 3);
    MTXScale(want, 1, 2, 3);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "scale";
    mtx_fwd_rotation_axis_letter(got, 'Z', 0.4f);
    MTXRotRad(want, 'Z', 0.4f);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "axis letter";
    mtx_fwd_rotation_axis_vector(got, &kB, 0.4f);
    MTXRotAxisRad(want, &kB, 0.4f);
    EXPECT_TRUE(same_bytes(got, want, sizeof got)) << "axis vector";

    Mtx43 ro_got, ro_want;
    mtx_fwd_reorder(kM, ro_got);
    MTXReorder(kM, ro_want);
    EXPECT_TRUE(same_bytes(ro_got, ro_want, sizeof ro_got)) << "reorder";

    Vec3 v[2], w[2];
    mtx_fwd_mult_point(kM, kA, v);
    MTXMultVec(kM, kA, w);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "point";
    mtx_fwd_mult_point_array(kM, kA, v, 2);
    MTXMultVecArray(kM, kA, w, 2);
    EXPECT_TRUE(same_bytes(v, w, sizeof v)) << "point array";
    mtx_fwd_mult_dir(kM, kA, v);
    MTXMultVecSR(kM, kA, w);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "direction";
    mtx_fwd_mult_dir_array(kM, kA, v, 2);
    MTXMultVecArraySR(kM, kA, w, 2);
    EXPECT_TRUE(same_bytes(v, w, sizeof v)) << "direction array";

    vec_fwd_add(kA, &kB, v);
    VECAdd(kA, &kB, w);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "add";
    vec_fwd_sub(kA, &kB, v);
    VECSubtract(kA, &kB, w);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "sub";
    vec_fwd_scale(kA, v, 0.7f);
    VECScale(kA, w, 0.7f);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "scale";
    EXPECT_EQ(bits(vec_fwd_dot(kA, &kB)), bits(VECDotProduct(kA, &kB)));
    vec_fwd_cross(kA, &kB, v);
    VECCrossProduct(kA, &kB, w);
    EXPECT_TRUE(same_bytes(v, w, sizeof(Vec3))) << "cross";
}

TEST(MtxForwarders, SingularInverseAndAliasedConcat) {
    Mtx34 zero = {}, out, before;
    memset(out, 0x5A, sizeof out);
    memcpy(before, out, sizeof out);
    EXPECT_EQ(mtx_fwd_inverse(zero, out), 0);
    EXPECT_EQ(mtx_fwd_inverse_transpose(zero, out), 0);
    EXPECT_TRUE(same_bytes(out, before, sizeof out));

    Mtx34 a, want;
    memcpy(a, kM, sizeof a);
    MTXConcat(kM, kM, want);
    mtx_fwd_concat(a, a, a);
    EXPECT_TRUE(same_bytes(a, want, sizeof a));
}

} // namespace
