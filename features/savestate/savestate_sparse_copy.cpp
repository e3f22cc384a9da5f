#include "features/savestate/savestate_sparse_copy.h"

#include "features/savestate/savestate_copy.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <zlib.h>

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

namespace {
constexpr size_t kPage = 4096;
using word = uint64_t __attribute__((may_alias));

// The regions hold the address sanitizer's guard bytes (see savestate_copy.h): they are
// read past its checks.
__attribute__((no_sanitize("address"))) bool all_zero(const unsigned char* p, size_t n) {
    for (; n && (reinterpret_cast<uintptr_t>(p) & 7); --n, ++p)
        if (*p)
            return false;
    auto* w = reinterpret_cast<const word*>(p);
    for (; n >= 64; n -= 64, w += 8)
        if (w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7])
            return false;
    for (; n >= 8; n -= 8, ++w)
        if (*w)
            return false;
    for (p = reinterpret_cast<const unsigned char*>(w); n; --n, ++p)
        if (*p)
            return false;
    return true;
}

// The Adler-32 sum after n more zero bytes: the byte sum stays, the sum of sums grows by
// it n times.
uint32_t adler_zeros(uint32_t adler, size_t n) {
    constexpr uint64_t kBase = 65521;
    const uint64_t a = adler & 0xFFFF, b = adler >> 16;
    return static_cast<uint32_t>(((b + (n % kBase) * a) % kBase) << 16 | a);
}

bool held(const savestate_sparse* s, size_t page) {
    return (s->held[page >> 3] >> (page & 7)) & 1;
}
} // namespace

bool savestate_sparse_open(savestate_sparse* s, size_t size) {
    *s = {};
    void* p = mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                   -1, 0);
    if (p == MAP_FAILED)
        return false;
    auto* bits = static_cast<uint8_t*>(calloc((size + kPage - 1) / kPage / 8 + 1, 1));
    if (!bits) {
        munmap(p, size ? size : 1);
        return false;
    }
    *s = {static_cast<unsigned char*>(p), size, bits};
    return true;
}

void savestate_sparse_close(savestate_sparse* s) {
    if (s->bytes)
        munmap(s->bytes, s->size ? s->size : 1);
    free(s->held);
    *s = {};
}

void savestate_sparse_put(savestate_sparse* s, size_t at, const void* from, size_t n) {
    auto* src = static_cast<const unsigned char*>(from);
    for (size_t done = 0; done < n; done += kPage) {
        const size_t piece = n - done < kPage ? n - done : kPage;
        if (all_zero(src + done, piece)) {
            s->check = adler_zeros(s->check, piece);
            continue;
        }
        s->check = static_cast<uint32_t>(adler32_z(s->check, src + done, piece));
        memcpy(s->bytes + at + done, src + done, piece);
        const size_t page = (at + done) / kPage;
        s->held[page >> 3] = static_cast<uint8_t>(s->held[page >> 3] | (1u << (page & 7)));
    }
}

void savestate_sparse_copy_out(const savestate_sparse* s, size_t at, void* to, size_t n) {
    auto* d = static_cast<unsigned char*>(to);
    // The zero test reads every destination page under zeros: one call maps the pages not
    // in memory yet to the system's zero page, instead of a fault each (nothing where the
    // system does not know the call).
    const uintptr_t lo = reinterpret_cast<uintptr_t>(d) & ~(kPage - 1);
    const uintptr_t hi = (reinterpret_cast<uintptr_t>(d) + n + kPage - 1) & ~(kPage - 1);
    if (n)
        madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_READ);
    while (n) {
        size_t piece = kPage - (reinterpret_cast<uintptr_t>(d) & (kPage - 1));
        if (piece > n)
            piece = n;
        const unsigned char* from = s->bytes + at;
        // A source piece on pages never put is zero without reading it.
        const bool zero = !held(s, at / kPage) && !held(s, (at + piece - 1) / kPage);
        if (!(zero || all_zero(from, piece)) || !all_zero(d, piece))
            savestate_copy_region(d, from, piece);
        d += piece;
        at += piece;
        n -= piece;
    }
}
