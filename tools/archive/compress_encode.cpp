// Encoders for the archive compression types. Each produces exactly what the game's
// decoder reads back into the plain bytes.
#include "runtime/host/big_endian.h"
#include "tools/archive/archive_encode.h"
#include "tools/archive/lz_match.h"

#include <stdexcept>
#include <zlib.h>

namespace jbx::archive {

namespace {

// LZSS over a 1 KB ring written from position 958: a match names a ring position, which
// for a distance of at most 1024 back holds exactly that earlier output byte.
Bytes encode_lzss(const Bytes& in) {
    Bytes out;
    MatchFinder finder(in.data(), in.size(), 1024, 66);
    size_t flag_at = 0;
    int items = 8;
    for (size_t i = 0; i < in.size();) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        Match m = finder.find(i);
        if (m.length >= 3) {
            uint32_t p = static_cast<uint32_t>((958 + i - m.distance) & 1023);
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(((p >> 2) & 0xC0) | (m.length - 3)));
        } else {
            out[flag_at] |= static_cast<uint8_t>(1u << items);
            out.push_back(in[i]);
            m.length = 1;
        }
        i = finder.pass(i, m.length);
        ++items;
    }
    return out;
}

// LZ77 with 32-bit flag words (most significant bit first, 1 = literal).
Bytes encode_lz77(const Bytes& in) {
    Bytes out;
    jbx_append_be32(out, static_cast<uint32_t>(in.size()));
    MatchFinder finder(in.data(), in.size(), 4096, 273);
    size_t word_at = 0;
    uint32_t word = 0;
    int items = 32;
    bool have_word = false;
    auto flush_word = [&] { jbx_put_be32(out, word_at, word); };
    for (size_t i = 0; i < in.size();) {
        if (items == 32) {
            if (have_word)
                flush_word();
            have_word = true;
            word_at = out.size();
            jbx_append_be32(out, 0);
            word = 0;
            items = 0;
        }
        Match m = finder.find(i);
        if (m.length >= 3) {
            uint32_t d = static_cast<uint32_t>(m.distance - 1);
            if (m.length <= 17) {
                out.push_back(static_cast<uint8_t>((m.length - 2) << 4 | d >> 8));
                out.push_back(static_cast<uint8_t>(d));
            } else {
                out.push_back(static_cast<uint8_t>(d >> 8));
                out.push_back(static_cast<uint8_t>(d));
                out.push_back(static_cast<uint8_t>(m.length - 18));
            }
        } else {
            word |= 0x80000000u >> items;
            out.push_back(in[i]);
            m.length = 1;
        }
        i = finder.pass(i, m.length);
        ++items;
    }
    if (have_word)
        flush_word();
    return out;
}

// Runs of three or more become a count and a byte; everything else literal blocks.
Bytes encode_rle(const Bytes& in) {
    Bytes out;
    size_t lit_start = 0;
    auto flush_literals = [&](size_t end) {
        while (lit_start < end) {
            size_t n = end - lit_start < 127 ? end - lit_start : 127;
            out.push_back(static_cast<uint8_t>(0x80 + n));
            out.insert(out.end(), in.begin() + lit_start, in.begin() + lit_start + n);
            lit_start += n;
        }
    };
    for (size_t i = 0; i < in.size();) {
        size_t run = 1;
        while (i + run < in.size() && run < 127 && in[i + run] == in[i])
            ++run;
        if (run >= 3) {
            flush_literals(i);
            out.push_back(static_cast<uint8_t>(run));
            out.push_back(in[i]);
            i += run;
            lit_start = i;
        } else {
            i += run;
        }
    }
    flush_literals(in.size());
    return out;
}

Bytes encode_zlib(const Bytes& in) {
    uLongf len = compressBound(static_cast<uLong>(in.size()));
    Bytes z(len);
    if (compress2(z.data(), &len, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    Bytes out;
    jbx_append_be32(out, static_cast<uint32_t>(in.size()));
    jbx_append_be32(out, static_cast<uint32_t>(len));
    out.insert(out.end(), z.begin(), z.begin() + static_cast<long>(len));
    return out;
}
} // namespace

Bytes encode(uint32_t type, const Bytes& plain) {
    switch (type) {
    case STORED:
        return plain;
    case LZSS:
        return encode_lzss(plain);
    case LZ77:
    case LZ77_3:
    case LZ77_4:
        return encode_lz77(plain);
    case RLE:
        return encode_rle(plain);
    case ZLIB:
        return encode_zlib(plain);
    default:
        throw std::invalid_argument("no encoder for this compression type");
    }
}

} // namespace jbx::archive
