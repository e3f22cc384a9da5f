#include "tools/sound/dsp_adpcm_encode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace jbx::sound_tools {

const CoefTable& encoder_coefs() {
    static const CoefTable table = {0,    0,     2048, 0,     4096, -2048, 4080, -2048,
                                    4040, -2048, 3990, -2048, 3920, -2048, 3840, -2048};
    return table;
}

namespace {

// The decoder's rule for one sample, as the game applies it.
int16_t decode_one(int nibble, int scale, int c1, int c2, int h1, int h2) {
    int64_t sum = (static_cast<int64_t>(nibble) * (int64_t{1} << scale) * 2048) +
                  static_cast<int64_t>(c1) * h1 + static_cast<int64_t>(c2) * h2;
    int64_t s = (sum + 1024) >> 11;
    if (s > 32767)
        s = 32767;
    if (s < -32768)
        s = -32768;
    return static_cast<int16_t>(s);
}

struct Trial {
    uint64_t error = 0;
    int nibbles[14] = {};
    int h1 = 0, h2 = 0;
};

// Gives up (error above bound) as soon as the frame cannot beat the best so far.
Trial try_frame(const int16_t* in, int scale, int c1, int c2, int h1, int h2, uint64_t bound) {
    Trial t;
    for (int k = 0; k < 14; ++k) {
        int64_t pred = static_cast<int64_t>(c1) * h1 + static_cast<int64_t>(c2) * h2;
        double want = (static_cast<double>(in[k]) * 2048.0 - static_cast<double>(pred) - 1024.0) /
                      (2048.0 * static_cast<double>(int64_t{1} << scale));
        int best_n = 0;
        int64_t best_e = std::numeric_limits<int64_t>::max();
        int guess = static_cast<int>(std::lround(want));
        for (int n = guess - 1; n <= guess + 1; ++n) {
            if (n < -8 || n > 7)
                continue;
            int64_t e = decode_one(n, scale, c1, c2, h1, h2) - in[k];
            if (e * e < best_e) {
                best_e = e * e;
                best_n = n;
            }
        }
        if (best_e == std::numeric_limits<int64_t>::max()) // all candidates out of range
            best_n = guess < -8 ? -8 : 7;
        int16_t out = decode_one(best_n, scale, c1, c2, h1, h2);
        int64_t e = out - in[k];
        t.error += static_cast<uint64_t>(e * e);
        t.nibbles[k] = best_n;
        h2 = h1;
        h1 = out;
        if (t.error > bound)
            return t;
    }
    t.h1 = h1;
    t.h2 = h2;
    return t;
}

// The smallest scale whose nibble range covers the open-loop prediction error.
int estimate_scale(const int16_t* in, int c1, int c2, int h1, int h2) {
    int64_t worst = 0;
    for (int k = 0; k < 14; ++k) {
        int64_t pred = (static_cast<int64_t>(c1) * h1 + static_cast<int64_t>(c2) * h2) >> 11;
        int64_t e = in[k] - pred;
        worst = std::max(worst, e < 0 ? -e : e);
        h2 = h1;
        h1 = in[k];
    }
    int sc = 0;
    while (sc < 15 && (int64_t{7} << sc) < worst)
        ++sc;
    return sc;
}

} // namespace

Bytes adpcm_encode(const std::vector<int16_t>& pcm, const CoefTable& coefs) {
    const size_t frames = (pcm.size() + 13) / 14;
    Bytes out;
    out.reserve(frames * 8);
    int h1 = 0, h2 = 0, prev_pair = 0;
    for (size_t f = 0; f < frames; ++f) {
        int16_t in[14] = {};
        for (size_t k = 0; k < 14 && f * 14 + k < pcm.size(); ++k)
            in[k] = pcm[f * 14 + k];
        Trial best;
        int best_pair = 0, best_scale = 0;
        bool have = false;
        auto consider = [&](int p, int sc) {
            const uint64_t bound = have ? best.error : UINT64_MAX;
            Trial t = try_frame(in, sc, coefs[2 * p], coefs[2 * p + 1], h1, h2, bound);
            if (!have || t.error < best.error) {
                best = t;
                best_pair = p;
                best_scale = sc;
                have = true;
            }
        };
        // A likely winner first gives a tight bound, so that the full search of every
        // pair and scale mostly stops after a sample or two.
        consider(prev_pair,
                 estimate_scale(in, coefs[2 * prev_pair], coefs[2 * prev_pair + 1], h1, h2));
        for (int p = 0; p < 8; ++p)
            for (int sc = 0; sc < 16; ++sc)
                consider(p, sc);
        prev_pair = best_pair;
        out.push_back(static_cast<uint8_t>(best_pair << 4 | best_scale));
        for (int k = 0; k < 14; k += 2)
            out.push_back(
                static_cast<uint8_t>((best.nibbles[k] & 15) << 4 | (best.nibbles[k + 1] & 15)));
        h1 = best.h1;
        h2 = best.h2;
    }
    return out;
}

Bytes adpcm_constant_frames(uint8_t header, int nibble, size_t frames) {
    const uint8_t n = static_cast<uint8_t>(nibble & 15);
    Bytes out;
    for (size_t f = 0; f < frames; ++f) {
        out.push_back(header);
        for (int k = 0; k < 7; ++k)
            out.push_back(static_cast<uint8_t>(n << 4 | n));
    }
    return out;
}

std::vector<int16_t> sine_samples(double freq_hz, double amplitude, uint32_t rate, size_t count) {
    std::vector<int16_t> out(count);
    const double w = 2.0 * M_PI * freq_hz / rate;
    for (size_t i = 0; i < count; ++i)
        out[i] =
            static_cast<int16_t>(std::lround(amplitude * std::sin(w * static_cast<double>(i))));
    return out;
}

} // namespace jbx::sound_tools
