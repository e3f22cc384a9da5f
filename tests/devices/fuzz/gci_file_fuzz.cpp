// Fuzz target: a GCI file from outside in a card folder. Opening the folder, every
// status and every file read must stay inside the file and end.
#include "devices/card/card_gci_folder.h"

#include "graphics/log.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace prism::card;

namespace {
const std::string& folder() {
    static std::string path = [] {
        char dir[] = "/tmp/gci_file_fuzz.XXXXXX";
        if (!mkdtemp(dir))
            abort();
        return std::string(dir);
    }();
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
        std::vector<uint8_t> buffer;
        for (uint32_t i = 0; i < card.records().size(); ++i) {
            CardFileHandle h;
            if (card.open_file_by_index(i, &h) != 0)
                continue;
            CardStat st;
            card.get_status(&h, &st);
            buffer.resize(st.length);
            card.read(&h, buffer.data(), st.length);
            card.close_file(&h);
        }
    }
    unlink(path.c_str());
    return 0;
}
