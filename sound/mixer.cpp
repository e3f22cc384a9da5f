// The mixer: streams, then voices, added into 16-bit stereo frames at 32000 Hz with
// saturation. It runs on the audio thread under the audio lock and never allocates or
// frees; records it ends keep their buffers for the reaper.
#include "sound/vrx.h"

#include <cstring>

namespace {

inline int16_t sat_add(int16_t a, int32_t v) {
    const int32_t s = a + v;
    return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

template <typename R> void end_record(R& r) {
    r.active = 0;
    __atomic_exchange_n(&vrx_reap_pending, 1, __ATOMIC_ACQ_REL);
    r.fade_step = 0.0f;
    r.fade_mode = 0;
}

// One fade step; false when the record ended.
template <typename R> bool fade(R& r) {
    if (r.fade_mode == 0)
        return true;
    r.fade_gain += r.fade_step;
    if (r.fade_step < 0.0f && r.fade_gain <= 0.0f) {
        r.fade_gain = 0.0f;
        if (r.fade_mode == 2) {
            end_record(r);
            return false;
        }
        r.paused = 1;
        r.fade_step = 0.0f;
        r.fade_mode = 0;
    } else if (r.fade_step > 0.0f && r.fade_gain >= 1.0f) {
        r.fade_gain = 1.0f;
        r.fade_step = 0.0f;
        r.fade_mode = 0;
    }
    return true;
}

void mix_stream(vrx_stream_chan& c, int16_t* out, uint32_t n) {
    const float g =
        (static_cast<float>(vrx_stream_master_vol) / 127.0f) *
        ((static_cast<float>(c.vol) / 127.0f) * (static_cast<float>(c.authored_vol) / 127.0f));
    // A fade that paused the channel mid-buffer leaves it silent but still advancing.
    bool silent = false;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t i = c.pos >> 16;
        if (i >= c.frames) {
            if (!c.loop || c.loop_start >= c.frames) {
                end_record(c);
                return;
            }
            const uint64_t end = static_cast<uint64_t>(c.frames) << 16;
            if (c.pos >= end) {
                const uint64_t body = static_cast<uint64_t>(c.frames - c.loop_start) << 16;
                c.pos = (static_cast<uint64_t>(c.loop_start) << 16) + (c.pos - end) % body;
                i = c.pos >> 16;
            }
        }
        if (!silent) {
            for (int side = 0; side < 2; ++side) {
                const float s = static_cast<float>(c.pcm[2 * i + side]) * g * c.fade_gain;
                out[2 * k + side] = sat_add(out[2 * k + side], static_cast<int32_t>(s));
            }
        }
        c.pos += c.step;
        if (c.fade_mode != 0) {
            if (!fade(c))
                return;
            silent = silent || c.paused;
        }
    }
}

float envelope_at(const vrx_voice& v, uint64_t i) {
    uint32_t b = 0;
    while (b < v.env_segs && v.env_end[b] <= i)
        ++b;
    if (b == v.env_segs)
        return v.env_to[v.env_segs - 1];
    if (i < v.env_start[b])
        return b == 0 ? 1.0f : v.env_to[b - 1];
    return static_cast<float>(i - v.env_start[b]) /
               static_cast<float>(v.env_end[b] - v.env_start[b]) * (v.env_to[b] - v.env_from[b]) +
           v.env_from[b];
}

void mix_voice(vrx_voice& v, int16_t* out, uint32_t n) {
    const float g0 =
        (static_cast<float>(vrx_se_master_vol) / 127.0f) *
        ((static_cast<float>(v.vol) / 127.0f) * (static_cast<float>(v.authored_vol) / 127.0f));
    bool silent = false;
    for (uint32_t k = 0; k < n; ++k) {
        uint64_t i = v.pos >> 16;
        const uint32_t end = v.loop ? v.loop_end : v.frames;
        if (i >= end) {
            if (!v.loop || v.loop_start >= v.loop_end) {
                end_record(v);
                return;
            }
            const uint64_t e = static_cast<uint64_t>(v.loop_end) << 16;
            if (v.pos >= e) {
                const uint64_t body = static_cast<uint64_t>(v.loop_end - v.loop_start) << 16;
                v.pos = (static_cast<uint64_t>(v.loop_start) << 16) + (v.pos - e) % body;
                i = v.pos >> 16;
                ++v.wraps;
            }
        }
        if (!silent) {
            float gain = v.fade_gain * g0;
            if (v.env_segs != 0)
                gain *= envelope_at(v, i);
            const float s = static_cast<float>(v.pcm[i]) * gain;
            out[2 * k] = sat_add(out[2 * k], static_cast<int32_t>(s * v.gain_l));
            out[2 * k + 1] = sat_add(out[2 * k + 1], static_cast<int32_t>(s * v.gain_r));
        }
        v.pos += v.step;
        if (v.fade_mode != 0) {
            if (!fade(v))
                return;
            silent = silent || v.paused;
        }
    }
}

} // namespace

extern "C" void vrx_mix(int16_t* out, uint32_t n) {
    memset(out, 0, 4ull * n);
    if (vrx_initialised != 1)
        return;
    vrx_audio_lock_enter();
    if (vrx_output_muted) {
        vrx_audio_lock_leave();
        return;
    }
    for (int32_t c = 0; c < vrx_chan_max && c < VRX_STREAM_CHANS; ++c) {
        vrx_stream_chan& ch = vrx_stream_chans[c];
        if (ch.active == 1 && ch.paused == 0 && ch.pcm && ch.frames != 0 && n != 0)
            mix_stream(ch, out, n);
    }
    const uint32_t limit = vrx_live_voice_limit_latch();
    for (uint32_t i = 0; i < limit && i < VRX_VOICES; ++i) {
        vrx_voice& v = vrx_voices[i];
        if (v.active == 1 && v.paused == 0 && v.pcm && v.frames != 0 && n != 0)
            mix_voice(v, out, n);
    }
    const uint8_t first = vrx_first_play_started;
    vrx_audio_lock_leave();
    vrx_wav_capture_step(out, n, first);
}
