// Fuzz target: a GCI file from outside in a card folder. Opening the folder, every
// status and every file read must stay inside the file and end.
#include "devices/card/card_gci_folder.h"

#include "graphics/log.h"
#include "tests/devices/fuzz/card_fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace prism::card;

namespace {
const std::string& folder() {
    static const std::string path = card_fuzz_folder("gci_file_fuzz");
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_level(5);
    std::string path = folder() + "/58-TQ4K-GALACRS.gci";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        fwrite(data, 1, size, f);
    fclose(f);
    {
        CardGciFolder card;
        card.set_game_info("TQ4K", "58");
        card.open(folder());
        card_fuzz_read_all(card);
    }
    unlink(path.c_str());
    return 0;
}
