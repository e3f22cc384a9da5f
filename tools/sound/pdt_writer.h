// Writer of the stream file: header, stream list, coefficient tables, pack headers
// and the channels' DSP-ADPCM data, all big-endian.
#pragma once

#include "tools/sound/be_bytes.h"
#include "tools/sound/dsp_adpcm_encode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace jbx::sound_tools {

enum : uint8_t { PDT_STEREO = 0x1, PDT_LOOP = 0x2 };

struct PdtStream {
    uint8_t flags = 0;
    int8_t volume = 127;
    uint16_t rate = 32000;
    uint32_t length = 0;     // channel data in 4-bit units
    uint32_t loop_start = 0; // in 4-bit units
    uint16_t left_coef = 0, right_coef = 0;
    Bytes left, right; // the channels' frames (right only for stereo)
};

struct PdtFile {
    uint16_t version = 1;
    int32_t chan_max = 4;
    uint32_t sample_frq = 32000;
    uint32_t max_bufs = 0;
    std::vector<CoefTable> coefs;
    // One entry per stream id; an empty entry writes list value 0 (no stream).
    std::vector<std::optional<PdtStream>> streams;
};

// The file image. Each stream's pack header sits in the pack region in id order; the
// channel data follows the pack region, each channel 32-byte aligned.
Bytes encode_pdt(const PdtFile& file);

// Where the writer put things, for tests that corrupt one field.
struct PdtLayout {
    uint32_t list_off, coef_off, pack_off, pack_end;
    std::vector<uint32_t> pack_at; // per id, 0 for none
};
PdtLayout pdt_layout(const PdtFile& file);

} // namespace jbx::sound_tools
