// The rebuild of a sealed tick for a replayed frame.
#include "tests/features/interp/fi_fixture.h"

#include "features/interp/interp.h"

#include <cmath>

using fi_test::Stream;

namespace {

class FiBuild : public FiFixture {
protected:
    uint32_t build(double alpha, int interp = 1) {
        return jbx_fi_build_frame(sealed(), previous(), interp, alpha);
    }
    std::vector<uint8_t> output(uint32_t length) {
        const uint8_t* out = jbx_fi_build_output();
        return std::vector<uint8_t>(out, out + length);
    }
};

Stream moving(float x, float scale = 1) {
    Stream s;
    s.pos_mtx(0, x, 2, 3, scale);
    const float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    s.xf(0x400, normal, 9);
    return s.triangle();
}

TEST_F(FiBuild, AtAlphaZeroTheStreamComesBackByteForByte) {
    tick(moving(0), 7, 1);
    const Stream last = moving(10);
    tick(last, 7, 1);
    for (int interp : {0, 1}) {
        const uint32_t n = build(0.0, interp);
        ASSERT_EQ(n, last.size());
        const std::vector<uint8_t> out = output(n);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(out[i], last.bytes[i]) << "byte " << i << " interp " << interp;
    }
}

TEST_F(FiBuild, AMovingObjectIsCarriedOnByAlpha) {
    tick(moving(0), 7, 1);
    tick(moving(10), 7, 1);
    const uint32_t n = build(0.5);
    ASSERT_GT(n, 0u);
    const uint8_t* x = jbx_fi_build_output() + 5 + 3 * 4;
    EXPECT_EQ(x[0], 0x41);
    EXPECT_EQ(x[1], 0x70);
    EXPECT_EQ(x[2], 0x00);
    EXPECT_EQ(x[3], 0x00);
    EXPECT_FLOAT_EQ(fi_test::be_float(x), 15.0f);
}

TEST_F(FiBuild, SnapsKeepTheRecordedMatrix) {
    struct Case {
        const char* name;
        float from_x, to_x, from_scale, to_scale;
        float expect_x, expect_scale;
    };
    const Case cases[] = {
        {"a jump of 50 units", 0, 50, 1, 1, 50, 1},
        {"a growth of 3 % or more holds the scale", 0, 10, 1, 1.05f, 15, 1.05f},
        {"a growth below 3 % is carried on", 0, 0, 1, 1.02f, 0, 1.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tick(moving(c.from_x, c.from_scale), 7, 1);
        tick(moving(c.to_x, c.to_scale), 7, 1);
        ASSERT_GT(build(0.5), 0u);
        const uint8_t* m = jbx_fi_build_output() + 5;
        EXPECT_NEAR(fi_test::be_float(m + 12), c.expect_x, 1e-4);
        EXPECT_NEAR(fi_test::be_float(m), c.expect_scale, 1e-4);
    }
}

TEST_F(FiBuild, TheNormalMatrixFollowsARewrittenScale) {
    tick(moving(0, 1), 7, 1);
    tick(moving(0, 1.02f), 7, 1);
    ASSERT_GT(build(1.0), 0u);
    const uint8_t* normal = jbx_fi_build_output() + 53 + 5;
    EXPECT_NEAR(fi_test::be_float(normal), 1.0 / 1.04, 1e-4);
}

TEST_F(FiBuild, ACameraCutDrawsTheTickAsRecorded) {
    tick(moving(0), 7, 1);
    Ky3DCamera[0].pos = Vec3{100, 0, 0};
    tick(moving(10), 7, 1);
    ASSERT_GT(build(0.5), 0u);
    EXPECT_FLOAT_EQ(fi_test::be_float(jbx_fi_build_output() + 5 + 12), 10.0f);
}

TEST_F(FiBuild, OnceATickWorkIsLeftOut) {
    Stream s;
    s.bp(0x52, 0x800);             // copy with clear: becomes the replay clear
    s.bp(0x52, 0x000);             // copy without clear: dropped
    s.ext(0x0039).u32(64).u32(64); // offscreen pass, everything in it dropped
    s.bp(0x52, 0x800).triangle();
    s.ext(0x003A);
    s.ext(0x0032).u32(5); // texture invalidate: dropped
    s.ext(0x0021);        // debug group end: kept
    tick(s, 7, 0);
    const uint32_t n = build(0.0);
    const std::vector<uint8_t> want = {0x50, 0x00, 0x3D, 0x01, 0x50, 0x00, 0x21};
    EXPECT_EQ(output(n), want);
}

TEST_F(FiBuild, EventsMoveWithTheOutput) {
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    fi_test::position_format(desc, count, type);
    jbx_fi_begin_recording(desc, count, type);
    Stream copy;
    copy.bp(0x52, 0x000).bp(0x52, 0x800);
    jbx_fi_capture_chunk(copy.bytes.data(), copy.size(), nullptr);
    jbx_ao_frame_params p{};
    p.camera = 2;
    jbx_fi_record_scene_event(&p);
    jbx_fi_seal_record();
    ASSERT_EQ(build(0.0), 4u);
    ASSERT_EQ(jbx_fi_build_event_count(), 1u);
    EXPECT_EQ(jbx_fi_build_event(0)->position, 4u);
    EXPECT_EQ(jbx_fi_build_event(0)->camera, 2u);
}

TEST_F(FiBuild, EventsInsideADroppedPassMoveToWhereItWas) {
    uint8_t desc[JBX_FI_ATTRS], count[JBX_FI_FORMATS][JBX_FI_ATTRS],
        type[JBX_FI_FORMATS][JBX_FI_ATTRS];
    fi_test::position_format(desc, count, type);
    jbx_fi_begin_recording(desc, count, type);
    auto chunk = [](const Stream& s) { jbx_fi_capture_chunk(s.bytes.data(), s.size(), nullptr); };
    chunk(Stream().triangle());
    jbx_fi_record_foliage_event(1, 0);
    chunk(Stream().ext(0x0039).u32(8).u32(8).triangle());
    jbx_fi_record_foliage_event(1, 1);
    chunk(Stream().triangle().ext(0x003A).triangle().triangle());
    jbx_fi_record_depth_event(1, 0);
    ASSERT_EQ(jbx_fi_seal_record(), 1);
    const uint32_t n = build(0.0);
    const Stream tri = Stream().triangle();
    ASSERT_EQ(n, 3 * tri.size());
    ASSERT_EQ(jbx_fi_build_event_count(), 3u);
    EXPECT_EQ(jbx_fi_build_event(0)->position, tri.size());
    EXPECT_EQ(jbx_fi_build_event(1)->position, tri.size());
    EXPECT_EQ(jbx_fi_build_event(2)->position, n);
    EXPECT_EQ(jbx_fi_build_event(2)->kind, static_cast<uint32_t>(JBX_FI_EVENT_DEPTH_BEGIN));
}

TEST_F(FiBuild, OutcomesHaveNames) {
    EXPECT_STREQ(jbx_fi_outcome_name(0), "inactive");
    EXPECT_STREQ(jbx_fi_outcome_name(10), "ok");
    EXPECT_STREQ(jbx_fi_outcome_name(11), "?");
    EXPECT_STREQ(jbx_fi_outcome_name(-1), "?");
}

} // namespace
