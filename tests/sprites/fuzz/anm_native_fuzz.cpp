// ANM bytes come from the disc: no input may make the loader read outside the bytes,
// and an accepted animation points only into its own block or its source. The input
// is loaded from an exact-size copy (a stray read is outside it) and from a heap block.
#include "runtime/memory/game_heaps.h"
#include "src/game/anm_native.h"
#include "tests/runtime/memory/game_heaps_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
bool within(const void* p, const void* base, size_t size) {
    auto* b = static_cast<const uint8_t*>(base);
    auto* q = static_cast<const uint8_t*>(p);
    return q >= b && q < b + size;
}

// Every pointer of the animation lies in its block or the source.
void check(const KYANM* a, const void* src, size_t size) {
    uint32_t block = jbx_heap_block_size(a);
    if (!block)
        abort();
    auto in = [&](const void* p, size_t bytes) {
        auto* q = static_cast<const uint8_t*>(p);
        bool own = within(q, a, block) && within(q + bytes - 1, a, block);
        bool source = src && within(q, src, size) && within(q + bytes - 1, src, size);
        return own || source;
    };
    if (!in(a->bank, 16 * size_t(a->bankNum)) || !in(a->pat, 24 * size_t(a->patNum)))
        abort();
    int32_t bmps = a->bmpNum & 0x7FFF;
    if (!in(a->bmp, 32 * size_t(bmps)))
        abort();
    for (int i = 0; i < a->bankNum; ++i)
        if (a->bank[i].timeNum < 1 || !in(a->bank[i].frame, 12 * size_t(a->bank[i].timeNum)))
            abort();
    for (int i = 0; i < a->patNum; ++i)
        if (a->pat[i].layerNum > 0 && !in(a->pat[i].layer, 32 * size_t(a->pat[i].layerNum)))
            abort();
    bool owned = a->bmpNum & KYANM_BMP_OWNED;
    for (int i = 0; i < bmps; ++i) {
        const KYANMBMP& b = a->bmp[i];
        if (owned)
            continue; // the placeholder's own zero image
        if (!in(b.data, b.dataSize))
            abort();
        if (b.palData && !in(b.palData, b.palNum > 0 ? 2 * size_t(b.palNum) : 1))
            abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool heaps = (game_heaps_setup(), true);
    (void)heaps;
    if (size > 0x40000)
        return 0;
    // Rejections print a line each: only the game's stream goes quiet. libFuzzer keeps the
    // stream it took at start-up and the sanitizers write to the descriptor, so their
    // reports, a crash's among them, still arrive.
    static bool quiet = (stderr = fopen("/dev/null", "w"), true);
    (void)quiet;
    std::vector<uint8_t> copy(data, data + size);
    void* p = copy.empty() ? nullptr : copy.data();
    KYANM* a = anm_native_load_keep(p, static_cast<uint32_t>(size));
    check(a, p, size);
    KySprAnimKill(a);
    if (size == 0)
        return 0;
    void* block = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(size));
    if (!block)
        return 0;
    memcpy(block, data, size);
    int32_t before = jbx_heap_used(HEAP_MODEL);
    KYANM* b = KySprAnimRead(block);
    check(b, block, jbx_heap_block_size(block));
    KySprAnimKill(b); // frees the block with the animation
    if (jbx_heap_used(HEAP_MODEL) >= before)
        abort();
    return 0;
}
