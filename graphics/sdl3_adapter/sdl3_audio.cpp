#include <SDL2/SDL.h>

// SDL2's own record, taken before the adapter renames it.
typedef SDL_AudioSpec sdl2_audio_spec;

#include "graphics/sdl3_adapter/sdl3_audio.h"

#include <atomic>
#include <cstring>

struct jbx_SDL3_AudioStream {
    SDL_AudioDeviceID device; // 0: detached
    jbx_SDL3_AudioSpec spec;
    SDL_AudioStreamCallback callback;
    void* userdata;
    std::atomic<float> gain;
    // The SDL buffer being filled, set only while the bridge step runs.
    uint8_t* fill;
    int fill_len;
    int fill_used;
};

namespace {

void sdl2_callback(void* userdata, Uint8* buffer, int len) {
    jbx_sdl3_audio_stream_fill(static_cast<jbx_SDL3_AudioStream*>(userdata), buffer, len);
}

void apply_gain_s16(uint8_t* buffer, int len, float gain) {
    int16_t* s = reinterpret_cast<int16_t*>(buffer);
    for (int i = 0; i < len / 2; ++i) {
        const float v = static_cast<float>(s[i]) * gain;
        s[i] = static_cast<int16_t>(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : v);
    }
}

jbx_SDL3_AudioStream* make_stream(const jbx_SDL3_AudioSpec* spec, SDL_AudioStreamCallback cb,
                                  void* userdata) {
    jbx_SDL3_AudioStream* s = new jbx_SDL3_AudioStream;
    s->device = 0;
    s->spec = *spec;
    s->callback = cb;
    s->userdata = userdata;
    s->gain.store(1.0f);
    s->fill = nullptr;
    s->fill_len = s->fill_used = 0;
    return s;
}

} // namespace

extern "C" jbx_SDL3_AudioStream* jbx_sdl3_audio_stream_detached(const jbx_SDL3_AudioSpec* spec,
                                                                SDL_AudioStreamCallback callback,
                                                                void* userdata) {
    if (!spec) {
        SDL_SetError("Parameter 'spec' is invalid");
        return nullptr;
    }
    return make_stream(spec, callback, userdata);
}

extern "C" jbx_SDL3_AudioStream* SDL_OpenAudioDeviceStream(SDL_AudioDeviceID devid,
                                                           const jbx_SDL3_AudioSpec* spec,
                                                           SDL_AudioStreamCallback callback,
                                                           void* userdata) {
    if (devid != SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK) {
        SDL_SetError("Only the default playback device is supported");
        return nullptr;
    }
    if (!spec) {
        SDL_SetError("Parameter 'spec' is invalid");
        return nullptr;
    }
    jbx_SDL3_AudioStream* s = make_stream(spec, callback, userdata);
    sdl2_audio_spec want;
    SDL_zero(want);
    want.freq = spec->freq;
    want.format = static_cast<SDL_AudioFormat>(spec->format);
    want.channels = static_cast<Uint8>(spec->channels);
    want.samples = 1024;
    want.callback = sdl2_callback;
    want.userdata = s;
    // No changes allowed: SDL2 converts to the device, so the callback sees the spec.
    s->device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (s->device == 0) {
        delete s;
        return nullptr;
    }
    return s; // SDL2 opens devices paused, as SDL3 opens device streams
}

extern "C" bool SDL_ResumeAudioStreamDevice(jbx_SDL3_AudioStream* stream) {
    if (!stream || !stream->device) {
        SDL_SetError("Parameter 'stream' is invalid");
        return false;
    }
    SDL_PauseAudioDevice(stream->device, 0);
    return true;
}

extern "C" bool SDL_PauseAudioStreamDevice(jbx_SDL3_AudioStream* stream) {
    if (!stream || !stream->device) {
        SDL_SetError("Parameter 'stream' is invalid");
        return false;
    }
    // SDL2 takes the device lock, which its audio thread holds around the callback.
    SDL_PauseAudioDevice(stream->device, 1);
    return true;
}

extern "C" bool SDL_PutAudioStreamData(jbx_SDL3_AudioStream* stream, const void* buf, int len) {
    if (!stream) {
        SDL_SetError("Parameter 'stream' is invalid");
        return false;
    }
    if (!buf || len < 0) {
        SDL_SetError("Parameter 'buf' is invalid");
        return false;
    }
    if (!stream->fill) {
        SDL_SetError("Audio stream data can only be put from its callback");
        return false;
    }
    if (len > stream->fill_len - stream->fill_used) {
        SDL_SetError("Audio stream is full");
        return false;
    }
    memcpy(stream->fill + stream->fill_used, buf, static_cast<size_t>(len));
    stream->fill_used += len;
    return true;
}

extern "C" bool SDL_SetAudioStreamGain(jbx_SDL3_AudioStream* stream, float gain) {
    if (!stream) {
        SDL_SetError("Parameter 'stream' is invalid");
        return false;
    }
    if (!(gain >= 0.0f)) {
        SDL_SetError("Parameter 'gain' is invalid");
        return false;
    }
    stream->gain.store(gain);
    return true;
}

extern "C" float SDL_GetAudioStreamGain(jbx_SDL3_AudioStream* stream) {
    return stream ? stream->gain.load() : -1.0f;
}

extern "C" void SDL_DestroyAudioStream(jbx_SDL3_AudioStream* stream) {
    if (!stream)
        return;
    if (stream->device)
        SDL_CloseAudioDevice(stream->device); // waits for the audio thread
    delete stream;
}

extern "C" void jbx_sdl3_audio_stream_fill(jbx_SDL3_AudioStream* stream, uint8_t* buffer, int len) {
    if (len <= 0)
        return;
    stream->fill = buffer;
    stream->fill_len = len;
    stream->fill_used = 0;
    if (stream->callback)
        stream->callback(stream->userdata, stream, len, len);
    memset(buffer + stream->fill_used, 0, static_cast<size_t>(len - stream->fill_used));
    stream->fill = nullptr;
    const float gain = stream->gain.load();
    if (gain != 1.0f && stream->spec.format == SDL_AUDIO_S16LE)
        apply_gain_s16(buffer, len, gain);
}
