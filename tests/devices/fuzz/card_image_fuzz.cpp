// Fuzz target: a raw card image from outside. Opening, decoding, checking, every
// status and every file read must stay inside the image and end.
#include "devices/card/card_raw_file.h"

#include "graphics/log.h"
#include "tests/devices/fuzz/card_fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace prism::card;

namespace {
const std::string& image_path() {
    static const std::string path = card_fuzz_folder("card_image_fuzz") + "/card.raw";
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_level(5);
    const std::string& path = image_path();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    {
        CardRawFile card;
        card.set_game_info("TQ4K", "58");
        card.open(path);
        card.check();
        int32_t free_bytes, free_files;
        card.free_space(&free_bytes, &free_files);
        uint64_t serial;
        card.serial_number(&serial);
        std::vector<uint8_t> buffer;
        for (uint32_t i = 0; i < 128; ++i) {
            CardStat st;
            if (card.get_status_by_index(i, &st) != 0)
                continue;
            CardFileHandle h;
            if (card.open_file_by_index(i, &h) != 0)
                continue;
            buffer.resize(st.length);
            card.read(&h, buffer.data(), st.length);
            card.seek(&h, 100, 2);
            card.read(&h, buffer.data(), 100);
        }
    }
    unlink(path.c_str());
    return 0;
}
