// Streams of the pack played through the mixer: decoded values, rates, loops, fades,
// replacement on a given channel and the reaper's part.
#include "sound/sound.h"
#include "tests/sound/sound_fixture.h"
#include "tools/sound/sound_content.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
int16_t left_at(const std::vector<int16_t>& out, size_t k) {
    return out[2 * k];
}
int16_t right_at(const std::vector<int16_t>& out, size_t k) {
    return out[2 * k + 1];
}
} // namespace

class StreamTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        start_on_pack();
    }
};

TEST_F(StreamTest, SquareLoopsOnBothSides) {
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    std::vector<int16_t> out = mix(112);
    for (size_t k = 0; k < 112; ++k) {
        const int16_t want = (k / 14) % 2 ? -1024 : 1024;
        ASSERT_EQ(left_at(out, k), want) << k;
        ASSERT_EQ(right_at(out, k), want) << k;
    }
}

TEST_F(StreamTest, RampAndSaturationEndWithTheData) {
    ASSERT_EQ(vrxStreamPlay(2, nullptr), 0);
    ASSERT_EQ(vrxStreamPlay(3, nullptr), 1);
    EXPECT_EQ(vrx_stream_chans[0].frames, 56u);
    std::vector<int16_t> out = mix(60);
    // 1..56 plus 14336 then 32767 saturating.
    EXPECT_EQ(left_at(out, 0), 1 + 14336);
    EXPECT_EQ(left_at(out, 1), 32767);
    EXPECT_EQ(left_at(out, 55), 32767);
    EXPECT_EQ(left_at(out, 56), 0);
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    EXPECT_EQ(vrx_stream_chans[1].active, 0);
    EXPECT_EQ(vrx_reap_pending, 1);
}

TEST_F(StreamTest, StereoAtHalfVolume) {
    ASSERT_EQ(vrxStreamPlay(4, nullptr), 0);
    std::vector<int16_t> out = mix(4);
    // 64/127 of 1024 and of -2048, truncated toward zero.
    EXPECT_EQ(left_at(out, 0), 516);
    EXPECT_EQ(right_at(out, 0), -1032);
}

TEST_F(StreamTest, PackVolumeOfTenThousand) {
    ASSERT_EQ(vrxStreamPlay(4, nullptr), 0);
    vrx_stream_chans[0].pcm[0] = 10000;
    EXPECT_EQ(left_at(mix(1), 0), 5039);
}

// The tone streams the game plays as music sit at an eighth of full scale, below the
// effects, so that the music and a few effects at once stay below full scale.
TEST_F(StreamTest, MusicTonesAtAnEighthOfFullScale) {
    for (int id : {7, 40, 79}) {
        SCOPED_TRACE(id);
        ASSERT_EQ(vrxStreamPlay(id, nullptr), 0);
        const std::vector<int16_t> out = mix(3200);
        int peak = 0;
        for (size_t k = 0; k < 3200; ++k)
            peak = std::max(peak, std::abs(int{left_at(out, k)}));
        EXPECT_GT(peak, 3500);
        EXPECT_LT(peak, 4700);
        vrxStreamStopAll(0);
    }
}

TEST_F(StreamTest, HalfRateStreamFillsTwiceItsFrames) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(vrxStreamPlay(5, nullptr), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "[AUDIO] vrxStreamPlay: streamId=5 -> chan=0 mono frq=16000Hz "
                         "authoredVol=127 duration=0.0s (392 frames) loopStart=0.0s\n"))
        << out;
    EXPECT_EQ(vrx_stream_chans[0].step, 0x8000u);
    std::vector<int16_t> pcm = mix(1024);
    for (size_t k = 0; k < 784; ++k)
        ASSERT_EQ(left_at(pcm, k), 1024) << k;
    EXPECT_EQ(left_at(pcm, 784), 0);
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    EXPECT_EQ(vrx_reap_pending, 1);
}

TEST_F(StreamTest, LoopStartsAgainAtItsFrame) {
    ASSERT_EQ(vrxStreamPlay(6, nullptr), 0);
    EXPECT_EQ(vrx_stream_chans[0].loop_start, 14u);
    std::vector<int16_t> out = mix(120);
    EXPECT_EQ(left_at(out, 55), 56);
    EXPECT_EQ(left_at(out, 56), 15); // PCM frame 14 holds 15
    EXPECT_EQ(left_at(out, 98), 15);
    EXPECT_EQ(vrx_stream_chans[0].active, 1);
}

TEST_F(StreamTest, FadeOfAQuarterSecondLastsEightThousandFrames) {
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    ASSERT_EQ(vrxStreamStop(0, 250), 0);
    EXPECT_EQ(vrx_stream_chans[0].fade_mode, 2);
    uint32_t frames = 0;
    while (vrx_stream_chans[0].active && frames < 20000) {
        std::vector<int16_t> out = mix(1);
        ++frames;
    }
    EXPECT_GE(frames, 7992u);
    EXPECT_LE(frames, 8008u);
}

TEST_F(StreamTest, GivenBusyChannelIsReplacedAtOnce) {
    vrxStreamParam p{};
    p.flags = 0x200 | 0x1;
    p.channel = 2;
    p.volume = 100;
    ASSERT_EQ(vrxStreamPlay(1, &p), 2);
    int16_t* first = vrx_stream_chans[2].pcm;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(vrxStreamPlay(2, &p), 2);
    EXPECT_EQ(vrx_stream_chans[2].stream_id, 2);
    EXPECT_EQ(vrx_stream_chans[2].vol, 100);
    EXPECT_NE(vrx_stream_chans[2].pcm, nullptr);
    p.channel = 4;
    EXPECT_EQ(vrxStreamPlay(2, &p), VRX_ERR_NO_VOICE);
}

TEST_F(StreamTest, ResultsForIdsAndFullChannels) {
    EXPECT_EQ(vrxStreamPlay(0, nullptr), VRX_ERR_REMOVEDID);
    EXPECT_EQ(vrxStreamPlay(80, nullptr), VRX_ERR_ID_RANGE);
    EXPECT_EQ(vrxStreamPlay(-1, nullptr), VRX_ERR_ID_RANGE);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(vrxStreamPlay(1, nullptr), c);
    EXPECT_EQ(vrxStreamPlay(1, nullptr), VRX_ERR_NO_VOICE);
}

TEST_F(StreamTest, StartedPausedStaysSilent) {
    vrxStreamParam p{};
    p.flags = 0x400;
    testing::internal::CaptureStdout();
    ASSERT_EQ(vrxStreamPlay(1, &p), 0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), " (starts PAUSED)\n"));
    EXPECT_EQ(vrx_stream_chans[0].fade_gain, 0.0f);
    std::vector<int16_t> out = mix(16);
    EXPECT_EQ(out, std::vector<int16_t>(32, 0));
    EXPECT_EQ(vrx_stream_chans[0].pos, 0u);
}

TEST_F(StreamTest, StopAtOnceAndOnAFreeChannel) {
    EXPECT_EQ(vrxStreamStop(0, 0), 0);
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    EXPECT_EQ(vrxStreamStop(4, 0), VRX_ERR_CHAN_RANGE);
    EXPECT_EQ(vrxStreamStop(-1, 0), VRX_ERR_CHAN_RANGE);
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    EXPECT_EQ(vrxStreamStop(0, -5), 0);
    EXPECT_EQ(vrx_stream_chans[0].active, 0);
    EXPECT_EQ(vrx_stream_chans[0].pcm, nullptr);
    EXPECT_EQ(mix(8), std::vector<int16_t>(16, 0));
}

TEST_F(StreamTest, ReaperFreesOnlyWhenFlagged) {
    ASSERT_EQ(vrxStreamPlay(2, nullptr), 0);
    vrx_stream_chans[0].active = 0; // ended without the flag
    vrx_reap_finished();
    EXPECT_NE(vrx_stream_chans[0].pcm, nullptr);
    vrx_stream_chans[0].active = 1;
    mix(100); // the mixer ends it and raises the flag
    EXPECT_EQ(vrx_reap_pending, 1);
    EXPECT_NE(vrx_stream_chans[0].pcm, nullptr);
    vrx_reap_finished();
    EXPECT_EQ(vrx_stream_chans[0].pcm, nullptr);
    EXPECT_EQ(vrx_reap_pending, 0);
}

TEST_F(StreamTest, FirstPlayOpensTheCaptureWindowOnce) {
    EXPECT_EQ(vrx_first_play_started, 0);
    testing::internal::CaptureStdout();
    vrxStreamPlay(1, nullptr);
    vrxStreamPlay(1, nullptr);
    std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "[AUDIO] vrxStreamPlay: first real playback -- JBX_AUDIO_WAV_DUMP "
                             "capture window (if enabled) starts now\n";
    EXPECT_EQ(out.find(line), out.rfind(line));
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(vrx_first_play_started, 1);
}

class StreamSelfTest : public SoundTest {
  protected:
    void TearDown() override {
        unsetenv("JBX_AUDIO_SELFTEST_FADE");
        unsetenv("JBX_AUDIO_SELFTEST_STREAMS");
        SoundTest::TearDown();
    }
};

TEST_F(StreamSelfTest, FadeLeverPlaysThenFades) {
    struct {
        const char* value;
        float step;
        int32_t speed;
    } cases[] = {{"3", -1.0f / 32000.0f, 1000}, {"3,40", -1.0f / 1280.0f, 40}};
    for (auto c : cases) {
        setenv("JBX_AUDIO_SELFTEST_FADE", c.value, 1);
        testing::internal::CaptureStdout();
        start_on_pack();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(has(out, "[AUDIO] JBX_AUDIO_SELFTEST_FADE=\"" + std::string(c.value) +
                                 "\" -- test-only: play streamId=3 then immediately arm "
                                 "vrxStreamStop(chan, " +
                                 std::to_string(c.speed) + ") (a real, uncancelled fade)\n"))
            << out;
        EXPECT_EQ(vrx_stream_chans[0].stream_id, 3);
        EXPECT_EQ(vrx_stream_chans[0].fade_mode, 2);
        EXPECT_EQ(vrx_stream_chans[0].fade_step, c.step);
    }
}

TEST_F(StreamSelfTest, StreamsLeverPlaysEachItem) {
    setenv("JBX_AUDIO_SELFTEST_STREAMS", "2,,4,x,6", 1);
    testing::internal::CaptureStdout();
    start_on_pack();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "[AUDIO] vrxStreamPlay(streamId=0, streamParam=NULL)\n")); // "x"
    EXPECT_EQ(vrx_stream_chans[0].stream_id, 2);
    EXPECT_EQ(vrx_stream_chans[1].stream_id, 4);
    EXPECT_EQ(vrx_stream_chans[2].stream_id, 6);
    EXPECT_EQ(vrx_stream_chans[3].active, 0);
}

TEST_F(SoundTest, RateZeroPlaysAtThirtyTwoThousand) {
    jbx::sound_tools::PdtFile f;
    f.coefs = {jbx::sound_tools::pack_plain_coefs()};
    f.streams.resize(1);
    jbx::sound_tools::PdtStream s;
    s.rate = 0;
    s.length = 64;
    s.left = jbx::sound_tools::adpcm_constant_frames(0x0A, 1, 4);
    f.streams[0] = s;
    use_sound_files("rate0", jbx::sound_tools::encode_pdt(f));
    start_sound();
    testing::internal::CaptureStdout();
    ASSERT_EQ(vrxStreamPlay(0, nullptr), 0);
    EXPECT_TRUE(has(testing::internal::GetCapturedStdout(), " mono frq=0Hz authoredVol=127 "));
    EXPECT_EQ(vrx_stream_chans[0].step, 0x10000u);
}
