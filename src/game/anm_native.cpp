// The validating native ANM loader: every rule is checked against the extent of the
// bytes before anything is read, a broken file becomes an invisible placeholder, and
// the built animation points into its own block and the source bytes only.
#include "src/game/anm_native.h"
#include "src/game/anm_fatal.h"

#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/block_allocator.h"
#include "src/null/shims_manual.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

[[noreturn]] void anm_fatal(const char* reason) {
    fprintf(stderr, "[FATAL] ANM native loader: %s\n", reason);
    fflush(stderr);
    fflush(stdout);
    _exit(1);
}

namespace {
constexpr uint32_t kNonHeapTag = KYMEM_NUM_NONE;

// The file's halfwords are signed.
int16_t bes16(const uint8_t* p) {
    return static_cast<int16_t>(jbx_be16(p));
}

struct Tile {
    uint32_t w, h, bytes;
};
constexpr Tile kTiles[11] = {{4, 4, 64}, {4, 4, 32}, {4, 4, 32}, {8, 4, 32}, {8, 8, 32}, {4, 4, 32},
                             {8, 4, 32}, {8, 4, 32}, {8, 8, 32}, {8, 4, 32}, {8, 8, 32}};

struct Reject {
    const char* reason = nullptr;
    uint32_t a = 0, b = 0;
};

// count records of size bytes at offset lie inside the extent.
bool inside(uint32_t offset, uint64_t count, uint32_t size, uint32_t end) {
    return offset <= end && uint64_t{end - offset} >= count * size;
}

struct Counts {
    uint64_t frames = 0, layers = 0;
};

// The rules in their order; the first broken one is the result.
Reject validate(const uint8_t* d, uint64_t extent, Counts* counts) {
    if (!d || extent < 20)
        return {"ANM header outside verified extent",
                static_cast<uint32_t>(std::min<uint64_t>(extent, 0xFFFFFFFFu)), 20};
    uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(extent, 0xFFFFFFFFu));
    int32_t banks = bes16(d), pats = bes16(d + 2), bmps = bes16(d + 4);
    if (banks < 1 || pats < 1 || bmps < 1)
        return {"ANM has invalid top-level count", static_cast<uint32_t>(banks),
                uint32_t{static_cast<uint16_t>(bmps)} | uint32_t{static_cast<uint16_t>(pats)}
                                                            << 16};
    uint32_t bank_off = jbx_be32(d + 8), pat_off = jbx_be32(d + 12), bmp_off = jbx_be32(d + 16);
    if (!inside(bank_off, banks, 8, end) || !inside(pat_off, pats, 16, end) ||
        !inside(bmp_off, bmps, 20, end))
        return {"ANM top-level record array outside extent", bank_off, pat_off};
    uint64_t frames = 0;
    for (int32_t i = 0; i < banks; ++i) {
        const uint8_t* bank = d + bank_off + 8 * i;
        int32_t n = bes16(bank);
        uint32_t off = jbx_be32(bank + 4);
        frames += n > 0 ? n : 0;
        if (n < 1 || frames > 0xFFFFFFFFu || !inside(off, n, 12, end))
            return {"ANM frame array outside extent", static_cast<uint32_t>(i),
                    static_cast<uint32_t>(n)};
        for (int32_t f = 0; f < n; ++f) {
            const uint8_t* fr = d + off + 12 * f;
            int32_t pat = bes16(fr), time = bes16(fr + 2);
            if (pat < 0 || pat >= pats || time < -1)
                return {"ANM frame has invalid pattern/time", static_cast<uint32_t>(i),
                        static_cast<uint32_t>(f)};
        }
    }
    uint64_t layers = 0;
    for (int32_t i = 0; i < pats; ++i) {
        const uint8_t* pat = d + pat_off + 16 * i;
        int32_t n = bes16(pat);
        uint32_t off = jbx_be32(pat + 12);
        layers += n > 0 ? n : 0;
        if (n < 0 || layers > 0xFFFFFFFFu || !inside(off, n, 32, end))
            return {"ANM layer array outside extent", static_cast<uint32_t>(i),
                    static_cast<uint32_t>(n)};
        for (int32_t l = 0; l < n; ++l) {
            int32_t bmp = bes16(d + off + 32 * l + 2);
            if (bmp < 0 || bmp >= bmps)
                return {"ANM layer bitmap index outside array", static_cast<uint32_t>(i),
                        static_cast<uint32_t>(l)};
        }
    }
    for (int32_t i = 0; i < bmps; ++i) {
        const uint8_t* bm = d + bmp_off + 20 * i;
        uint32_t bpp = bm[0], fmt = bm[1];
        int32_t pal = bes16(bm + 2), w = bes16(bm + 4), h = bes16(bm + 6);
        uint32_t size = jbx_be32(bm + 8), pal_off = jbx_be32(bm + 12), img_off = jbx_be32(bm + 16);
        bool bpp_ok = bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        uint64_t tiled = 0;
        if (fmt <= 10 && w >= 1 && h >= 1) {
            const Tile& t = kTiles[fmt];
            tiled = uint64_t{(w + t.w - 1) / t.w} * ((h + t.h - 1) / t.h) * t.bytes;
        }
        if (w < 1 || h < 1 || pal < 0 || fmt > 10 || !bpp_ok || tiled == 0 ||
            tiled >= (uint64_t{1} << 32) || size < tiled || !inside(img_off, size, 1, end))
            return {"ANM bitmap data/dimensions invalid", static_cast<uint32_t>(i), size};
        bool pal_ok;
        if (fmt == 3 && bpp == 24 && pal == 0 && pal_off == img_off)
            pal_ok = true; // 24-bit index data that carries no palette
        else if (fmt == 3 || fmt == 4)
            pal_ok = pal >= 1 && pal <= (fmt == 3 ? 256 : 16) && pal_off != 0 &&
                     inside(pal_off, pal, 2, end);
        else
            pal_ok = pal == 0;
        if (!pal_ok)
            return {"ANM bitmap palette invalid", static_cast<uint32_t>(i),
                    static_cast<uint32_t>(pal)};
    }
    counts->frames = frames;
    counts->layers = layers;
    return {};
}

void* alloc_native(int32_t heap, uint64_t size, uint32_t tag) {
    if (size >= (uint64_t{1} << 31))
        anm_fatal("native allocation overflow");
    if (size > 0x7FFFFFA0u)
        anm_fatal("native allocation exceeds allocator contract");
    void* p = KyMemDirectMallocNum(heap, static_cast<uint32_t>(size), tag);
    if (!p)
        anm_fatal("game heap exhausted");
    memset(p, 0, size);
    return p;
}

// The animation block's runs, laid out in the native order.
struct Layout {
    KYANM* anim;
    KYANMBANK* banks;
    KYANMPAT* pats;
    KYANMBMP* bmps;
    KYANMFRAME* frames;
    KYANMLAYER* layers;
};
Layout layout(void* block, int32_t banks, int32_t pats, int32_t bmps, uint64_t frames) {
    auto* base = static_cast<uint8_t*>(block);
    Layout l;
    l.anim = static_cast<KYANM*>(block);
    l.banks = reinterpret_cast<KYANMBANK*>(base + 32);
    l.pats = reinterpret_cast<KYANMPAT*>(base + 32 + 16 * banks);
    l.bmps = reinterpret_cast<KYANMBMP*>(base + 32 + 16 * banks + 24 * pats);
    auto* after_bmps = base + 32 + 16 * banks + 24 * pats + 32 * bmps;
    l.frames = reinterpret_cast<KYANMFRAME*>(after_bmps);
    l.layers = reinterpret_cast<KYANMLAYER*>(after_bmps + 12 * frames);
    l.anim->bank = l.banks;
    l.anim->pat = l.pats;
    l.anim->bmp = l.bmps;
    return l;
}

KYANM* build(uint8_t* d, uint32_t end, const Counts& c, int32_t heap, uint32_t tag) {
    int32_t banks = bes16(d), pats = bes16(d + 2), bmps = bes16(d + 4);
    uint64_t size = 32 + 16 * uint64_t(banks) + 24 * uint64_t(pats) + 32 * uint64_t(bmps) +
                    12 * c.frames + 32 * c.layers;
    Layout l = layout(alloc_native(heap, size, tag), banks, pats, bmps, c.frames);
    l.anim->bankNum = static_cast<int16_t>(banks);
    l.anim->patNum = static_cast<int16_t>(pats);
    l.anim->bmpNum = static_cast<int16_t>(bmps);
    uint32_t bank_off = jbx_be32(d + 8), pat_off = jbx_be32(d + 12), bmp_off = jbx_be32(d + 16);
    KYANMFRAME* fr = l.frames;
    for (int32_t i = 0; i < banks; ++i) {
        const uint8_t* b = d + bank_off + 8 * i;
        KYANMBANK& nb = l.banks[i];
        nb.timeNum = bes16(b);
        nb.unk = bes16(b + 2);
        nb.frame = fr;
        const uint8_t* src = d + jbx_be32(b + 4);
        for (int32_t f = 0; f < nb.timeNum; ++f, ++fr, src += 12)
            *fr = {bes16(src),     bes16(src + 2), bes16(src + 4),
                   bes16(src + 6), bes16(src + 8), bes16(src + 10)};
    }
    KYANMLAYER* ly = l.layers;
    for (int32_t i = 0; i < pats; ++i) {
        const uint8_t* p = d + pat_off + 16 * i;
        KYANMPAT& np = l.pats[i];
        np.layerNum = bes16(p);
        np.centerX = bes16(p + 2);
        np.centerY = bes16(p + 4);
        np.sizeX = bes16(p + 6);
        np.sizeY = bes16(p + 8);
        np.layer = ly;
        const uint8_t* src = d + jbx_be32(p + 12);
        for (int32_t n = 0; n < np.layerNum; ++n, ++ly, src += 32) {
            ly->alpha = src[0];
            ly->flip = src[1];
            int16_t* out = &ly->bmpNo;
            for (int k = 0; k < 15; ++k)
                out[k] = bes16(src + 2 + 2 * k);
        }
    }
    for (int32_t i = 0; i < bmps; ++i) {
        const uint8_t* b = d + bmp_off + 20 * i;
        KYANMBMP& nb = l.bmps[i];
        nb.pixSize = b[0];
        nb.dataFmt = b[1];
        nb.palNum = bes16(b + 2);
        nb.sizeX = bes16(b + 4);
        nb.sizeY = bes16(b + 6);
        nb.dataSize = jbx_be32(b + 8);
        uint32_t pal_off = jbx_be32(b + 12);
        // An unchecked offset (no palette declared) that leaves the bytes is no pointer.
        nb.palData = pal_off != 0 && pal_off < end ? d + pal_off : nullptr;
        nb.data = d + jbx_be32(b + 16);
    }
    return l.anim;
}

// The invisible stand-in for a broken file: one 8 x 8 layer of alpha 0.
KYANM* placeholder(int32_t heap, uint32_t tag) {
    Layout l = layout(alloc_native(heap, 148, tag), 1, 1, 1, 1);
    void* image = alloc_native(heap, 32, tag);
    l.anim->bankNum = 1;
    l.anim->patNum = 1;
    l.anim->bmpNum = static_cast<int16_t>(KYANM_BMP_OWNED | 1);
    l.banks[0] = {1, 1, l.frames};
    l.frames[0] = {0, 1, 0, 0, 0, 0};
    l.pats[0] = {1, 4, 4, 8, 8, l.layers};
    l.bmps[0] = {4, 8, 0, 8, 8, 32, nullptr, image};
    l.layers[0] = {0, 0, 0, 0, 0, 8, 8, 0, 0, {{0, 0}, {8, 0}, {8, 8}, {0, 8}}};
    return l.anim;
}

KYANM* load(void* data, uint64_t extent) {
    if (KYANM* cached = anm_cache_lookup(data)) {
        if (cached->useNum >= 32767)
            anm_fatal("reference count overflow");
        ++cached->useNum;
        return cached;
    }
    int32_t heap = HEAP_MODEL;
    uint32_t tag = kNonHeapTag, size = 0;
    bool heap_block = data && jbx_heap_block_info(data, &heap, &size, &tag);
    if (!heap_block) {
        heap = HEAP_MODEL;
        tag = kNonHeapTag;
    }
    auto* d = static_cast<uint8_t*>(data);
    Counts counts;
    Reject r = validate(d, extent, &counts);
    KYANM* anim;
    if (r.reason) {
        char text[161];
        snprintf(text, sizeof text, "%s (%u, %u)", r.reason, r.a, r.b);
        fprintf(stderr, "[ANM] rejected malformed/unsized sprite: %s\n",
                text[0] ? text : "unknown validation failure");
        fflush(stderr);
        anim = placeholder(heap, tag);
    } else {
        anim = build(d, static_cast<uint32_t>(std::min<uint64_t>(extent, 0xFFFFFFFFu)), counts,
                     heap, tag);
    }
    // Without bytes the placeholder stands for itself.
    anm_cache_insert(data ? data : anim, anim, heap_block, heap, tag, heap, tag);
    return anim;
}
} // namespace

extern "C" KYANM* anm_native_load(void* data) {
    uint32_t size = 0;
    if (!data || !jbx_heap_block_info(data, nullptr, &size, nullptr))
        size = 0;
    return load(data, size);
}

extern "C" KYANM* KySprAnimRead(void* data) {
    return anm_native_load(data);
}

extern "C" KYANM* anm_native_load_keep(void* data, uint32_t size) {
    uint32_t block = 0;
    if (data && jbx_heap_block_info(data, nullptr, &block, nullptr) && block < size)
        size = 0;
    return load(data, size);
}

extern "C" void KySprAnimLock(KYANM* anim) {
    if (anim)
        ++anim->useNum;
}

extern "C" void KySprAnimKill(KYANM* anim) {
    // Looked up first: a kill after the last one must not read freed memory.
    if (!anm_cache_has_anim(anim))
        anm_fatal("free of unregistered native graph");
    if (--anim->useNum > 0)
        return;
    void* source = anm_cache_release(anim);
    if (anim->bmpNum & KYANM_BMP_OWNED) {
        KYANMBMP& b = anim->bmp[0];
        if (b.data)
            KyMemDirectFree(b.data);
        if (b.palData)
            KyMemDirectFree(b.palData);
    }
    if (source)
        KyMemDirectFree(source);
    KyMemDirectFree(anim);
}

extern "C" KYANM* KySprAnimMake(int16_t width, int16_t height, int16_t format) {
    static const uint8_t kBpp[11] = {32, 24, 16, 8, 4, 16, 8, 8, 4, 8, 4};
    if (width < 1 || height < 1 || format < 0 || format > 10) {
        sdk_report_printf("KySprAnimMake: invalid dimensions/format (%d, %d, %d)\n", width, height,
                          format);
        return nullptr;
    }
    void* block = KyMemDirectMalloc(HEAP_MODEL, 148);
    if (!block)
        return nullptr;
    memset(block, 0, 148);
    Layout l = layout(block, 1, 1, 1, 1);
    l.anim->bankNum = 1;
    l.anim->patNum = 1;
    l.anim->bmpNum = static_cast<int16_t>(KYANM_BMP_OWNED | 1);
    l.banks[0] = {1, 10, l.frames};
    l.frames[0] = {0, 10, 0, 0, 0, 0};
    l.pats[0] = {
        1,       static_cast<int16_t>(width / 2), static_cast<int16_t>(height / 2), width, height,
        l.layers};
    uint8_t bpp = kBpp[format];
    l.bmps[0] = {bpp,     static_cast<uint8_t>(format),
                 0,       width,
                 height,  static_cast<uint32_t>(uint64_t(width) * height * bpp / 8),
                 nullptr, nullptr};
    l.layers[0] = {255,   0,      0, 0, 0,
                   width, height, 0, 0, {{0, 0}, {width, 0}, {width, height}, {0, height}}};
    anm_native_register(l.anim);
    return l.anim;
}
