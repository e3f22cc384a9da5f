// Writer of the sound bank: header, VRX_INFO, group-info and SE tables, the group data
// blobs (SDIR, POOL_DATA object tables, project GROUP_DATA, FX_DATA) and the sample
// pools, all big-endian.
#pragma once

#include "tools/sound/be_bytes.h"
#include "tools/sound/dsp_adpcm_encode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jbx::sound_tools {

// One sample directory entry with its ADPCM information block.
struct VrxSample {
    uint16_t id = 0;
    uint32_t data_off = 0; // inside the group's sample pool
    uint16_t rate = 32000;
    uint8_t comp = 0; // 0 DSP-ADPCM
    uint32_t count = 0;
    uint32_t loop_start = 0, loop_len = 0;
    uint16_t pair_count = 8;
    uint8_t initial_ps = 0;
    CoefTable coefs{};
};

// An object of a POOL_DATA table: its id and what follows the 8-byte entry header.
struct VrxObject {
    uint16_t id = 0;
    Bytes body;
};

struct VrxFx {
    uint16_t fx_id = 0, object_id = 0;
    uint8_t key = 60;
};

struct VrxGroupData {
    uint16_t gid = 0, type = 1;
    std::vector<VrxFx> fx;
};

struct VrxBlob {
    std::vector<VrxObject> macros, keymaps, layers;
    std::vector<VrxGroupData> group_data;
    std::vector<VrxSample> sdir;
};

struct VrxGroup {
    uint16_t gid = 0;
    uint8_t reserved = 0;
    int8_t sub_grp = 0;
    Bytes blob; // empty: data size 0
    Bytes pool; // the group's sample pool
};

struct VrxSe {
    uint16_t gid = 0xFFFF, fx_id = 0;
    int8_t vol = 127, pan = 64;
};

struct VrxBank {
    int8_t cap_a = 16, cap_b = 8;
    std::vector<uint8_t> base;    // group-info indexes loaded at start-up
    std::vector<VrxGroup> groups; // entry 0 is the placeholder
    std::vector<VrxSe> se;
};

// A macro step and the steps the content uses.
using MStep = std::array<uint8_t, 8>;
MStep step_start_sample(uint16_t sample);
MStep step_ms_wait(uint16_t ms);
MStep step_tick_wait(uint16_t ticks);
MStep step_set_key_group(uint8_t kill, uint8_t group);
MStep step_fade_in(uint8_t level, uint16_t ms);
MStep step_volume_ramp(uint8_t level, uint16_t ms);
MStep step_volume_scale(uint8_t level, bool from_full);
MStep step_macro_end();
Bytes macro_body(const std::vector<MStep>& steps);
// A keymap body: 128 rows {target, transpose}; rows not given target 0xFFFF.
Bytes keymap_body(const std::vector<std::array<int, 3>>& rows); // {key, target, transpose}
// A layer body: the row count and rows {target, low key, high key, transpose}.
Bytes layer_body(const std::vector<std::array<int, 4>>& rows);

Bytes encode_blob(const VrxBlob& blob);

// Where the bank's spans landed.
struct VrxLayout {
    uint32_t info_off, info_size, grp_info_off, grp_info_size, se_off, se_size;
    uint32_t grp_data_off, grp_data_size, samp_off, samp_size;
    std::vector<uint32_t> blob_at, pool_at; // per group, relative to their spans
};
VrxLayout vrx_layout(const VrxBank& bank);
Bytes encode_bank(const VrxBank& bank);

} // namespace jbx::sound_tools
