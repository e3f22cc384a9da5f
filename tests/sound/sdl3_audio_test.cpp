// The adapter's audio stream over SDL2: puts land in SDL's buffer, the rest is silence,
// the gain saturates, and a real device (the disk driver) pauses only between callbacks.
#include "graphics/sdl3_adapter/sdl3_audio.h"
#include "tests/support/test_process.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

struct feed {
    std::vector<int16_t> put; // what each callback puts
    int calls = 0;
    bool last_put_ok = true;
};

void feeding_callback(void* user, SDL_AudioStream* s, int, int) {
    feed* f = static_cast<feed*>(user);
    ++f->calls;
    f->last_put_ok = SDL_PutAudioStreamData(s, f->put.data(), static_cast<int>(2 * f->put.size()));
}

const SDL_AudioSpec kSpec = {SDL_AUDIO_S16LE, 2, 32000};

} // namespace

TEST(Sdl3Audio, PutsFillAndTheRestIsSilence) {
    feed f{{100, -100, 200, -200}};
    SDL_AudioStream* s = jbx_sdl3_audio_stream_detached(&kSpec, feeding_callback, &f);
    std::vector<int16_t> buf(8, 0x7777);
    jbx_sdl3_audio_stream_fill(s, reinterpret_cast<uint8_t*>(buf.data()), 16);
    EXPECT_EQ(buf, (std::vector<int16_t>{100, -100, 200, -200, 0, 0, 0, 0}));
    EXPECT_EQ(f.calls, 1);
    SDL_DestroyAudioStream(s);
}

TEST(Sdl3Audio, PutLargerThanTheBufferIsRefused) {
    feed f{std::vector<int16_t>(10, 500)};
    SDL_AudioStream* s = jbx_sdl3_audio_stream_detached(&kSpec, feeding_callback, &f);
    std::vector<int16_t> buf(8, 0x7777);
    jbx_sdl3_audio_stream_fill(s, reinterpret_cast<uint8_t*>(buf.data()), 16);
    EXPECT_FALSE(f.last_put_ok);
    EXPECT_EQ(buf, std::vector<int16_t>(8, 0));
    // Outside the callback there is no buffer to put into.
    EXPECT_FALSE(SDL_PutAudioStreamData(s, buf.data(), 4));
    SDL_DestroyAudioStream(s);
}

TEST(Sdl3Audio, GainMultipliesAfterTheCallbackWithSaturation) {
    feed f{{1000, -1000, 30000, -30000}};
    SDL_AudioStream* s = jbx_sdl3_audio_stream_detached(&kSpec, feeding_callback, &f);
    std::vector<int16_t> buf(4);
    ASSERT_TRUE(SDL_SetAudioStreamGain(s, 0.5f));
    jbx_sdl3_audio_stream_fill(s, reinterpret_cast<uint8_t*>(buf.data()), 8);
    EXPECT_EQ(buf, (std::vector<int16_t>{500, -500, 15000, -15000}));
    ASSERT_TRUE(SDL_SetAudioStreamGain(s, 2.0f));
    jbx_sdl3_audio_stream_fill(s, reinterpret_cast<uint8_t*>(buf.data()), 8);
    EXPECT_EQ(buf, (std::vector<int16_t>{2000, -2000, 32767, -32768}));
    EXPECT_FALSE(SDL_SetAudioStreamGain(s, -1.0f));
    EXPECT_EQ(SDL_GetAudioStreamGain(s), 2.0f);
    SDL_DestroyAudioStream(s);
}

namespace {
struct device_feed {
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    std::atomic<bool> inside{false};
};

void device_callback(void* user, SDL_AudioStream* s, int additional, int) {
    device_feed* f = static_cast<device_feed*>(user);
    f->inside = true;
    std::vector<int16_t> data(static_cast<size_t>(additional / 2), 1200);
    SDL_PutAudioStreamData(s, data.data(), additional);
    f->inside = false;
    std::lock_guard<std::mutex> lock(f->m);
    ++f->calls;
    f->cv.notify_all();
}
} // namespace

TEST(Sdl3Audio, DiskDeviceRunsTheCallbackAndPausesBetweenCalls) {
    const std::string file = make_temp_dir("sdl3audio") + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    device_feed f;
    SDL_AudioStream* s =
        SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &kSpec, device_callback, &f);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_SetAudioStreamGain(s, 0.5f));
    ASSERT_TRUE(SDL_ResumeAudioStreamDevice(s));
    {
        std::unique_lock<std::mutex> lock(f.m);
        ASSERT_TRUE(f.cv.wait_for(lock, std::chrono::seconds(20), [&] { return f.calls >= 8; }));
    }
    ASSERT_TRUE(SDL_PauseAudioStreamDevice(s));
    EXPECT_FALSE(f.inside.load());
    SDL_DestroyAudioStream(s); // closes the file
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "jbx-no-audio", 1);

    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size() % 4096, 0u); // whole 1024-frame buffers
    // SDL2 writes silence while the device is paused (before the resume and after the
    // pause); every other buffer is the callback's, at half gain.
    const int16_t* v = reinterpret_cast<const int16_t*>(bytes.data());
    size_t heard = 0;
    for (size_t b = 0; b < bytes.size() / 4096; ++b) {
        const int16_t* buf = v + 2048 * b;
        if (buf[0] == 0) {
            for (int i = 0; i < 2048; ++i)
                ASSERT_EQ(buf[i], 0) << b << " " << i;
            continue;
        }
        ++heard;
        for (int i = 0; i < 2048; ++i)
            ASSERT_EQ(buf[i], 600) << b << " " << i;
    }
    EXPECT_GE(heard, 8u);
    EXPECT_FALSE(SDL_OpenAudioDeviceStream(42, &kSpec, device_callback, &f));
}
