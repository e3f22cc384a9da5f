// SDL3's audio-stream calls, offered over SDL2's callback audio.
//
// SDL3 pulls data from an audio stream's callback, which puts what it renders; SDL2
// calls a device callback with a buffer to fill. The adapter's stream is that bridge:
// during SDL2's callback the stream's callback is asked for the whole buffer, each put
// is copied straight into SDL's buffer, whatever stays unfilled is silence, and the
// stream's gain (which SDL2 lacks) is applied to the finished buffer with saturation.
#pragma once

#include "graphics/sdl3_adapter/sdl3.h"

#include <cstdint>

// SDL3 names whose SDL2 namesakes have another layout or result.
#define SDL_AudioSpec jbx_SDL3_AudioSpec
#define SDL_AudioStream jbx_SDL3_AudioStream
#define SDL_InitSubSystem jbx_SDL3_InitSubSystem

#define SDL_AUDIO_S16LE 0x8010u
#define SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK ((SDL_AudioDeviceID)0xFFFFFFFFu)

extern "C" {
struct jbx_SDL3_AudioSpec {
    uint32_t format; // SDL_AudioFormat
    int channels;
    int freq;
};

struct jbx_SDL3_AudioStream;

typedef void (*SDL_AudioStreamCallback)(void* userdata, jbx_SDL3_AudioStream* stream,
                                        int additional_amount, int total_amount);

// SDL3's result: true on success.
bool jbx_SDL3_InitSubSystem(uint32_t flags);

// The default playback device only; the stream starts paused, as in SDL3.
jbx_SDL3_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid,
                                                const jbx_SDL3_AudioSpec* spec,
                                                SDL_AudioStreamCallback callback, void* userdata);
bool SDL_ResumeAudioStreamDevice(jbx_SDL3_AudioStream* stream);
// Returns once the device callback is not running and will not run again until resumed.
bool SDL_PauseAudioStreamDevice(jbx_SDL3_AudioStream* stream);
bool SDL_PutAudioStreamData(jbx_SDL3_AudioStream* stream, const void* buf, int len);
bool SDL_SetAudioStreamGain(jbx_SDL3_AudioStream* stream, float gain);
float SDL_GetAudioStreamGain(jbx_SDL3_AudioStream* stream);
void SDL_DestroyAudioStream(jbx_SDL3_AudioStream* stream);

// The adapter's bridge step, what SDL2's device callback runs: asks the stream's
// callback for len bytes into buffer, silences what it left and applies the gain.
// Public so that a stream can be driven without a device.
void jbx_sdl3_audio_stream_fill(jbx_SDL3_AudioStream* stream, uint8_t* buffer, int len);
// A stream with no device behind it, for driving the bridge directly.
jbx_SDL3_AudioStream* jbx_sdl3_audio_stream_detached(const jbx_SDL3_AudioSpec* spec,
                                                     SDL_AudioStreamCallback callback,
                                                     void* userdata);
}
