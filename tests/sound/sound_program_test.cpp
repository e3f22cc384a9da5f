// The program on the content pack, heard through its own WAV capture: the start-up lines
// under each audio driver, what the capture holds, and exits that never race the audio
// thread.
#include "tests/support/sanitized.h"
#include "tests/support/test_process.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef JBX_PROGRAM_PATH
namespace {

process_result run_jbx(const std::string& tag, const std::vector<std::string>& args,
                       std::vector<std::string> env) {
    process_options opt;
    opt.cwd = make_temp_dir(tag);
    // Unsetting applies after the additions: only the levers this run does not give.
    for (const char* name :
         {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_TICK_HZ", "JBX_AUDIO_WAV_DUMP",
          "JBX_AUDIO_SELFTEST_STREAMS", "JBX_AUDIO_SELFTEST_SE", "JBX_AUDIO_LEAKTEST_STREAM",
          "JBX_AUDIO_LEAKTEST_SE", "JBX_AUDIO_LEAKTEST_GRPSWAP"}) {
        bool given = false;
        for (const std::string& e : env)
            given = given || e.rfind(std::string(name) + "=", 0) == 0;
        if (!given)
            opt.unset_env.push_back(name);
    }
    env.push_back("JBX_GPU_CACHE_PATH=" + opt.cwd + "/cache");
    // Nothing drawn is looked at: the null device keeps the boot screen's drawing from
    // slowing the runs on a CPU adapter of a loaded machine.
    env.push_back("JBX_GPU_BACKEND=null");
    opt.env = env;
    return run_process(JBX_PROGRAM_PATH, args, opt);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A channel's peak amplitude as sox measures it.
std::string sox_stat(const std::string& wav, int channel, const char* what) {
    const std::string cmd = "sox '" + wav + "' -n remix " + std::to_string(channel) + " stat 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return "";
    std::string text;
    char line[256];
    while (fgets(line, sizeof line, p))
        text += line;
    pclose(p);
    const size_t at = text.find(what);
    if (at == std::string::npos)
        return text;
    const size_t colon = text.find(':', at);
    size_t start = text.find_first_not_of(' ', colon + 1);
    return text.substr(start, text.find('\n', start) - start);
}

} // namespace

TEST(SoundProgram, DummyDriverOpensTheDeviceAndLoadsTheStreams) {
    process_result r = run_jbx("snd_dummy", {"5"}, {"SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "[AUDIO] vrxSysInit(vrxPath=\"/sound/JBX_SND.vrx\", "
                           "pdtPath=\"/sound/JBX_Str.pdt\", heapSize=785408)\n"));
    EXPECT_TRUE(contains(r.out, "[AUDIO] vrxSysInit: .pdt tables loaded (80 streams, 2 ADPCM coef "
                           "tables, chanMax=4) -- real streamed-music playback is ACTIVE\n"));
    EXPECT_TRUE(contains(r.out, "[AUDIO] SDL3 audio device open: 32000 Hz, 2 ch, S16 -- real-time "
                           "playback ACTIVE\n"))
        << r.out;
}

TEST(SoundProgram, MissingDriverLeavesTheRunGoingToItsBudget) {
    process_result r = run_jbx("snd_none", {"8"}, {"SDL_AUDIODRIVER=jbx-no-such-driver"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed: "));
    EXPECT_TRUE(contains(r.out, "-- no music will play\n"));
    EXPECT_TRUE(contains(r.out, "[BOOT] reached 8 VIWaitForRetrace ticks (limit 8)"));
}

TEST(SoundProgram, CaptureHoldsTheStereoStreamAsMixed) {
    const std::string wav = make_temp_dir("snd_wav") + "/capture.wav";
    // Paced to real time so the run lasts two seconds while the disk driver renders far
    // faster: the 30-second capture completes well inside it.
    process_result r =
        run_jbx("snd_wav_run", {"120"},
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null", "SDL_DISKAUDIODELAY=0",
                 "JBX_TICK_HZ=60", "JBX_AUDIO_WAV_DUMP=" + wav, "JBX_AUDIO_SELFTEST_STREAMS=4"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // 64/127 of 1024 and -2048, truncated: 516 and -1032.
    EXPECT_TRUE(contains(r.out, "[AUDIO] JBX_AUDIO_WAV_DUMP: wrote 30 seconds (960000 frames @ "
                           "32000Hz) to \"" +
                               wav +
                               "\" -- peak=1032 (3.1% FS) rms=815.9 (2.5% "
                               "FS)\n"))
        << r.out;
    EXPECT_EQ(sox_stat(wav, 1, "Maximum amplitude"), "0.015747");
    EXPECT_EQ(sox_stat(wav, 1, "Minimum amplitude"), "0.015747");
    EXPECT_EQ(sox_stat(wav, 2, "Minimum amplitude"), "-0.031494");
    EXPECT_EQ(sox_stat(wav, 2, "Length (seconds)"), "30.000000");
}

TEST(SoundProgram, EffectOfTheBankIsHeardAsMixed) {
    const std::string wav = make_temp_dir("snd_se") + "/capture.wav";
    process_result r =
        run_jbx("snd_se_run", {"120"},
                {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null", "SDL_DISKAUDIODELAY=0",
                 "JBX_TICK_HZ=60", "JBX_AUDIO_WAV_DUMP=" + wav, "JBX_AUDIO_SELFTEST_SE=3"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "[AUDIO] vrx_se_bank_init: .vrx bank loaded -- 2048 SE defs, 3/3 base "
                           "group(s) resident"))
        << r.out;
    // Effect 3 loops 4096 panned hard right: nothing on the left.
    EXPECT_TRUE(contains(r.out, "to \"" + wav + "\" -- peak=4096 (12.5% FS) rms=2896.3 (8.8% FS)\n"))
        << r.out;
    EXPECT_EQ(sox_stat(wav, 1, "Maximum amplitude"), "0.000000");
    EXPECT_EQ(sox_stat(wav, 2, "Maximum amplitude"), "0.125000");
    EXPECT_EQ(sox_stat(wav, 2, "Minimum amplitude"), "0.125000");
}

TEST(SoundProgram, StressThreadsRunThroughExit) {
    // All three stress threads under real-time output; the run ends while they loop.
    for (int i = 0; i < 5; ++i) {
        process_result r = run_jbx("snd_stress", {"40"},
                                   {"SDL_AUDIODRIVER=dummy", "JBX_TICK_HZ=120",
                                    "JBX_AUDIO_LEAKTEST_STREAM=66", "JBX_AUDIO_LEAKTEST_SE=7",
                                    "JBX_AUDIO_LEAKTEST_GRPSWAP=50,51,,52,53,54,55,56,57,58,59"});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "[AUDIO] JBX_AUDIO_LEAKTEST_STREAM=66 -- test-only: spawning a "
                               "background open/close stress thread for leak-gate "
                               "verification\n"));
        EXPECT_TRUE(contains(r.out, "[AUDIO] JBX_AUDIO_LEAKTEST_SE=7 -- test-only: spawning"));
        EXPECT_TRUE(contains(r.out, "[AUDIO] JBX_AUDIO_LEAKTEST_GRPSWAP=\"50,51,,52,53,54,55,56,57,"
                               "58,59\" -- test-only: spawning a background group load/unload "
                               "stress thread (8 id(s)) for leak-gate verification\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "[AUDIO] vrxStreamPlay(streamId=66, streamParam=NULL)"));
    }
}

// Fifty runs (ten under the sanitizers) in five cases of a fifth each, which ctest runs
// side by side.
class SoundProgramExits : public ::testing::TestWithParam<int> {};

TEST_P(SoundProgramExits, FullSpeedRunsAllExitCleanly) {
    const int runs = jbx_test::full_or_sanitized(50, 10) / 5;
    for (int i = 0; i < runs; ++i) {
        process_result r = run_jbx("snd_exit", {"10"},
                                   {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null",
                                    "SDL_DISKAUDIODELAY=0", "JBX_AUDIO_SELFTEST_STREAMS=66,1"});
        ASSERT_EQ(r.exit_code, 0) << "run " << GetParam() * runs + i << "\n" << r.out << r.err;
        ASSERT_EQ(r.signal, 0) << "run " << GetParam() * runs + i;
        ASSERT_TRUE(contains(r.out, "real-time playback ACTIVE")) << r.out;
    }
}
INSTANTIATE_TEST_SUITE_P(Batches, SoundProgramExits, ::testing::Range(0, 5));
#endif
