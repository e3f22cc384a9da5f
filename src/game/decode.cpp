// The data decompressor. Every decoder is given the extent of its source and stops when
// the stream runs out; what it could not produce is zero-filled and reported.
#include "src/game/decode.h"
#include "runtime/host/big_endian.h"
#include "runtime/host/env.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/block_allocator.h"
#include "src/null/sdk_stubs.h"
#include "src/null/shims_manual.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace {
// One ring shared by every type-1 decode: decodes never run at the same time.
uint8_t KyDecodeRing[1024];

enum : uint32_t { ZLIB_HEAP_TAG = 0x10000000 };

// The compressed bytes, read forwards within their extent.
struct Source {
    const uint8_t* p;
    size_t size;
    size_t at;
    bool ok;

    bool take(uint8_t* out) {
        if (at >= size) {
            ok = false;
            return false;
        }
        *out = p[at++];
        return true;
    }
};

// The output window; pos never passes end.
struct Sink {
    uint8_t* start;
    uint8_t* pos;
    uint8_t* end;
    uint32_t left() const { return static_cast<uint32_t>(end - pos); }
};

void decode_stored(Source& in, Sink& out) {
    size_t avail = in.size - in.at;
    size_t n = out.left();
    if (avail < n) {
        n = avail;
        in.ok = false;
    }
    if (n)
        memcpy(out.pos, in.p + in.at, n);
    in.at += n;
    out.pos += n;
}

void decode_lzss(Source& in, Sink& out) {
    memset(KyDecodeRing, 0, sizeof KyDecodeRing);
    uint32_t r = 1024 - 66;
    uint32_t flags = 0;
    while (out.left()) {
        uint8_t x, y;
        if (!(flags & 0x200)) {
            uint8_t f;
            if (!in.take(&f))
                return;
            flags = f | 0xFF00u;
        } else {
            flags >>= 1;
        }
        if (!in.take(&x))
            return;
        if (flags & 1) {
            *out.pos++ = x;
            KyDecodeRing[r] = x;
            r = (r + 1) & 1023;
            continue;
        }
        if (!in.take(&y))
            return;
        uint32_t p = x | ((y & 0xC0u) << 2);
        uint32_t length = (y & 0x3Fu) + 3;
        for (uint32_t k = 0; k < length && out.left(); ++k) {
            uint8_t b = KyDecodeRing[(p + k) & 1023];
            *out.pos++ = b;
            KyDecodeRing[r] = b;
            r = (r + 1) & 1023;
        }
    }
}

// Types 2 to 4: a back-reference that reaches before dst yields zeros for those bytes.
void decode_lz77(Source& in, Sink& out) {
    if (in.size - in.at < 4 && out.left()) {
        in.at = in.size;
        in.ok = false;
        return;
    }
    in.at += out.left() ? 4 : 0;
    uint32_t word = 0;
    int bits = 0;
    while (out.left()) {
        if (bits == 0) {
            uint8_t b[4];
            for (uint8_t& c : b)
                if (!in.take(&c))
                    return;
            word = jbx_be32(b);
            bits = 32;
        }
        bool literal = word & 0x80000000u;
        word <<= 1;
        --bits;
        if (literal) {
            uint8_t c;
            if (!in.take(&c))
                return;
            *out.pos++ = c;
            continue;
        }
        uint8_t b0, b1, b2;
        if (!in.take(&b0) || !in.take(&b1))
            return;
        uint32_t length;
        if ((b0 >> 4) == 0) {
            if (!in.take(&b2))
                return;
            length = b2 + 18u;
        } else {
            length = (b0 >> 4) + 2u;
        }
        size_t distance = ((b0 & 0x0Fu) << 8 | b1) + 1u;
        for (uint32_t k = 0; k < length && out.left(); ++k) {
            size_t written = static_cast<size_t>(out.pos - out.start);
            *out.pos = written >= distance ? out.pos[-static_cast<ptrdiff_t>(distance)] : 0;
            ++out.pos;
        }
    }
}

void decode_rle(Source& in, Sink& out) {
    while (out.left()) {
        uint8_t n;
        if (!in.take(&n))
            return;
        if (n >= 128) {
            for (uint32_t k = 0; k < n - 128u && out.left(); ++k) {
                uint8_t c;
                if (!in.take(&c))
                    return;
                *out.pos++ = c;
            }
        } else {
            uint8_t v;
            if (!in.take(&v))
                return;
            uint32_t run = n < out.left() ? n : out.left();
            memset(out.pos, v, run);
            out.pos += run;
        }
    }
}

voidpf zlib_alloc(voidpf, uInt items, uInt size) {
    uint64_t bytes = uint64_t{items} * size;
    if (bytes > 0xFFFFFFFFu)
        return Z_NULL;
    void* p = KyMemDirectMallocNum(HEAP_MODEL, static_cast<uint32_t>(bytes), ZLIB_HEAP_TAG);
    if (p)
        memset(p, 0, static_cast<size_t>(bytes));
    return p;
}

void zlib_free(voidpf, voidpf address) {
    KyMemDirectFree(address);
}

// Type 7: decoded size, compressed length, then the zlib stream. Only an inflate that
// ends its stream with exactly size bytes counts as complete.
uint32_t decode_zlib(Source& in, Sink& out, uint32_t size) {
    if (in.size < 8) {
        in.ok = false;
        return 0;
    }
    const uint8_t* l = in.p + 4;
    uint32_t clen = jbx_be32(l);
    size_t avail = in.size - 8;
    if (clen > avail) {
        clen = static_cast<uint32_t>(avail);
        in.ok = false;
    }
    z_stream z{};
    z.next_in = const_cast<Bytef*>(in.p + 8);
    z.avail_in = clen;
    z.next_out = out.start;
    z.avail_out = size;
    z.zalloc = zlib_alloc;
    z.zfree = zlib_free;
    if (inflateInit_(&z, "1.1.4", static_cast<int>(sizeof z)) != Z_OK) {
        in.ok = false;
        return 0;
    }
    int rc = inflate(&z, Z_FINISH);
    uint32_t produced = static_cast<uint32_t>(z.total_out);
    if (rc != Z_STREAM_END || produced != size)
        in.ok = false;
    inflateEnd(&z);
    return produced;
}

uint32_t djb2(const uint8_t* p, uint32_t n) {
    uint32_t sum = 5381;
    for (uint32_t i = 0; i < n; ++i)
        sum = sum * 33 + p[i];
    return sum;
}

int s_guard = -1; // latched at the first decode

void guard_report(uint32_t type, uint8_t* dst, uint32_t size, long long wrote, uint32_t left) {
    if (s_guard < 0)
        s_guard = jbx_env_switch("JBX_DECODE_GUARD") ? 1 : 0;
    if (!s_guard)
        return;
    bool mismatch = type != KY_DECODE_ZLIB && wrote != static_cast<long long>(size);
    printf("[DECODE] type=%d dst=%p..%p size=%u wrote=%lld left=%u sum=%08x%s\n",
           static_cast<int>(type), static_cast<void*>(dst), static_cast<void*>(dst + size), size,
           wrote, left, djb2(dst, size),
           mismatch ? "  <-- LENGTH MISMATCH (overrun/underrun)" : "");
    fflush(stdout);
}
} // namespace

extern "C" int32_t KyDecodeDataBounded(const void* src, uint32_t src_size, void* dst, uint32_t size,
                                       uint32_t type) {
    auto* d = static_cast<uint8_t*>(dst);
    Source in{static_cast<const uint8_t*>(src), src ? src_size : 0, 0, true};
    Sink out{d, d, d + size};
    uint32_t produced = 0;
    bool counted = true;
    switch (type) {
    case KY_DECODE_NONE:
        decode_stored(in, out);
        break;
    case KY_DECODE_LZSS:
        decode_lzss(in, out);
        break;
    case KY_DECODE_LZ77:
    case KY_DECODE_LZ77_3:
    case KY_DECODE_LZ77_4:
        decode_lz77(in, out);
        break;
    case KY_DECODE_RLE:
        decode_rle(in, out);
        break;
    case KY_DECODE_ZLIB:
        produced = size ? decode_zlib(in, out, size) : 0;
        counted = false;
        break;
    default:
        sdk_report_printf("decode tyep unknown.(%x)\n", type);
        guard_report(type, d, size, 0, size);
        DCFlushRange(dst, size);
        return KY_DECODE_UNKNOWN;
    }
    if (counted)
        produced = static_cast<uint32_t>(out.pos - d);
    if (!in.ok) {
        if (size > produced)
            memset(d + produced, 0, size - produced);
        // Not a "[DECODE]" line: the guard promises exactly one of those per decode.
        printf("[WARN] decode: type=%u data ends after %u of %u bytes; the rest is zero-filled\n",
               type, produced, size);
        fflush(stdout);
    }
    if (counted)
        guard_report(type, d, size, out.pos - d, out.left());
    else
        guard_report(type, d, size, 0, size);
    DCFlushRange(dst, size);
    return in.ok ? KY_DECODE_OK : KY_DECODE_CORRUPT;
}

extern "C" void KyDecodeData(const void* src, void* dst, uint32_t size, uint32_t type) {
    KyDecodeDataBounded(src, 0xFFFFFFFFu, dst, size, type);
}
