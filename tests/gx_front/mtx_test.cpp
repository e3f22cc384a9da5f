#include "graphics/gx_front/gxmath.h"
#include "graphics/gx_front/mtx_columns.h"
#include "tests/gx_front/float_bits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

// A general affine matrix without exact structure, for comparisons.
void general(Mtx34 m) {
    const float v[12] = {0.8f,  -0.3f,  0.5f, 2.5f, 0.2f, 1.1f,
                         -0.7f, -1.25f, 0.4f, 0.6f, 0.9f, 3.0f};
    memcpy(m, v, sizeof v);
}

TEST(Mtx, IdentityTransAndScale) {
    Mtx34 m;
    memset(m, 0xAB, sizeof m);
    MTXIdentity(m);
    expect_mtx_bits(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, "identity");
    MTXTrans(m, 1, 2, 3);
    expect_mtx_bits(m, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3}, "trans");
    MTXScale(m, 2, 3, 4);
    expect_mtx_bits(m, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0}, "scale");
}

TEST(Mtx, ConcatTreatsTheMatricesAsAffine) {
    Mtx34 t, s, ts;
    MTXTrans(t, 1, 2, 3);
    MTXScale(s, 2, 3, 4);
    MTXConcat(t, s, ts);
    expect_mtx_bits(ts, {2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3}, "T x S");
    MTXConcat(s, t, ts);
    expect_mtx_bits(ts, {2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 4, 12}, "S x T");

    Mtx34 list[2], out[2];
    MTXCopy(t, list[0]);
    MTXCopy(s, list[1]);
    MTXConcatArray(s, list, out, 2);
    expect_mtx_bits(out[0], {2, 0, 0, 2, 0, 3, 0, 6, 0, 0, 4, 12}, "array 0");
    expect_mtx_bits(out[1], {4, 0, 0, 0, 0, 9, 0, 0, 0, 0, 16, 0}, "array 1");
}

TEST(Mtx, ConcatKeepsTheRowByRowSumsBitsAndMayWriteOverEitherInput) {
    const float inf = INFINITY, nan = NAN, tiny = 1e-40f;
    // Sums of -0 products (which must stay -0 in every column), infinities, a NaN,
    // subnormals and values whose sums round; a's columns differ so a transposed result
    // shows.
    const std::initializer_list<float> cases[][2] = {
        {{1, 0, 0, -0.0f, 0, 1, 0, -0.0f, 0, 0, 1, 0},
         {-0.0f, -0.0f, -0.0f, -0.0f, -1, -1, -1, -1, -2, -2, -2, -2}},
        {{0.1f, 0.7f, -0.3f, 5, 1e20f, -1e20f, 3, 7, tiny, 2, tiny, -tiny},
         {3.3f, -1.1f, 0.9f, 1e-3f, 1e20f, 1e20f, -2, 11, 0.25f, tiny, 8, 100}},
        {{inf, 0, 1, 2, 0, nan, 0, 3, -inf, 1, 0, -0.0f}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const auto& c : cases) {
        Mtx34 a, b, want, got;
        std::copy(c[0].begin(), c[0].end(), &a[0][0]);
        std::copy(c[1].begin(), c[1].end(), &b[0][0]);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 4; ++j)
                want[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
            want[i][3] += a[i][3];
        }
        MTXConcat(a, b, got);
        EXPECT_EQ(std::memcmp(got, want, sizeof want), 0);
        MtxColumns columns;
        mtx_columns(a, &columns);
        Mtx34 over_b;
        memcpy(over_b, b, sizeof b);
        mtx_concat_columns(columns, over_b, over_b);
        EXPECT_EQ(std::memcmp(over_b, want, sizeof want), 0);
        MTXConcat(a, b, a);
        EXPECT_EQ(std::memcmp(a, want, sizeof want), 0);
    }
}

TEST(Mtx, ApplyTransposeAndReorder) {
    Mtx34 g, out;
    general(g);
    MTXTransApply(g, out, 1, 2, 3);
    expect_mtx_bits(out, {0.8f, -0.3f, 0.5f, 2.5f + 1, 0.2f, 1.1f, -0.7f, -1.25f + 2, 0.4f, 0.6f,
                          0.9f, 3.0f + 3});
    MTXScaleApply(g, out, 2, -1, 0.5f);
    expect_mtx_bits(out,
                    {1.6f, -0.6f, 1.0f, 5.0f, -0.2f, -1.1f, 0.7f, 1.25f, 0.2f, 0.3f, 0.45f, 1.5f});
    MTXTranspose(g, out);
    expect_mtx_bits(out, {0.8f, 0.2f, 0.4f, 0, -0.3f, 1.1f, 0.6f, 0, 0.5f, -0.7f, 0.9f, 0});

    Mtx43 ro;
    MTXReorder(g, ro);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(bits(ro[c][r]), bits(g[r][c])) << r << "," << c;
}

TEST(MtxInverse, ExactInverse) {
    Mtx34 m, inv;
    MTXScale(m, 2, 4, 8);
    m[0][3] = 1;
    m[1][3] = 2;
    m[2][3] = 3;
    ASSERT_EQ(MTXInverse(m, inv), 1);
    // The negated cofactors of zero come out as -0.
    expect_mtx_bits(inv,
                    {0.5f, -0.0f, 0, -0.5f, -0.0f, 0.25f, -0.0f, -0.5f, 0, -0.0f, 0.125f, -0.375f});
    ASSERT_EQ(MTXInvXpose(m, inv), 1);
    expect_mtx_bits(inv, {0.5f, -0.0f, 0, 0, -0.0f, 0.25f, -0.0f, 0, 0, -0.0f, 0.125f, 0});

    // A rotation with translation: inverse by transpose, exact for these values.
    Mtx34 r;
    MTXRotTrig(r, 'z', 1, 0);
    r[0][3] = 5;
    ASSERT_EQ(MTXInverse(r, inv), 1);
    expect_mtx_bits(inv, {0, 1, -0.0f, 0, -1, 0, -0.0f, 5, 0, -0.0f, 1, 0});
}

TEST(MtxInverse, SingularLeavesTheOutputUntouched) {
    Mtx34 singular[3];
    memset(singular[0], 0, sizeof(Mtx34)); // 3x3 part all zero
    singular[0][0][3] = 7;
    // Dependent rows whose products are exact, so the determinant is exactly 0.
    const float dependent[12] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 5, 9};
    memcpy(singular[1], dependent, sizeof dependent);
    MTXScale(singular[2], 1, 0, 1); // a zero scale
    for (auto& m : singular) {
        Mtx34 out, before;
        memset(out, 0x5A, sizeof out);
        memcpy(before, out, sizeof out);
        EXPECT_EQ(MTXInverse(m, out), 0);
        EXPECT_TRUE(same_bytes(out, before, sizeof out));
        EXPECT_EQ(MTXInvXpose(m, out), 0);
        EXPECT_TRUE(same_bytes(out, before, sizeof out));
    }
}

TEST(MtxInverse, NanDeterminantIsNotSingular) {
    Mtx34 m, out;
    MTXIdentity(m);
    m[1][1] = std::nanf("");
    EXPECT_EQ(MTXInverse(m, out), 1);
    EXPECT_TRUE(std::isnan(out[0][0]));
    EXPECT_EQ(MTXInvXpose(m, out), 1);
}

TEST(MtxRot, AxisLetters) {
    struct Case {
        char axis;
        std::initializer_list<float> rows;
    };
    // sin 1, cos 0.
    const Case cases[] = {
        {'x', {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}}, {'X', {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}},
        {'y', {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}}, {'Y', {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0}},
        {'z', {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}}, {'Z', {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        Mtx34 m;
        MTXRotTrig(m, c.axis, 1, 0);
        const char what[2] = {c.axis, 0};
        expect_mtx_bits(m, c.rows, what);
    }

    Mtx34 m, before;
    general(m);
    memcpy(before, m, sizeof m);
    MTXRotRad(m, 'q', 1.0f);
    MTXRotTrig(m, 'w', 1, 0);
    EXPECT_TRUE(same_bytes(m, before, sizeof m)) << "unknown axes leave the matrix";

    MTXRotRad(m, 'x', 0.7f);
    Mtx34 want;
    MTXRotTrig(want, 'x', sinf(0.7f), cosf(0.7f));
    EXPECT_TRUE(same_bytes(m, want, sizeof m));
}

TEST(MtxRot, AboutAVector) {
    const Vec3 axis = {0, 0, 3};
    Mtx34 m, z;
    MTXRotAxisRad(m, &axis, 0.5f);
    MTXRotRad(z, 'z', 0.5f);
    const float c = cosf(0.5f);
    expect_mtx_bits(m, {z[0][0], z[0][1], 0, 0, z[1][0], z[1][1], 0, 0, 0, 0, (1 - c) + c, 0});
}

TEST(MtxQuat, RotationFromQuaternion) {
    Mtx34 m;
    const Quat identity = {0, 0, 0, 1};
    MTXQuat(m, &identity);
    expect_mtx_bits(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, "identity");
    const Quat z90 = {0, 0, 2, 2}; // not unit length: still a pure rotation
    MTXQuat(m, &z90);
    expect_mtx_bits(m, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}, "z 90");
}

TEST(MtxReflect, AboutAPlane) {
    const Vec3 p = {0, 1, 0}, n = {0, 1, 0};
    Mtx34 m;
    MTXReflect(m, &p, &n);
    expect_mtx_bits(m, {1, 0, 0, 0, 0, -1, 0, 2, 0, 0, 1, 0});
}

TEST(MtxLookAt, ViewFromTheZAxis) {
    const Vec3 eye = {0, 0, 5}, up = {0, 1, 0}, target = {0, 0, 0};
    Mtx34 m;
    MTXLookAt(m, &eye, &up, &target);
    // -(0) is -0.0 in the translation of the first two rows.
    expect_mtx_bits(m, {1, 0, 0, -0.0f, 0, 1, 0, -0.0f, 0, 0, 1, -5});
}

TEST(MtxMultVec, PointsDirectionsAndReordered) {
    Mtx34 g;
    general(g);
    const Vec3 src[3] = {{1, 2, 3}, {-0.5f, 0.25f, 4}, {0, 0, 0}};
    Vec3 dst[3], one;
    MTXMultVecArray(g, src, dst, 3);
    for (int i = 0; i < 3; ++i) {
        const Vec3& s = src[i];
        expect_vec_bits(dst[i], g[0][0] * s.x + g[0][1] * s.y + g[0][2] * s.z + g[0][3],
                        g[1][0] * s.x + g[1][1] * s.y + g[1][2] * s.z + g[1][3],
                        g[2][0] * s.x + g[2][1] * s.y + g[2][2] * s.z + g[2][3], "point");
        MTXMultVec(g, &s, &one);
        EXPECT_TRUE(same_bytes(&one, &dst[i], sizeof one));
    }
    MTXMultVecArraySR(g, src, dst, 3);
    for (int i = 0; i < 3; ++i) {
        const Vec3& s = src[i];
        expect_vec_bits(dst[i], g[0][0] * s.x + g[0][1] * s.y + g[0][2] * s.z,
                        g[1][0] * s.x + g[1][1] * s.y + g[1][2] * s.z,
                        g[2][0] * s.x + g[2][1] * s.y + g[2][2] * s.z, "direction");
        MTXMultVecSR(g, &s, &one);
        EXPECT_TRUE(same_bytes(&one, &dst[i], sizeof one));
    }
    // The reordered matrix transforms points to the same bits.
    Mtx43 ro;
    MTXReorder(g, ro);
    Vec3 via_ro[3], via_m[3];
    MTXROMultVecArray(ro, src, via_ro, 3);
    MTXMultVecArray(g, src, via_m, 3);
    EXPECT_TRUE(same_bytes(via_ro, via_m, sizeof via_m));

    // A count of 0 writes nothing.
    Vec3 untouched = {9, 9, 9};
    MTXMultVecArray(g, src, &untouched, 0);
    MTXMultVecArraySR(g, src, &untouched, 0);
    MTXROMultVecArray(ro, src, &untouched, 0);
    expect_vec_bits(untouched, 9, 9, 9);
}

// A routine's address as linked: two functions declared apart are two addresses to the
// compiler (clang folds their comparison to false), so the value passes through an empty asm.
template <class F>
uintptr_t linked_address(F* f) {
    uintptr_t at = reinterpret_cast<uintptr_t>(f);
    asm volatile("" : "+r"(at));
    return at;
}

TEST(Mtx, PairedSingleNamesAreTheSameMembers) {
    EXPECT_EQ(linked_address(&PSMTXConcat), linked_address(&MTXConcat));
    EXPECT_EQ(linked_address(&PSMTXMultVec), linked_address(&MTXMultVec));
    EXPECT_EQ(linked_address(&PSMTXInverse), linked_address(&MTXInverse));
    EXPECT_EQ(linked_address(&PSMTXROMultVecArray), linked_address(&MTXROMultVecArray));
}

} // namespace
