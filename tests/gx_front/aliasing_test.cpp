// Every member whose output may be one of its inputs gives the same bits either way.
#include "graphics/gx_front/gxmath.h"
#include "tests/gx_front/float_bits.h"

#include <functional>
#include <string>

namespace {

struct Operands {
    Mtx34 a, b;
    Vec3 u[3], v[3];
    Quat p, q, s;
};

void fill(Operands& o) {
    const float ma[12] = {0.8f,  -0.3f,  0.5f, 2.5f, 0.2f, 1.1f,
                          -0.7f, -1.25f, 0.4f, 0.6f, 0.9f, 3.0f};
    const float mb[12] = {1.5f, 0.1f, -0.2f, -4, 0.3f, 0.7f, 0.6f, 0.5f, -0.9f, 0.25f, 1.2f, 7};
    memcpy(o.a, ma, sizeof ma);
    memcpy(o.b, mb, sizeof mb);
    o.u[0] = {1, 2, 3};
    o.u[1] = {-0.5f, 0.25f, 4};
    o.u[2] = {0.1f, 0.2f, 0.3f};
    o.v[0] = {-3, 0.5f, 2};
    o.v[1] = {7, -1, 0.125f};
    o.v[2] = {0.3f, -0.6f, 0.9f};
    o.p = {0.1f, 0.7f, -0.3f, 0.6f};
    o.q = {-0.4f, 0.2f, 0.5f, 0.7f};
    o.s = {0.3f, -0.1f, 0.8f, 0.5f};
}

// A case runs the member once with a separate output and once writing over an input;
// `result` picks the bytes to compare in each run.
struct Case {
    std::string name;
    std::function<void(Operands&, bool alias)> run;
    std::function<const void*(const Operands&, bool alias)> result;
    size_t size;
};

// Separate output lands in `out` members named here; aliased runs overwrite an input.
struct Outputs {
    Mtx34 m;
    Vec3 v[3];
    Quat q;
};
Outputs g_out;

template <typename T> const void* pick(const T& aliased, const T& separate, bool alias) {
    return alias ? static_cast<const void*>(&aliased) : static_cast<const void*>(&separate);
}

std::vector<Case> cases() {
    std::vector<Case> c;
    auto mtx = [&](std::string name, auto fn, bool out_is_a) {
        c.push_back({name,
                     [fn, out_is_a](Operands& o, bool alias) {
                         fn(o, alias ? (out_is_a ? o.a : o.b) : g_out.m);
                     },
                     [out_is_a](const Operands& o, bool alias) {
                         return pick(out_is_a ? o.a : o.b, g_out.m, alias);
                     },
                     sizeof(Mtx34)});
    };
    mtx(
        "MTXConcat ab=a", [](Operands& o, Mtx34 out) { MTXConcat(o.a, o.b, out); }, true);
    mtx(
        "MTXConcat ab=b", [](Operands& o, Mtx34 out) { MTXConcat(o.a, o.b, out); }, false);
    mtx(
        "MTXCopy", [](Operands& o, Mtx34 out) { MTXCopy(o.a, out); }, true);
    mtx(
        "MTXTranspose", [](Operands& o, Mtx34 out) { MTXTranspose(o.a, out); }, true);
    mtx(
        "MTXInverse", [](Operands& o, Mtx34 out) { ASSERT_EQ(MTXInverse(o.a, out), 1); }, true);
    mtx(
        "MTXInvXpose", [](Operands& o, Mtx34 out) { ASSERT_EQ(MTXInvXpose(o.a, out), 1); }, true);
    mtx(
        "MTXTransApply", [](Operands& o, Mtx34 out) { MTXTransApply(o.a, out, 1, -2, 0.5f); },
        true);
    mtx(
        "MTXScaleApply", [](Operands& o, Mtx34 out) { MTXScaleApply(o.a, out, 3, 0.5f, -1); },
        true);
    mtx(
        "MTXConcatArray",
        [](Operands& o, Mtx34 out) { MTXConcatArray(o.a, &o.b, reinterpret_cast<Mtx34*>(out), 1); },
        false);

    auto vec = [&](std::string name, auto fn, int count, bool out_is_u) {
        c.push_back({name,
                     [fn, out_is_u](Operands& o, bool alias) {
                         fn(o, alias ? (out_is_u ? o.u : o.v) : g_out.v);
                     },
                     [out_is_u](const Operands& o, bool alias) {
                         return pick(out_is_u ? o.u : o.v, g_out.v, alias);
                     },
                     sizeof(Vec3) * count});
    };
    vec(
        "MTXMultVec", [](Operands& o, Vec3* out) { MTXMultVec(o.a, o.u, out); }, 1, true);
    vec(
        "MTXMultVecSR", [](Operands& o, Vec3* out) { MTXMultVecSR(o.a, o.u, out); }, 1, true);
    vec(
        "MTXMultVecArray", [](Operands& o, Vec3* out) { MTXMultVecArray(o.a, o.u, out, 3); }, 3,
        true);
    vec(
        "MTXMultVecArraySR", [](Operands& o, Vec3* out) { MTXMultVecArraySR(o.a, o.u, out, 3); }, 3,
        true);
    vec(
        "MTXROMultVecArray",
        [](Operands& o, Vec3* out) {
            Mtx43 ro;
            MTXReorder(o.a, ro);
            MTXROMultVecArray(ro, o.u, out, 3);
        },
        3, true);
    vec(
        "VECAdd out=a", [](Operands& o, Vec3* out) { VECAdd(o.u, o.v, out); }, 1, true);
    vec(
        "VECAdd out=b", [](Operands& o, Vec3* out) { VECAdd(o.u, o.v, out); }, 1, false);
    vec(
        "VECSubtract", [](Operands& o, Vec3* out) { VECSubtract(o.u, o.v, out); }, 1, false);
    vec(
        "VECScale", [](Operands& o, Vec3* out) { VECScale(o.u, out, 0.3f); }, 1, true);
    vec(
        "VECNormalize", [](Operands& o, Vec3* out) { VECNormalize(o.u, out); }, 1, true);
    vec(
        "PSVECNormalize", [](Operands& o, Vec3* out) { PSVECNormalize(o.u, out); }, 1, true);
    vec(
        "VECCrossProduct axb=a", [](Operands& o, Vec3* out) { VECCrossProduct(o.u, o.v, out); }, 1,
        true);
    vec(
        "VECCrossProduct axb=b", [](Operands& o, Vec3* out) { VECCrossProduct(o.u, o.v, out); }, 1,
        false);
    vec(
        "VECHalfAngle half=a", [](Operands& o, Vec3* out) { VECHalfAngle(o.u, o.v, out); }, 1,
        true);
    vec(
        "VECHalfAngle half=b", [](Operands& o, Vec3* out) { VECHalfAngle(o.u, o.v, out); }, 1,
        false);
    vec(
        "VECReflect dst=src", [](Operands& o, Vec3* out) { VECReflect(o.u, o.v, out); }, 1, true);
    vec(
        "VECReflect dst=normal", [](Operands& o, Vec3* out) { VECReflect(o.u, o.v, out); }, 1,
        false);

    auto quat = [&](std::string name, auto fn, bool out_is_p) {
        c.push_back({name,
                     [fn, out_is_p](Operands& o, bool alias) {
                         fn(o, alias ? (out_is_p ? &o.p : &o.q) : &g_out.q);
                     },
                     [out_is_p](const Operands& o, bool alias) {
                         return pick(out_is_p ? o.p : o.q, g_out.q, alias);
                     },
                     sizeof(Quat)});
    };
    quat(
        "QUATAdd", [](Operands& o, Quat* out) { QUATAdd(&o.p, &o.q, out); }, true);
    quat(
        "QUATSubtract", [](Operands& o, Quat* out) { QUATSubtract(&o.p, &o.q, out); }, false);
    quat(
        "QUATMultiply pq=p", [](Operands& o, Quat* out) { QUATMultiply(&o.p, &o.q, out); }, true);
    quat(
        "QUATMultiply pq=q", [](Operands& o, Quat* out) { QUATMultiply(&o.p, &o.q, out); }, false);
    quat(
        "QUATDivide r=p", [](Operands& o, Quat* out) { QUATDivide(&o.p, &o.q, out); }, true);
    quat(
        "QUATDivide r=q", [](Operands& o, Quat* out) { QUATDivide(&o.p, &o.q, out); }, false);
    quat(
        "QUATInverse", [](Operands& o, Quat* out) { QUATInverse(&o.p, out); }, true);
    quat(
        "QUATScale", [](Operands& o, Quat* out) { QUATScale(&o.p, out, 1.5f); }, true);
    quat(
        "QUATNormalize", [](Operands& o, Quat* out) { QUATNormalize(&o.p, out); }, true);
    quat(
        "QUATExp", [](Operands& o, Quat* out) { QUATExp(&o.p, out); }, true);
    quat(
        "QUATLogN", [](Operands& o, Quat* out) { QUATLogN(&o.p, out); }, true);
    quat(
        "QUATMakeClosest", [](Operands& o, Quat* out) { QUATMakeClosest(&o.p, &o.q, out); }, true);
    quat(
        "QUATLerp r=p", [](Operands& o, Quat* out) { QUATLerp(&o.p, &o.q, out, 0.3f); }, true);
    quat(
        "QUATLerp r=q", [](Operands& o, Quat* out) { QUATLerp(&o.p, &o.q, out, 0.3f); }, false);
    quat(
        "QUATSlerp r=p", [](Operands& o, Quat* out) { QUATSlerp(&o.p, &o.q, out, 0.3f); }, true);
    quat(
        "QUATSlerp r=q", [](Operands& o, Quat* out) { QUATSlerp(&o.p, &o.q, out, 0.3f); }, false);
    quat(
        "QUATSquad r=p",
        [](Operands& o, Quat* out) { QUATSquad(&o.p, &o.s, &o.s, &o.q, out, 0.3f); }, true);
    quat(
        "QUATCompA a=qprev", [](Operands& o, Quat* out) { QUATCompA(&o.p, &o.s, &o.q, out); },
        true);
    quat(
        "QUATCompA a=qnext", [](Operands& o, Quat* out) { QUATCompA(&o.p, &o.s, &o.q, out); },
        false);
    return c;
}

TEST(Aliasing, OutputOverAnInputGivesTheSameBits) {
    for (const Case& c : cases()) {
        Operands separate, aliased;
        fill(separate);
        fill(aliased);
        memset(&g_out, 0, sizeof g_out);
        c.run(separate, false);
        c.run(aliased, true);
        EXPECT_TRUE(same_bytes(c.result(separate, false), c.result(aliased, true), c.size))
            << c.name;
    }
}

TEST(Aliasing, InPlaceCopyIsANoOp) {
    Operands o;
    fill(o);
    Mtx34 before;
    memcpy(before, o.a, sizeof before);
    MTXCopy(o.a, o.a);
    EXPECT_TRUE(same_bytes(o.a, before, sizeof before));
}

} // namespace
