// Prints how long the file-table checks take on the largest table allowed (65536
// entries) and on the generated pack's folder.
#include "runtime/disc/dvd_files.h"
#include "runtime/host/host.h"
#include "tools/contentpack/content_pack.h"

#include <cstdio>
#include <string>

using namespace jbx::contentpack;

int main() {
    ContentPack pack;
    // data/ with 255 folders of files: 65536 entries with the root.
    for (int d = 0; d < 255; ++d)
        for (int f = 0; f < 256 && pack.files.size() < 65536 - 2 - 255; ++f)
            pack.files.push_back({"data/d" + std::to_string(d) + "/f" + std::to_string(f) + ".bin",
                                  std::vector<uint8_t>(1)});
    std::vector<uint8_t> fst = pack.fst();
    char message[DVD_FILES_MESSAGE_BYTES];
    const int rounds = 20;
    int64_t start = host_monotonic_ns();
    int ok = 1;
    for (int i = 0; i < rounds; ++i)
        ok &= dvd_files_validate_fst(fst.data(), fst.size(), message);
    int64_t per = (host_monotonic_ns() - start) / rounds;
    uint32_t count = static_cast<uint32_t>(fst[8]) << 24 | fst[9] << 16 | fst[10] << 8 | fst[11];
    printf("fst_validate: %u entries, %zu bytes: %.3f ms per validation (valid=%d)\n", count,
           fst.size(), per / 1e6, ok);
    return ok ? 0 : 1;
}
