// Writes the stream-file fuzz target's seeds: small valid files of each stream kind and
// a few broken ones.
#include "tools/contentpack/content_pack.h"
#include "tools/sound/pdt_writer.h"
#include "tools/sound/sound_content.h"

#include <cstdio>
#include <string>

using namespace jbx::sound_tools;

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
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
