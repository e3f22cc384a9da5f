// What the card fuzz targets share: a scratch folder made once per process below /tmp,
// and the walk that opens, reads and closes every file a GCI folder listed.
#pragma once

#include "devices/card/card_gci_folder.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh folder named after the target; the process ends when none can be made.
inline std::string card_fuzz_folder(const char* target) {
    std::string tmpl = std::string("/tmp/") + target + ".XXXXXX";
    if (!mkdtemp(tmpl.data()))
        abort();
    return tmpl;
}

// Every listed file opened, its status read and the length it states read (a stated
// length past 16 MiB is not read: no card holds that much).
inline void card_fuzz_read_all(prism::card::CardGciFolder& card) {
    std::vector<uint8_t> buffer;
    for (uint32_t i = 0; i < card.records().size(); ++i) {
        prism::card::CardFileHandle h;
        if (card.open_file_by_index(i, &h) != 0)
            continue;
        CardStat st;
        if (card.get_status(&h, &st) == 0 && st.length <= (1u << 24)) {
            buffer.resize(st.length);
            card.read(&h, buffer.data(), st.length);
        }
        card.close_file(&h);
    }
}
