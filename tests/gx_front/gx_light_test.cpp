// Light objects, their coefficients and loads, and the colour channels.
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <cmath>
#include <cstring>

namespace {
namespace fifo = prism::gx::fifo;
using gxtest::Stream;

class Light : public gxtest::FrontEnd {};

struct Coefficients {
    float a, b, c;
};

Coefficients attn_a(const GXLightObj& o) {
    Coefficients r;
    GXGetLightAttnA(&o, &r.a, &r.b, &r.c);
    return r;
}

TEST_F(Light, SpotCutoffGivesTheTableCoefficients) {
    GXLightObj o;
    GXInitLightSpot(&o, 90.0f, 1);
    const float cr90 = std::cos(90.0f * 3.1415927f / 180.0f);
    EXPECT_EQ(attn_a(o).a, -1000.0f * cr90);
    EXPECT_NEAR(attn_a(o).a, 4.37e-5f, 1e-6f);
    EXPECT_EQ(attn_a(o).b, 1000.0f);
    EXPECT_EQ(attn_a(o).c, 0.0f);
    for (float cutoff : {90.5f, 0.0f, -3.0f, NAN}) {
        GXInitLightSpot(&o, cutoff, 4);
        EXPECT_EQ(attn_a(o).a, 1.0f) << cutoff;
        EXPECT_EQ(attn_a(o).b, 0.0f);
        EXPECT_EQ(attn_a(o).c, 0.0f);
    }
    const float r = 30.0f * 3.1415927f / 180.0f;
    const float cr = std::cos(r);
    const float d = (1.0f - cr) * (1.0f - cr);
    struct Case {
        uint32_t fn;
        float a0, a1, a2;
    } cases[] = {
        {2, -cr / (1.0f - cr), 1.0f / (1.0f - cr), 0.0f},
        {3, 0.0f, -cr / (1.0f - cr), 1.0f / (1.0f - cr)},
        {4, cr * (cr - 2.0f), 2.0f / d, -1.0f / d},
        {5, 4.0f * cr / d, 4.0f * (1.0f + cr) / d, -4.0f / d},
        {6, 1.0f - 2.0f * cr * cr / d, 4.0f * cr / d, -2.0f / d},
        {9, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        GXInitLightSpot(&o, 30.0f, c.fn);
        EXPECT_EQ(attn_a(o).a, c.a0) << c.fn;
        EXPECT_EQ(attn_a(o).b, c.a1) << c.fn;
        EXPECT_EQ(attn_a(o).c, c.a2) << c.fn;
    }
}

TEST_F(Light, DistanceAttenuationFromReferenceDistanceAndBrightness) {
    GXLightObj o;
    float k0, k1, k2;
    for (uint32_t fn = 0; fn < 4; ++fn) {
        GXInitLightDistAttn(&o, 100.0f, 1.0f, fn);
        GXGetLightAttnK(&o, &k0, &k1, &k2);
        EXPECT_EQ(k0, 1.0f);
        EXPECT_EQ(k1, 0.0f);
        EXPECT_EQ(k2, 0.0f);
    }
    const float rd = 50.0f, rb = 0.25f;
    GXInitLightDistAttn(&o, rd, rb, 1);
    GXGetLightAttnK(&o, &k0, &k1, &k2);
    EXPECT_EQ(k1, (1.0f - rb) / (rb * rd));
    EXPECT_EQ(k2, 0.0f);
    GXInitLightDistAttn(&o, rd, rb, 2);
    GXGetLightAttnK(&o, &k0, &k1, &k2);
    EXPECT_EQ(k1, 0.5f * (1.0f - rb) / (rb * rd));
    EXPECT_EQ(k2, 0.5f * (1.0f - rb) / (rb * rd * rd));
    GXInitLightDistAttn(&o, rd, rb, 3);
    GXGetLightAttnK(&o, &k0, &k1, &k2);
    EXPECT_EQ(k1, 0.0f);
    EXPECT_EQ(k2, (1.0f - rb) / (rb * rd * rd));
    GXInitLightDistAttn(&o, -1.0f, rb, 3);
    GXGetLightAttnK(&o, &k0, &k1, &k2);
    EXPECT_EQ(k2, 0.0f);
}

TEST_F(Light, DirectionIsStoredNegatedAndReadBackAsGiven) {
    GXLightObj o;
    GXInitLightDir(&o, 0.5f, 1.0f, 0.0f);
    EXPECT_TRUE(std::signbit(o.dir[2]));
    float x, y, z;
    GXGetLightDir(&o, &x, &y, &z);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_FALSE(std::signbit(z));
    GXInitSpecularDir(&o, 0.0f, 0.6f, 0.2f);
    const float s = 1.0f / std::sqrt(0.6f * 0.6f + 0.8f * 0.8f);
    EXPECT_EQ(o.dir[1], -0.6f * s);
    EXPECT_EQ(o.dir[2], (1.0f - 0.2f) * s);
    EXPECT_EQ(o.pos[1], -1048576.0f * 0.6f);
    GXInitSpecularDir(&o, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(o.dir[2], 0.0f) << "a zero half-angle has no length";
}

TEST_F(Light, LoadWritesSixteenWordsAtTheLightsSlot) {
    GXLightObj o;
    std::memset(&o, 0, sizeof o);
    GXInitLightColor(&o, GXColor{0x11, 0x22, 0x33, 0x44});
    GXInitLightAttn(&o, 1, 2, 3, 4, 5, 6);
    GXInitLightPos(&o, 7, 8, 9);
    GXInitLightDir(&o, 1, 2, 3);
    GXLoadLightObjImm(&o, 0x10);
    GXLoadLightObjImm(&o, 0x03); // the highest bit: light 1
    Stream want;
    for (uint32_t address : {0x640u, 0x610u}) {
        want.u8(0x10).u32(15u << 16 | address).u32(0).u32(0).u32(0).u32(0x11223344);
        for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, -1.f, -2.f, -3.f})
            want.f32(v);
    }
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    GXColor c;
    GXGetLightColor(&o, &c);
    EXPECT_EQ(c.b, 0x33);
}

TEST_F(Light, AnEmptyLightMaskWritesNothing) {
    gxtest::LogCapture log;
    GXLightObj o{};
    GXLoadLightObjImm(&o, 0);
    GXLoadLightObjImm(&o, 0);
    EXPECT_EQ(fifo::size(), 0u);
    EXPECT_EQ(log.count("prism::gx: GXLoadLightObjImm: empty light mask, call ignored"), 1);
}

TEST_F(Light, ChannelControlWordsAndColours) {
    GXSetChanCtrl(4, 1, 0, 1, 0x83, 1, 2);
    GXSetChanCtrl(1, 1, 1, 0, 0x10, 2, 1);
    GXSetChanCtrl(3, 0, 0, 0, 0, 1, 0);
    const GXColor colour{1, 2, 3, 4};
    GXSetChanAmbColor(4, colour);
    GXSetChanAmbColor(2, colour);
    GXSetChanMatColor(5, colour);
    GXSetChanMatColor(1, colour);
    GXSetNumChans(2);
    Stream want;
    want.xf(0x100E, 0x420F).xf(0x1010, 0x420F);
    want.xf(0x100F, 0 | 2 | 1 << 6 | 2 << 7 | 1 << 9 | 1 << 10 | 1 << 11);
    want.xf(0x1011, 1 << 7 | 1 << 10);
    want.xf(0x100A, 0x01020304).xf(0x100A, 0x01020304).xf(0x100A, 0x01020304);
    want.xf(0x100D, 0x01020304).xf(0x100D, 0x01020304).xf(0x100D, 0x01020304);
    want.xf(0x1009, 2);
    EXPECT_EQ(gxtest::hex(gxtest::fifo_bytes()), gxtest::hex(want.b));
    EXPECT_EQ(prism::gx::get_field(prism::gx::shadow_state.gen_mode, 4, 3), 2u);
    EXPECT_NE(prism::gx::shadow_state.dirty & prism::gx::DIRTY_GEN_MODE, 0u);
}

} // namespace
