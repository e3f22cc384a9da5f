// DSP-ADPCM encoder: 8-byte frames of 14 four-bit samples predicted from the two
// previous decoded samples with one of eight coefficient pairs.
#pragma once

#include "tools/sound/be_bytes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jbx::sound_tools {

// Eight (c1, c2) pairs, 16 values, 11 fraction bits.
using CoefTable = std::array<int16_t, 16>;

// The encoder's fixed table: plain, first-order and a fan of second-order predictors
// that fit tones from about 150 Hz to 2 kHz at 32 kHz.
const CoefTable& encoder_coefs();

// Closed-loop encoding: for each frame every pair with every scale is tried, the one
// with the least squared error against the input wins, and the decoder's history is
// carried on from the chosen frame. Samples past the input in the last frame encode
// zero. Returns ceil(n / 14) frames.
Bytes adpcm_encode(const std::vector<int16_t>& pcm, const CoefTable& coefs);

// A frame whose 14 nibbles are all `nibble` (-8..7) under the given header byte.
Bytes adpcm_constant_frames(uint8_t header, int nibble, size_t frames);

// A tone of the given frequency and amplitude at the given rate, rounded to nearest.
std::vector<int16_t> sine_samples(double freq_hz, double amplitude, uint32_t rate, size_t count);

} // namespace jbx::sound_tools
