// The mixer's exact results, by calling it on hand-made channels and voices.
#include "tests/sound/sound_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

int16_t* pcm_of(const std::vector<int16_t>& v) {
    int16_t* p = static_cast<int16_t*>(malloc(2 * v.size()));
    memcpy(p, v.data(), 2 * v.size());
    return p;
}

vrx_voice& voice(int slot, const std::vector<int16_t>& pcm, int pan = 127) {
    vrx_voice& v = vrx_voices[slot];
    v = vrx_voice{};
    v.active = 1;
    v.pcm = pcm_of(pcm);
    v.frames = static_cast<uint32_t>(pcm.size());
    v.step = 0x10000;
    v.authored_vol = v.vol = 127;
    v.pan = pan;
    v.gain_l = (127 - pan) / 127.0f;
    v.gain_r = pan / 127.0f;
    v.fade_gain = 1.0f;
    return v;
}

vrx_stream_chan& stream(int chan, const std::vector<int16_t>& stereo) {
    vrx_stream_chan& c = vrx_stream_chans[chan];
    c = vrx_stream_chan{};
    c.active = 1;
    c.pcm = pcm_of(stereo);
    c.frames = static_cast<uint32_t>(stereo.size() / 2);
    c.step = 0x10000;
    c.authored_vol = c.vol = 127;
    c.fade_gain = 1.0f;
    return c;
}

std::vector<int16_t> right(const std::vector<int16_t>& out) {
    std::vector<int16_t> r;
    for (size_t k = 1; k < out.size(); k += 2)
        r.push_back(out[k]);
    return r;
}

} // namespace

class MixerTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        use_sound_files("mixer", {});
        start_sound();
        vrx_live_voice_limit = 32;
    }
};

TEST_F(MixerTest, NothingPlayingIsSilence) {
    EXPECT_EQ(mix(1024), std::vector<int16_t>(2048, 0));
}

TEST_F(MixerTest, SilenceBeforeStartUp) {
    vrx_initialised = 0;
    stream(0, {100, 100});
    EXPECT_EQ(mix(4), std::vector<int16_t>(8, 0));
    vrx_initialised = 1;
}

TEST_F(MixerTest, FullScaleStreamsSaturate) {
    stream(0, {32767, -32768, 32767, -32768});
    stream(1, {32767, -32768, 32767, -32768});
    std::vector<int16_t> out = mix(2);
    EXPECT_EQ(out, (std::vector<int16_t>{32767, -32768, 32767, -32768}));
}

TEST_F(MixerTest, OneShotEndsAfterItsSamples) {
    std::vector<int16_t> pcm(10, 1000);
    voice(0, pcm);
    std::vector<int16_t> r = right(mix(16));
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(r[k], 1000);
    for (int k = 10; k < 16; ++k)
        EXPECT_EQ(r[k], 0);
    EXPECT_EQ(vrx_voices[0].active, 0);
    EXPECT_EQ(vrx_reap_pending, 1);
    EXPECT_NE(vrx_voices[0].pcm, nullptr); // left for the reaper
}

TEST_F(MixerTest, LoopWrapsAndCounts) {
    vrx_voice& v = voice(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    v.loop = 1;
    v.loop_start = 4;
    v.loop_end = 8;
    v.step = 0x20000;
    std::vector<int16_t> r = right(mix(8));
    EXPECT_EQ(r, (std::vector<int16_t>{0, 2, 4, 6, 4, 6, 4, 6}));
    EXPECT_EQ(v.wraps, 2u); // at positions 8 after frames 3 and 5
}

TEST_F(MixerTest, LoopWithoutBodyEnds) {
    vrx_voice& v = voice(0, {5, 5, 5, 5});
    v.loop = 1;
    v.loop_start = 4;
    v.loop_end = 4;
    mix(8);
    EXPECT_EQ(v.active, 0);
}

TEST_F(MixerTest, FadeModes) {
    vrx_voice& a = voice(0, std::vector<int16_t>(100, 1000));
    a.fade_mode = 1;
    a.fade_step = -0.25f;
    vrx_voice& b = voice(1, std::vector<int16_t>(100, 1000));
    b.fade_mode = 2;
    b.fade_step = -0.25f;
    vrx_voice& c = voice(2, std::vector<int16_t>(100, 1000));
    c.fade_mode = 3;
    c.fade_gain = 0.5f;
    c.fade_step = 0.25f;
    mix(8);
    EXPECT_EQ(a.active, 1);
    EXPECT_EQ(a.paused, 1);
    EXPECT_EQ(a.fade_gain, 0.0f);
    EXPECT_EQ(a.fade_mode, 0);
    EXPECT_EQ(b.active, 0);
    EXPECT_EQ(c.fade_gain, 1.0f);
    EXPECT_EQ(c.fade_mode, 0);
    EXPECT_EQ(c.fade_step, 0.0f);
}

TEST_F(MixerTest, EnvelopeHoldsItsLevel) {
    vrx_voice& v = voice(0, std::vector<int16_t>(4, 1000));
    v.env_segs = 1;
    v.env_start[0] = v.env_end[0] = 0;
    v.env_from[0] = 1.0f;
    v.env_to[0] = 0.5f;
    EXPECT_EQ(right(mix(1))[0], 500);
}

TEST_F(MixerTest, EnvelopeRampsBetweenItsEnds) {
    vrx_voice& v = voice(0, std::vector<int16_t>(300, 1000));
    v.env_segs = 1;
    v.env_start[0] = 100;
    v.env_end[0] = 200;
    v.env_from[0] = 1.0f;
    v.env_to[0] = 0.0f;
    std::vector<int16_t> r = right(mix(300));
    EXPECT_EQ(r[99], 1000);
    EXPECT_EQ(r[100], 1000);
    EXPECT_EQ(r[150], 500);
    EXPECT_EQ(r[190], 100);
    EXPECT_EQ(r[200], 0);
    EXPECT_EQ(r[299], 0);
    EXPECT_EQ(v.active, 1);
}

TEST_F(MixerTest, NegativeValuesTruncateTowardZero) {
    vrx_voice& v = voice(0, {-1, -3});
    v.vol = 127;
    v.fade_gain = 0.5f;
    std::vector<int16_t> r = right(mix(2));
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], -1);
}

TEST_F(MixerTest, VolumeAndPanAreLinear) {
    vrx_voice& v = voice(0, {12700}, 100);
    v.vol = 64;
    std::vector<int16_t> out = mix(1);
    EXPECT_EQ(out[0], 1360);
    EXPECT_EQ(out[1], 5039);
    vrx_voice& c = voice(1, {12700}, 64);
    (void)c;
    vrx_voices[0].active = 0;
    out = mix(1);
    EXPECT_EQ(out[0], 6300); // 63/127
    EXPECT_EQ(out[1], 6400); // 64/127
}

TEST_F(MixerTest, MutedOutputAndPausedRecordsAreSilent) {
    vrx_voice& v = voice(0, {1000, 1000});
    v.paused = 1;
    EXPECT_EQ(mix(2), std::vector<int16_t>(4, 0));
    EXPECT_EQ(v.pos, 0u);
    v.paused = 0;
    vrx_output_muted = 1;
    EXPECT_EQ(mix(2), std::vector<int16_t>(4, 0));
    vrx_output_muted = 0;
}

TEST_F(MixerTest, VoicesPastTheLiveLimitAreNotMixed) {
    vrx_live_voice_limit = 16;
    voice(16, {1000});
    EXPECT_EQ(mix(1), std::vector<int16_t>(2, 0));
}
