// The audio output's callback and open, over SDL calls and a mixer faked in this binary
// (they take the place of the libraries' own).
#include "graphics/sdl3_adapter/sdl3_audio.h"
#include "sound/sound.h"
#include "sound/vrx.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern "C" {
extern SDL_AudioStream* audio_out_stream;
void audio_out_sdl_callback(void*, SDL_AudioStream* stream, int additional, int total);
void audio_out_sdl_set_gain(float gain);
}

namespace {
struct fake_sdl {
    std::vector<uint32_t> mixes;
    std::vector<int> puts;
    int refuse_after = -1; // puts accepted before refusing
    bool was_init = false, init_ok = true, open_ok = true, resume_ok = true;
    int inits = 0, opens = 0, destroys = 0;
    std::vector<float> gains;
    jbx_SDL3_AudioSpec spec{};
    bool resumed = false;
};
fake_sdl g;
int g_stream_object;
SDL_AudioStream* fake_stream() {
    return reinterpret_cast<SDL_AudioStream*>(&g_stream_object);
}
} // namespace

extern "C" {
void vrx_mix(int16_t* out, uint32_t n) {
    g.mixes.push_back(n);
    for (uint32_t i = 0; i < 2 * n; ++i)
        out[i] = 0;
}
bool SDL_PutAudioStreamData(SDL_AudioStream*, const void*, int len) {
    if (g.refuse_after >= 0 && static_cast<int>(g.puts.size()) >= g.refuse_after)
        return false;
    g.puts.push_back(len);
    return true;
}
Uint32 SDL_WasInit(Uint32) {
    return g.was_init ? SDL_INIT_AUDIO : 0;
}
bool jbx_SDL3_InitSubSystem(uint32_t) {
    ++g.inits;
    return g.init_ok;
}
SDL_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID, const SDL_AudioSpec* spec,
                                           SDL_AudioStreamCallback, void*) {
    ++g.opens;
    g.spec = *spec;
    return g.open_ok ? fake_stream() : nullptr;
}
bool SDL_ResumeAudioStreamDevice(SDL_AudioStream*) {
    g.resumed = g.resume_ok;
    return g.resume_ok;
}
bool SDL_SetAudioStreamGain(SDL_AudioStream*, float gain) {
    g.gains.push_back(gain);
    return true;
}
void SDL_DestroyAudioStream(SDL_AudioStream*) {
    ++g.destroys;
}
bool SDL_PauseAudioStreamDevice(SDL_AudioStream*) {
    return true;
}
const char* SDL_GetError(void) {
    return "fake failure";
}
}

class AudioOut : public testing::Test {
  protected:
    void SetUp() override {
        g = fake_sdl{};
        audio_out_stream = nullptr;
        audio_out_sdl_set_gain(1.0f);
        g.gains.clear();
    }
    std::string open() {
        testing::internal::CaptureStdout();
        audio_out_sdl_open();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(AudioOut, RequestIsAnsweredInPassesOf1024) {
    audio_out_sdl_callback(nullptr, fake_stream(), 10000, 10000);
    EXPECT_EQ(g.mixes, (std::vector<uint32_t>{1024, 1024, 452}));
    EXPECT_EQ(g.puts, (std::vector<int>{4096, 4096, 1808}));
}

TEST_F(AudioOut, LessThanAFrameGetsNothing) {
    for (int bytes : {3, 0, -8}) {
        audio_out_sdl_callback(nullptr, fake_stream(), bytes, 100);
        EXPECT_TRUE(g.mixes.empty()) << bytes;
    }
    audio_out_sdl_callback(nullptr, fake_stream(), 7, 7);
    EXPECT_EQ(g.mixes, (std::vector<uint32_t>{1}));
}

TEST_F(AudioOut, RefusedPutEndsThePass) {
    g.refuse_after = 1;
    audio_out_sdl_callback(nullptr, fake_stream(), 4096 * 3, 0);
    EXPECT_EQ(g.mixes.size(), 2u);
    EXPECT_EQ(g.puts.size(), 1u);
}

TEST_F(AudioOut, OpenAsksForStereoS16At32k) {
    std::string out = open();
    EXPECT_EQ(out, "[AUDIO] SDL3 audio device open: 32000 Hz, 2 ch, S16 -- real-time playback "
                   "ACTIVE\n");
    EXPECT_EQ(g.inits, 1);
    EXPECT_EQ(g.spec.format, SDL_AUDIO_S16LE);
    EXPECT_EQ(g.spec.channels, 2);
    EXPECT_EQ(g.spec.freq, 32000);
    EXPECT_TRUE(g.resumed);
    EXPECT_TRUE(g.gains.empty()); // 1.0 is not applied
    EXPECT_EQ(audio_out_stream, fake_stream());
}

TEST_F(AudioOut, StartedSubsystemIsNotStartedAgain) {
    g.was_init = true;
    open();
    EXPECT_EQ(g.inits, 0);
    EXPECT_EQ(g.opens, 1);
}

TEST_F(AudioOut, GainIsClampedAndAppliedAtOpen) {
    struct {
        float in, stored;
    } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}};
    for (auto c : cases) {
        audio_out_sdl_set_gain(c.in);
        EXPECT_EQ(audio_out_gain, c.stored);
    }
    EXPECT_TRUE(g.gains.empty()); // no stream yet
    open();
    EXPECT_EQ(g.gains, (std::vector<float>{0.25f}));
    audio_out_sdl_set_gain(2.0f);
    EXPECT_EQ(g.gains.back(), 1.0f);
}

TEST_F(AudioOut, EachFailureGivesItsLine) {
    g.init_ok = false;
    EXPECT_EQ(open(), "[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed: fake failure -- no music "
                      "will play\n");
    EXPECT_EQ(g.opens, 0);
    g = fake_sdl{};
    g.open_ok = false;
    EXPECT_EQ(open(), "[AUDIO] SDL_OpenAudioDeviceStream failed: fake failure -- no music will "
                      "play\n");
    EXPECT_EQ(audio_out_stream, nullptr);
    g = fake_sdl{};
    g.resume_ok = false;
    EXPECT_EQ(open(), "[AUDIO] SDL_ResumeAudioStreamDevice failed: fake failure -- no music will "
                      "play\n");
    EXPECT_EQ(g.destroys, 1);
    EXPECT_EQ(audio_out_stream, nullptr);
}

// The tick output mixes a 60th of a second at each frame boundary, the 32000 Hz frames
// whole (533, 533 and 534), and opens no device; without its lever it does nothing.
TEST_F(AudioOut, TheTickOutputMixesOneTicksFramesAtEachBoundary) {
    unsetenv("JBX_AUDIO_TICK_MIX");
    EXPECT_FALSE(audio_out_tick_open());
    audio_out_tick_mix();
    EXPECT_TRUE(g.mixes.empty());
    setenv("JBX_AUDIO_TICK_MIX", "1", 1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(audio_out_tick_open());
    testing::internal::GetCapturedStdout();
    unsetenv("JBX_AUDIO_TICK_MIX");
    for (int t = 0; t < 6; ++t)
        audio_out_tick_mix();
    EXPECT_EQ(g.mixes, (std::vector<uint32_t>{533, 533, 534, 533, 533, 534}));
    EXPECT_EQ(g.opens, 0);
}
