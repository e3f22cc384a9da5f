// The WAV capture of the mixer's output and the file writer.
#include "tests/sound/sound_fixture.h"
#include "tests/support/test_process.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}

} // namespace

class WavTest : public SoundTest {
  protected:
    void TearDown() override {
        unsetenv("JBX_AUDIO_WAV_DUMP");
        SoundTest::TearDown();
    }
};

TEST_F(WavTest, ThirtySecondsOfALoopingSquare) {
    const std::string dir = make_temp_dir("wav");
    const std::string path = dir + "/capture.wav";
    setenv("JBX_AUDIO_WAV_DUMP", path.c_str(), 1);
    start_on_pack();
    std::vector<int16_t> buf(2048);
    testing::internal::CaptureStdout();
    vrx_mix(buf.data(), 1024); // before the first start: not captured
    ASSERT_EQ(vrxStreamPlay(1, nullptr), 0);
    for (int i = 0; i < 938; ++i)
        vrx_mix(buf.data(), 1024);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(has(out, "[AUDIO] JBX_AUDIO_WAV_DUMP active -- capturing the first 30 seconds of "
                         "rendered audio to \"" +
                             path + "\"\n"));
    EXPECT_TRUE(has(out, "[AUDIO] JBX_AUDIO_WAV_DUMP: wrote 30 seconds (960000 frames @ 32000Hz) "
                         "to \"" +
                             path + "\" -- peak=1024 (3.1% FS) rms=1024.0 (3.1% FS)\n"))
        << out;
    const std::string wav = read_all(path);
    ASSERT_EQ(wav.size(), 3840044u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 3840036u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 24), 32000u);
    EXPECT_EQ(le32(wav, 28), 128000u);
    EXPECT_EQ(le32(wav, 40), 3840000u);
    // The first captured frame is the stream's first sample: +1024 on both sides.
    EXPECT_EQ(static_cast<uint8_t>(wav[44]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(wav[45]), 0x04);
    EXPECT_FALSE(file_exists(path + ".tmp.00"));
    // No second capture in the run.
    testing::internal::CaptureStdout();
    vrx_mix(buf.data(), 1024);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(WavTest, UnsetVariableCapturesNothing) {
    start_on_pack();
    std::vector<int16_t> buf(2048);
    testing::internal::CaptureStdout();
    vrxStreamPlay(1, nullptr);
    for (int i = 0; i < 940; ++i)
        vrx_mix(buf.data(), 1024);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(has(out, "JBX_AUDIO_WAV_DUMP active"));
    EXPECT_FALSE(has(out, "JBX_AUDIO_WAV_DUMP: wrote"));
}

TEST_F(WavTest, PathLengthLimit) {
    use_sound_files("wavlen", {});
    for (size_t len : {511u, 512u}) {
        vrx_reset_for_test();
        start_sound();
        std::string p = "/tmp/" + std::string(len - 5, 'a');
        setenv("JBX_AUDIO_WAV_DUMP", p.c_str(), 1);
        std::vector<int16_t> buf(8);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        vrx_mix(buf.data(), 4);
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        if (len == 511) {
            EXPECT_TRUE(has(out, "JBX_AUDIO_WAV_DUMP active")) << out;
        } else {
            EXPECT_TRUE(has(err, "[AUDIO] JBX_AUDIO_WAV_DUMP path too long (512 bytes), "
                                 "ignoring\n"))
                << err;
        }
    }
}

TEST(WavWrite, ReplacesTargetAndSkipsATakenTemporaryName) {
    const std::string dir = make_temp_dir("wavwrite");
    const std::string path = dir + "/out.wav";
    write_file(path, "old contents");
    write_file(path + ".tmp.00", "someone else's");
    const int16_t data[4] = {-32768, 32767, 1, -1};
    ASSERT_EQ(vrx_wav_write(path.c_str(), data, 2, 32000, 2), 0);
    const std::string wav = read_all(path);
    ASSERT_EQ(wav.size(), 52u);
    EXPECT_EQ(le32(wav, 40), 8u);
    EXPECT_EQ(read_file(path + ".tmp.00"), "someone else's");
    EXPECT_FALSE(file_exists(path + ".tmp.01"));
}

TEST(WavWrite, RefusesBadArguments) {
    const std::string path = make_temp_dir("wavbad") + "/x.wav";
    const int16_t data[2] = {0, 0};
    EXPECT_EQ(vrx_wav_write(nullptr, data, 1, 32000, 2), -1);
    EXPECT_EQ(vrx_wav_write("", data, 1, 32000, 2), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), data, 1, 32000, 0), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), data, 1, 32000, 32768), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), data, 1, 0, 2), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), nullptr, 1, 32000, 2), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), data, 0x7FFFFFFF, 32000, 2), -1); // RIFF size overflows
    EXPECT_EQ(vrx_wav_write("//?/C:/x.wav", data, 1, 32000, 2), -1);
    EXPECT_EQ(vrx_wav_write(path.c_str(), nullptr, 0, 32000, 2), 0);
    EXPECT_EQ(read_file(path).size(), 44u);
}

TEST(WavWrite, AllThirtyTwoNamesTakenFails) {
    const std::string path = make_temp_dir("wavfull") + "/x.wav";
    for (int i = 0; i < 32; ++i) {
        char name[24];
        snprintf(name, sizeof name, ".tmp.%02d", i);
        write_file(path + name, "taken");
    }
    const int16_t data[2] = {0, 0};
    EXPECT_EQ(vrx_wav_write(path.c_str(), data, 1, 32000, 2), -1);
    EXPECT_FALSE(file_exists(path));
}

TEST(WavWrite, FailedReplaceRemovesTheTemporaryFile) {
    // The target is a folder: the rename fails and the temporary file goes.
    const std::string dir = make_temp_dir("wavdir");
    const std::string target = dir + "/target";
    ASSERT_EQ(host_mkdir(target.c_str()), 0);
    write_file(target + "/inside", "x");
    const int16_t data[2] = {0, 0};
    EXPECT_EQ(vrx_wav_write(target.c_str(), data, 1, 32000, 2), -1);
    EXPECT_FALSE(file_exists(target + ".tmp.00"));
}
