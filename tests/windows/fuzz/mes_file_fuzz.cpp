// Any bytes as a message file: loaded, then every id of its directories looked up and
// its text walked to the end. No lookup may leave the file.
#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/mes.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
void check_inside(const uint8_t* text) {
    if (!text)
        abort();
    if (!*text)
        return; // the empty text of a failed lookup, or an empty message
    const uint8_t* end = KyWinMesData + KyWinMesDataSize;
    if (text < KyWinMesData || text >= end)
        abort();
    // The walk ends at the block's own terminator at the latest.
    if (text + strlen(reinterpret_cast<const char*>(text)) > end)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = false;
    if (!heaps)
        game_heaps_setup();
    heaps = true;
    if (size > 1 << 20)
        return 0;
    KyWinMesFileSet(data, static_cast<uint32_t>(size));
    if (!KyWinMesData)
        return 0;
    uint32_t dirs = size >= 4 ? jbx_be32(data) : 0;
    for (uint32_t d = 0; d < dirs && d < 64; ++d) {
        uint32_t count = 0;
        if (4 + 4 * uint64_t{d} + 4 <= size) {
            uint64_t at = jbx_be32(data + 4 + 4 * d) & ~3u;
            if (at + 8 <= size)
                count = jbx_be32(data + at + 4);
        }
        for (uint32_t i = 0; i <= count && i < 256; ++i)
            check_inside(KyWinMesTextGet(d << 16 | i));
    }
    check_inside(KyWinMesTextGet(0x00FFFFFF));
    KyWinMesFileFree();
    return 0;
}
