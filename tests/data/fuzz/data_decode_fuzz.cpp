// The decompressor and the archive file table take bytes from the content folder: no
// input may make them read outside the archive or write outside the decoded buffer.
// The input is an archive image; every file it locates is decoded into a buffer of
// exactly its decoded size (capped), so the sanitizers see any stray access.
#include "runtime/memory/game_heaps.h"
#include "src/game/block_allocator.h"
#include "src/game/data.h"
#include "src/game/decode.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    if (size > 0x100000)
        return 0;
    // An exact-size copy: one byte past it is outside the source.
    std::vector<uint8_t> image(data, data + size);
    const uint8_t* p = image.empty() ? nullptr : image.data();
    uint32_t count = size >= 4 ? KyDataBe32(p) : 0;
    for (uint32_t i = 0; i < count && i < 64; ++i) {
        uint32_t offset, extent;
        if (!KyDataFileLocate(p, static_cast<uint32_t>(size), i, &offset, &extent))
            continue;
        if (uint64_t{offset} + 8 + extent > size)
            abort();
        uint32_t decoded = KyDataBe32(p + offset);
        if (decoded > 0x40000)
            decoded = 0x40000;
        uint32_t type = KyDataBe32(p + offset + 4);
        auto* dst = static_cast<uint8_t*>(malloc(decoded ? decoded : 1));
        int32_t rc = KyDecodeDataBounded(p + offset + 8, extent, dst, decoded, type);
        // A decode that is not refused fills the whole buffer, zeros where data ran out.
        if (rc != KY_DECODE_UNKNOWN) {
            volatile uint8_t sink = 0;
            for (uint32_t k = 0; k < decoded; ++k)
                sink = sink ^ dst[k];
        }
        free(dst);
    }
    return 0;
}
