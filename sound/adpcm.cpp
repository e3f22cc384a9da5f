// DSP-ADPCM: 8-byte frames of 14 four-bit samples, each predicted from the two previous
// outputs with the frame's coefficient pair. Decoding happens once per start, never in
// the mixer.
#include "sound/vrx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

extern "C" void vrx_adpcm_decode(const uint8_t* frames, uint32_t frame_count, const int16_t* coefs,
                                 int16_t* history, int16_t* out) {
    int64_t h1 = history[0], h2 = history[1];
    for (uint32_t f = 0; f < frame_count; ++f) {
        const uint8_t* fr = frames + 8u * f;
        // n << (scale + 11) written as a product keeps negative values well defined.
        const int64_t unit = int64_t{2048} << (fr[0] & 0x0F);
        const int pair = (fr[0] >> 4) & 7;
        const int64_t c1 = coefs[2 * pair], c2 = coefs[2 * pair + 1];
        for (int b = 1; b < 8; ++b) {
            const int nibbles[2] = {fr[b] >> 4, fr[b] & 0x0F};
            for (int n : nibbles) {
                const int64_t sum = static_cast<int64_t>((n ^ 8) - 8) * unit + c1 * h1 + c2 * h2;
                int64_t s = (sum + 1024) >> 11; // arithmetic: rounds toward minus infinity
                s = std::min<int64_t>(32767, std::max<int64_t>(-32768, s));
                *out++ = static_cast<int16_t>(s);
                h2 = h1;
                h1 = s;
            }
        }
    }
    history[0] = static_cast<int16_t>(h1);
    history[1] = static_cast<int16_t>(h2);
}

extern "C" int32_t vrx_pdt_decode_span(uint32_t offset, int32_t coef_index, uint32_t frame_count,
                                       int16_t* out) {
    const uint64_t bytes = 8ull * frame_count;
    if (!out || frame_count >= 2396746u || offset > vrx_pdt_size || vrx_pdt_size - offset < bytes) {
        fprintf(stderr,
                "[AUDIO] vrx_bridge: invalid ADPCM sample span (offset=%u frames=%u file=%u)\n",
                offset, frame_count, vrx_pdt_size);
        return VRX_ERR_MALFORMED;
    }
    const int32_t index = static_cast<int16_t>(coef_index);
    if (index < 0 || index >= vrx_coef_count) {
        fprintf(stderr,
                "[AUDIO] vrx_bridge: adpcmParamIdx %d out of range (have %d coefficient tables)\n",
                index, vrx_coef_count);
        return VRX_ERR_MALFORMED;
    }
    uint8_t* raw = static_cast<uint8_t*>(malloc(bytes ? bytes : 1));
    if (!raw) {
        fprintf(stderr, "[AUDIO] vrx_bridge: out of memory decoding %u ADPCM frames\n",
                frame_count);
        return VRX_ERR_NOMEM;
    }
    if (!vrx_pdt_read(offset, static_cast<uint32_t>(bytes), raw)) {
        free(raw);
        return VRX_ERR_READ;
    }
    int16_t history[2] = {0, 0};
    vrx_adpcm_decode(raw, frame_count, vrx_coef_tables + 16 * index, history, out);
    free(raw);
    return VRX_OK;
}
