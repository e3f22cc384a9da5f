#include "tools/contentpack/sound_seeds.h"

#include "sound/audio_shadow.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

namespace jbx::contentpack {

using namespace jbx::sound_tools;

namespace {

// A bank of the pack's first groups only: small enough for a seed.
Bytes small_bank() {
    VrxBank b = pack_bank();
    b.groups.resize(6);
    b.se.resize(12);
    return encode_bank(b);
}

} // namespace

// The pack's first seven ids (the hand-written streams) and one tone.
std::vector<std::pair<std::string, std::vector<uint8_t>>> sound_stream_seed_files() {
    PdtFile small = pack_stream_file();
    small.streams.resize(8);
    Bytes good = encode_pdt(small);
    Bytes chans = good;
    put_u32(chans, 4, 0xFFFFFFFFu);
    Bytes cut(good.begin(), good.begin() + good.size() / 2);
    Bytes header_only(good.begin(), good.begin() + 32);
    Bytes bad_coef = good;
    put_u32(bad_coef, 20, pdt_layout(small).coef_off + 2);
    return {{"streams.pdt", good},
            {"chan_max.pdt", chans},
            {"cut.pdt", cut},
            {"header.pdt", header_only},
            {"bad_coef.pdt", bad_coef}};
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> sound_bank_seed_files() {
    const Bytes bank = small_bank();
    Bytes bad_base = bank;
    bad_base[96 + 41] = 0;
    Bytes cut(bank.begin(), bank.begin() + bank.size() / 2);
    Bytes bad_blob = bank;
    put_u32(bad_blob, vrx_layout(pack_bank()).grp_data_off, 0xFFFFFFFFu);
    return {{"bank.vrx", bank}, {"bad_base.vrx", bad_base}, {"cut.vrx", cut},
            {"bad_blob.vrx", bad_blob}};
}

// Audio shadows that fit a sound system started on the pack's hand-made sounds.
std::vector<std::pair<std::string, std::vector<uint8_t>>> audio_shadow_seed_files() {
    auto bytes = [](const vrx_audio_shadow& b) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&b);
        return Bytes(p, p + sizeof b);
    };
    vrx_audio_shadow zero{};
    vrx_audio_shadow quiet{};
    quiet.chan_count = 4;
    quiet.handle_counter = 1;
    quiet.stream_master_vol = quiet.se_master_vol = 127;
    quiet.voice_cap = 16;
    vrx_audio_shadow busy = quiet;
    busy.streams[0] = {1, 0, 1, 0, 0, 127, 1.0f, 0.0f, 0};
    busy.group_count = 1;
    busy.group_ids[0] = 50;
    busy.voices[0] = {1, 0, 2, 1, 1, 0, 0, 127, 0, 1.0f, 0.0f, 0, 0};
    busy.voices[1] = {1, 0, 6, 50, 2, 0, 0x10000, 100, 64, 1.0f, -0.01f, 2, 0};
    busy.handle_counter = 3;
    return {
        {"zero.shadow", bytes(zero)}, {"quiet.shadow", bytes(quiet)}, {"busy.shadow", bytes(busy)}};
}

} // namespace jbx::contentpack
