// The audio output: SDL3's default playback device as a stream of 16-bit stereo at
// 32000 Hz whose callback pulls frames from the mixer in passes of at most 1024.
#include "graphics/sdl3_adapter/sdl3_audio.h"
#include "sound/sound.h"
#include "sound/vrx.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
SDL_AudioStream* audio_out_stream;
float audio_out_gain = 1.0f;
}

namespace {
enum { PASS_FRAMES = 1024 };

// The output is never closed, so every exit pauses it first: the audio thread must not
// mix while the process tears down what the mixer reads.
void pause_at_exit() {
    if (audio_out_stream)
        SDL_PauseAudioStreamDevice(audio_out_stream);
}
} // namespace

extern "C" void audio_out_sdl_callback(void*, SDL_AudioStream* stream, int additional, int) {
    if (additional < 4)
        return;
    int32_t left = additional / 4;
    int16_t buffer[2 * PASS_FRAMES];
    while (left > 0) {
        const int32_t n = left < PASS_FRAMES ? left : PASS_FRAMES;
        vrx_mix(buffer, static_cast<uint32_t>(n));
        if (!SDL_PutAudioStreamData(stream, buffer, n * 4))
            return;
        left -= n;
    }
}

extern "C" void audio_out_sdl_set_gain(float gain) {
    gain = gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain;
    if (gain != gain) // NaN
        gain = 0.0f;
    audio_out_gain = gain;
    if (audio_out_stream)
        SDL_SetAudioStreamGain(audio_out_stream, gain);
}

extern "C" void audio_out_sdl_open(void) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        printf("[AUDIO] SDL_InitSubSystem(SDL_INIT_AUDIO) failed: %s -- no music will play\n",
               SDL_GetError());
        return;
    }
    const SDL_AudioSpec spec = {SDL_AUDIO_S16LE, 2, VRX_OUT_RATE};
    SDL_AudioStream* s = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec,
                                                   audio_out_sdl_callback, nullptr);
    if (!s) {
        printf("[AUDIO] SDL_OpenAudioDeviceStream failed: %s -- no music will play\n",
               SDL_GetError());
        return;
    }
    if (audio_out_gain != 1.0f)
        SDL_SetAudioStreamGain(s, audio_out_gain);
    audio_out_stream = s;
    static bool registered;
    if (!registered) {
        registered = true;
        atexit(pause_at_exit);
    }
    if (!SDL_ResumeAudioStreamDevice(s)) {
        printf("[AUDIO] SDL_ResumeAudioStreamDevice failed: %s -- no music will play\n",
               SDL_GetError());
        audio_out_stream = nullptr;
        SDL_DestroyAudioStream(s);
        return;
    }
    printf("[AUDIO] SDL3 audio device open: %d Hz, %d ch, S16 -- real-time playback ACTIVE\n",
           VRX_OUT_RATE, 2);
}
