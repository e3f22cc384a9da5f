// Matrix loads, the current matrix, projection and viewport.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include "graphics/gx_front/gx_stream.h"

#include <vector>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Stream;
using prism::gx::shadow_state;

class Transform : public gxtest::FrontEnd {};

void numbered(Mtx34 m) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = static_cast<float>(r * 4 + c + 1);
}

TEST_F(Transform, MatrixLoadsGoToTheirXfAddressesRowByRow) {
    Mtx34 m;
    numbered(m);
    GXLoadPosMtxImm(m, 3);
    GXLoadNrmMtxImm(m, 3);
    GXLoadTexMtxImm(m, 60, 0);
    GXLoadTexMtxImm(m, 125, 1);
    Stream want;
    want.u8(0x10).u32(11u << 16 | 12);
    for (int i = 1; i <= 12; ++i)
        want.f32(static_cast<float>(i));
    want.u8(0x10).u32(8u << 16 | 0x409);
    for (float v : {1.f, 2.f, 3.f, 5.f, 6.f, 7.f, 9.f, 10.f, 11.f})
        want.f32(v);
    want.u8(0x10).u32(11u << 16 | 0xF0);
    for (int i = 1; i <= 12; ++i)
        want.f32(static_cast<float>(i));
    want.u8(0x10).u32(7u << 16 | 0x5F4);
    for (int i = 1; i <= 8; ++i)
        want.f32(static_cast<float>(i));
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
}

TEST_F(Transform, XfLoadsOfEveryLengthKeepTheirWordsInOrder) {
    // Lengths around the writer's block of 64 words, floats and raw words alike.
    for (uint32_t count : {1u, 63u, 64u, 65u, 129u, 200u}) {
        fifo::reset();
        std::vector<float> f(count);
        std::vector<uint32_t> w(count);
        for (uint32_t i = 0; i < count; ++i) {
            f[i] = 0.5f * static_cast<float>(i) - 3.0f;
            w[i] = 0x01020304u * (i + 1);
        }
        prism::gx::write_xf_floats(0x100, f.data(), count);
        prism::gx::write_xf_words(0x40, w.data(), count);
        Stream want;
        want.u8(0x10).u32((count - 1) << 16 | 0x100);
        for (float v : f)
            want.f32(v);
        want.u8(0x10).u32((count - 1) << 16 | 0x40);
        for (uint32_t v : w)
            want.u32(v);
        EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b)) << count;
    }
}

TEST_F(Transform, AnXfLoadPastTheFifosEndOrIntoAListKeepsItsBytes) {
    Mtx34 m;
    numbered(m);
    Stream want;
    want.u8(0x10).u32(11u << 16 | 0);
    for (int i = 1; i <= 12; ++i)
        want.f32(static_cast<float>(i));
    // Three bytes short of room: the FIFO grows under the load.
    const uint32_t capacity = fifo::capacity();
    const std::vector<uint8_t> fill(capacity - fifo::size() - want.b.size() + 3, 0);
    fifo::append_raw(fill.data(), static_cast<uint32_t>(fill.size()));
    const uint32_t at = fifo::size();
    GXLoadPosMtxImm(m, 0);
    EXPECT_GT(fifo::capacity(), capacity);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes(at)), gxtest::hex(want.b));
    // While a list records, the load goes into the list and not the FIFO.
    fifo::reset();
    alignas(32) uint8_t list[128] = {};
    GXBeginDisplayList(list, sizeof list);
    GXLoadPosMtxImm(m, 0);
    const uint32_t length = GXEndDisplayList();
    EXPECT_EQ(fifo::size(), 0u);
    ASSERT_EQ(length, 64u);
    EXPECT_EQ(gxtest::hex(gxtest::Bytes(list, list + want.b.size())), gxtest::hex(want.b));
}

TEST_F(Transform, CurrentMatrixKeepsTheTextureMatrixBits) {
    const uint32_t before = shadow_state.mat_idx_a;
    GXSetCurrentMtx(3);
    const uint32_t a = (before & ~0x3Fu) | 3;
    Stream want;
    want.cp(0x30, a).xf(0x1018, a);
    EXPECT_EQ(gxtest::fifo_bytes(), want.b);
    EXPECT_EQ(a >> 6, before >> 6);
}

TEST_F(Transform, ViewportWordsUseTheOriginOffset340) {
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetViewportJitter(0, 0, 640, 480, 0, 1, 0);
    Stream want;
    want.u8(0x10).u32(5u << 16 | 0x101A);
    for (float v : {320.f, -240.f, 16777215.f, 660.f, 580.f, 16777215.f})
        want.f32(v);
    want.u8(0x10).u32(5u << 16 | 0x101A);
    for (float v : {320.f, -240.f, 16777215.f, 660.f, 579.5f, 16777215.f})
        want.f32(v);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    float vp[6];
    GXGetViewportv(vp);
    EXPECT_EQ(vp[1], -0.5f);
    EXPECT_EQ(vp[2], 640.0f);
}

TEST_F(Transform, ProjectionSendsSixParametersAndItsType) {
    Mtx44 ortho = {{2, 0, 0, -1}, {0, 3, 0, 4}, {0, 0, 5, 6}, {0, 0, 0, 1}};
    GXSetProjection(ortho, 1);
    Mtx44 persp = {{2, 0, 7, 0}, {0, 3, 8, 0}, {0, 0, 5, 6}, {0, 0, -1, 0}};
    GXSetProjection(persp, 0);
    Stream want;
    want.u8(0x10).u32(6u << 16 | 0x1020);
    want.f32(2).f32(-1).f32(3).f32(4).f32(5).f32(6).u32(1);
    want.u8(0x10).u32(6u << 16 | 0x1020);
    want.f32(2).f32(7).f32(3).f32(8).f32(5).f32(6).u32(0);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    float p[7];
    GXGetProjectionv(p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[2], 7.0f);
    const float q[7] = {1, 9, 8, 7, 6, 5, 4};
    GXSetProjectionv(q);
    GXGetProjectionv(p);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[6], 4.0f);
}

TEST_F(Transform, ProjectGivesWindowCoordinates) {
    Mtx34 identity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const float vp[6] = {0, 0, 640, 480, 0, 1};
    const float ortho[7] = {1, 1, 0, 1, 0, 1, 0};
    float sx, sy, sz;
    GXProject(0.5f, 0.5f, 0.25f, identity, ortho, vp, &sx, &sy, &sz);
    EXPECT_EQ(sx, 0.5f * 640 * 0.5f + 0 + 320);
    EXPECT_EQ(sy, 0 - 0.5f * 480 * 0.5f + 240);
    EXPECT_EQ(sz, 0.25f * 1 + 1);
    const float persp[7] = {0, 1, 0, 1, 0, -1, -1};
    GXProject(1.0f, 1.0f, -2.0f, identity, persp, vp, &sx, &sy, &sz);
    const float w = -1.0f / -2.0f;
    EXPECT_EQ(sx, 1.0f * 640 * 0.5f * w + 320);
    EXPECT_EQ(sy, 0 - 1.0f * 480 * 0.5f * w + 240);
    EXPECT_EQ(sz, (-2.0f * -1 + -1) * 1 * w + 1);
}

} // namespace
