// Writes the stream-file fuzz target's seeds: small valid files of each stream kind and
// a few broken ones.
#include "tools/contentpack/content_pack.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"
#include "tools/sound/vrx_writer.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace jbx::sound_tools;

namespace {

// A bank of the pack's first groups only: small enough for a seed.
Bytes small_bank() {
    VrxBank b = pack_bank();
    b.groups.resize(6);
    b.se.resize(12);
    return encode_bank(b);
}

bool write_all(const std::string& dir, const std::vector<std::pair<const char*, Bytes>>& seeds) {
    for (const auto& [name, bytes] : seeds) {
        std::string error;
        if (!jbx::contentpack::write_bytes(dir + "/" + name, bytes, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s STREAM_FOLDER BANK_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    {
        const Bytes bank = small_bank();
        Bytes bad_base = bank;
        bad_base[96 + 41] = 0;
        Bytes cut(bank.begin(), bank.begin() + bank.size() / 2);
        Bytes bad_blob = bank;
        put_u32(bad_blob, vrx_layout(pack_bank()).grp_data_off, 0xFFFFFFFFu);
        if (!write_all(argv[2], {{"bank.vrx", bank},
                                 {"bad_base.vrx", bad_base},
                                 {"cut.vrx", cut},
                                 {"bad_blob.vrx", bad_blob}}))
            return 1;
    }
    // The pack's first seven ids (the hand-written streams) and one tone.
    PdtFile pack = pack_stream_file();
    PdtFile small = pack;
    small.streams.resize(8);
    Bytes good = encode_pdt(small);
    Bytes chans = good;
    put_u32(chans, 4, 0xFFFFFFFFu);
    Bytes cut(good.begin(), good.begin() + good.size() / 2);
    Bytes header_only(good.begin(), good.begin() + 32);
    Bytes bad_coef = good;
    put_u32(bad_coef, 20, pdt_layout(small).coef_off + 2);
    const std::pair<const char*, const Bytes*> seeds[] = {
        {"streams.pdt", &good},       {"chan_max.pdt", &chans},    {"cut.pdt", &cut},
        {"header.pdt", &header_only}, {"bad_coef.pdt", &bad_coef},
    };
    for (const auto& [name, bytes] : seeds) {
        std::string error;
        if (!jbx::contentpack::write_bytes(dir + "/" + name, *bytes, &error)) {
            fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
