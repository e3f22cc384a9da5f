// Starting and stopping streams: a stream is decoded whole, both channels, with no lock
// held; only the choice of channel and its fill happen under the audio lock.
#include "sound/vrx.h"

#include <cstdio>
#include <cstdlib>

extern "C" int32_t vrxStreamPlay(int32_t stream_id, const vrxStreamParam* param) {
    if (param)
        printf("[AUDIO] vrxStreamPlay(streamId=%d, flag=%#x vol=%d pan=%d span=%d auxA=%d "
               "auxB=%d chan=%d fadeSpeed=%u)\n",
               stream_id, param->flags, param->volume, param->pan, param->span, param->auxA,
               param->auxB, param->channel, param->fadeSpeed);
    else
        printf("[AUDIO] vrxStreamPlay(streamId=%d, streamParam=NULL)\n", stream_id);
    if (vrx_pdt_loaded == 0) {
        printf("[AUDIO] vrxStreamPlay: no .pdt loaded on this checkout -- returning "
               "VRX_ERR_OPENFAIL\n");
        return VRX_ERR_OPENFAIL;
    }
    if (stream_id < 0 || stream_id >= vrx_stream_count)
        return VRX_ERR_ID_RANGE;
    vrx_stream_pack p;
    if (!vrx_stream_pack_get(stream_id, &p))
        return VRX_ERR_REMOVEDID;
    const bool given = param && (param->flags & 0x200);
    if (given && (param->channel < 0 || param->channel >= vrx_chan_max))
        return VRX_ERR_NO_VOICE;
    if (p.data_bytes == 0) {
        printf("[AUDIO] vrxStreamPlay: streamId=%d has zero-length or implausible audio -- "
               "nothing to play\n",
               stream_id);
        return VRX_ERR_MALFORMED;
    }
    const uint32_t adpcm_frames = p.data_bytes / 8;
    const uint32_t frames = 14 * adpcm_frames;
    if (p.data_bytes >= 0x1249250u) {
        fprintf(stderr, "[AUDIO] vrxStreamPlay: streamId=%d decode budget rejected %u PCM frames\n",
                stream_id, frames);
        return VRX_ERR_MALFORMED;
    }
    const bool stereo = p.flags & 1;
    int16_t* pcm = static_cast<int16_t*>(malloc(4ull * frames));
    if (!pcm) {
        fprintf(stderr, "[AUDIO] vrxStreamPlay: out of memory allocating %u frames\n", frames);
        return VRX_ERR_NOMEM;
    }
    int16_t* left = static_cast<int16_t*>(malloc(2ull * frames));
    int16_t* right = stereo ? static_cast<int16_t*>(malloc(2ull * frames)) : nullptr;
    if (!left || (stereo && !right)) {
        free(left);
        free(right);
        free(pcm);
        return VRX_ERR_NOMEM;
    }
    int32_t rc = vrx_pdt_decode_span(p.left_data, p.left_coef, adpcm_frames, left);
    if (rc == VRX_OK && stereo)
        rc = vrx_pdt_decode_span(p.right_data, p.right_coef, adpcm_frames, right);
    if (rc != VRX_OK) {
        free(left);
        free(right);
        free(pcm);
        return rc;
    }
    for (uint32_t k = 0; k < frames; ++k) {
        pcm[2 * k] = left[k];
        pcm[2 * k + 1] = stereo ? right[k] : left[k];
    }
    free(left);
    free(right);
    const int32_t vol = param && (param->flags & 0x1) ? param->volume : int32_t{127};
    const bool start_paused = param && (param->flags & 0x400);
    const bool loop = p.flags & 2;
    const uint32_t loop_frame = 14 * (p.loop_start_bytes / 8);
    if (loop && loop_frame >= frames) {
        free(pcm);
        return VRX_ERR_MALFORMED;
    }
    const uint32_t rate = p.rate ? p.rate : uint32_t{VRX_OUT_RATE};

    vrx_audio_lock_enter();
    int32_t chan = -1;
    if (given) {
        chan = param->channel;
    } else {
        for (int32_t c = 0; c < vrx_chan_max && chan < 0; ++c)
            if (vrx_stream_chans[c].active == 0)
                chan = c;
    }
    if (chan < 0) {
        vrx_audio_lock_leave();
        free(pcm);
        return VRX_ERR_NO_VOICE;
    }
    vrx_stream_chan& ch = vrx_stream_chans[chan];
    int16_t* old = ch.pcm;
    ch.active = 1;
    ch.paused = start_paused ? 1 : 0;
    ch.loop = loop ? 1 : 0;
    ch.stream_id = stream_id;
    ch.pcm = pcm;
    ch.frames = frames;
    ch.loop_start = loop_frame;
    ch.pos = 0;
    ch.step = static_cast<uint32_t>(static_cast<uint64_t>(rate) * 65536u / VRX_OUT_RATE);
    ch.authored_vol = p.volume;
    ch.vol = vol;
    ch.fade_step = 0.0f;
    ch.fade_mode = 0;
    ch.fade_gain = start_paused ? 0.0f : 1.0f;
    const bool first = vrx_first_play_started == 0;
    vrx_first_play_started = 1;
    vrx_audio_lock_leave();
    vrx_pcm_free(old);
    if (first)
        printf("[AUDIO] vrxStreamPlay: first real playback -- JBX_AUDIO_WAV_DUMP capture window "
               "(if enabled) starts now\n");
    printf("[AUDIO] vrxStreamPlay: streamId=%d -> chan=%d %s frq=%uHz authoredVol=%d "
           "duration=%.1fs (%u frames) loopStart=%.1fs%s\n",
           stream_id, chan, stereo ? "STEREO" : "mono", p.rate, p.volume,
           static_cast<double>(frames) / rate, frames, static_cast<double>(loop_frame) / rate,
           start_paused ? " (starts PAUSED)" : "");
    return chan;
}

extern "C" int32_t vrxStreamStop(int32_t channel, int32_t speed) {
    printf("[AUDIO] vrxStreamStop(streamNo=%d, speed=%d)\n", channel, speed);
    if (channel < 0 || channel >= vrx_chan_max)
        return VRX_ERR_CHAN_RANGE;
    vrx_audio_lock_enter();
    const float x = vrx_fade_step(speed);
    vrx_stream_chan& ch = vrx_stream_chans[channel];
    int16_t* taken = nullptr;
    if (speed <= 0 || !ch.active || !ch.pcm) {
        ch.active = 0;
        taken = ch.pcm;
        ch.pcm = nullptr;
        ch.fade_step = 0.0f;
        ch.fade_mode = 0;
    } else {
        ch.paused = 0;
        ch.fade_mode = 2;
        ch.fade_step = -x;
    }
    vrx_audio_lock_leave();
    vrx_pcm_free(taken);
    return VRX_OK;
}
