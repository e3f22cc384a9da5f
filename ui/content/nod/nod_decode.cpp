// bzip2, LZMA, LZMA2 and zstd over their libraries, each with one spare output byte
// after the expected length: a stream that fills it is longer than its group.
#include "ui/content/nod/nod_decode.h"
#include "ui/content/nod/nod_source.h"

#include <bzlib.h>
#include <lzma.h>
#include <zstd.h>

namespace nod {

namespace {

constexpr uint64_t MAX_DICTIONARY = 64u << 20;

bool decode_bzip2(const uint8_t* in, uint64_t in_length, uint8_t* out, uint64_t length) {
    bz_stream z{};
    if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK)
        return fail("bzip2 decoder could not start");
    uint8_t spare;
    z.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(in));
    z.avail_in = static_cast<unsigned>(in_length);
    z.next_out = reinterpret_cast<char*>(out);
    z.avail_out = static_cast<unsigned>(length);
    int rc = BZ_OK;
    bool probing = false;
    for (;;) {
        rc = BZ2_bzDecompress(&z);
        if (rc != BZ_OK)
            break; // the stream's end, or an error
        if (z.avail_out == 0) {
            if (probing)
                break; // it gave the spare byte: longer than its group
            // Full: one more byte says whether the stream goes on.
            probing = true;
            z.next_out = reinterpret_cast<char*>(&spare);
            z.avail_out = 1;
        } else if (z.avail_in == 0) {
            break; // input used up before the stream's end
        }
    }
    uint64_t produced = static_cast<uint64_t>(z.total_out_hi32) << 32 | z.total_out_lo32;
    BZ2_bzDecompressEnd(&z);
    return rc == BZ_STREAM_END && produced == length;
}

bool decode_lzma(const DecodeOptions& options, const uint8_t* in, uint64_t in_length, uint8_t* out,
                 uint64_t length) {
    lzma_options_lzma lz{};
    lzma_filter filters[2];
    if (options.method == Method::lzma) {
        uint8_t p = options.properties[0];
        if (p >= 9 * 5 * 5)
            return fail("LZMA properties byte 0x%02x is invalid", p);
        lz.lc = p % 9;
        lz.lp = (p / 9) % 5;
        lz.pb = p / 45;
        filters[0].id = LZMA_FILTER_LZMA1;
    } else {
        filters[0].id = LZMA_FILTER_LZMA2;
    }
    lz.dict_size = static_cast<uint32_t>(lzma_dictionary_bytes(options));
    if (lz.dict_size == 0)
        return fail("LZMA dictionary is above 64 MiB or invalid");
    filters[0].options = &lz;
    filters[1].id = LZMA_VLI_UNKNOWN;
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&z, filters) != LZMA_OK)
        return fail("LZMA decoder could not start");
    z.next_in = in;
    z.avail_in = in_length;
    z.next_out = out;
    z.avail_out = length;
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && z.avail_out > 0) {
        size_t before_in = z.avail_in, before_out = z.avail_out;
        rc = lzma_code(&z, LZMA_RUN);
        if (rc == LZMA_OK && before_in == z.avail_in && before_out == z.avail_out)
            break; // no progress: the input is used up
    }
    bool ok = rc == LZMA_STREAM_END ? z.total_out == length : z.avail_out == 0 && rc == LZMA_OK;
    if (ok && rc != LZMA_STREAM_END) {
        // Full without an end: the stream may end here (end marker or input used up), but
        // must not give another byte.
        uint8_t spare;
        z.next_out = &spare;
        z.avail_out = 1;
        for (int i = 0; i < 2 && z.avail_out == 1; ++i)
            if (lzma_code(&z, LZMA_RUN) != LZMA_OK)
                break;
        ok = z.avail_out == 1;
    }
    lzma_end(&z);
    return ok;
}

bool decode_zstd(const uint8_t* in, uint64_t in_length, uint8_t* out, uint64_t length) {
    ZSTD_DCtx* z = ZSTD_createDCtx();
    if (!z)
        return fail("zstd decoder could not start");
    // Bounded window: a frame asking for more memory than a group is refused.
    ZSTD_DCtx_setParameter(z, ZSTD_d_windowLogMax, 27);
    ZSTD_inBuffer src{in, in_length, 0};
    ZSTD_outBuffer dst{out, length, 0};
    size_t rc = 1;
    while (rc != 0 && dst.pos < dst.size) {
        size_t before_in = src.pos, before_out = dst.pos;
        rc = ZSTD_decompressStream(z, &dst, &src);
        if (ZSTD_isError(rc) || (before_in == src.pos && before_out == dst.pos))
            break;
    }
    bool ok = !ZSTD_isError(rc) && dst.pos == length;
    if (ok && rc != 0) {
        uint8_t spare;
        ZSTD_outBuffer probe{&spare, 1, 0};
        rc = ZSTD_decompressStream(z, &probe, &src);
        ok = !ZSTD_isError(rc) && probe.pos == 0 && rc == 0;
    }
    ZSTD_freeDCtx(z);
    return ok;
}

} // namespace

uint64_t lzma_dictionary_bytes(const DecodeOptions& options) {
    uint64_t bytes = 0;
    if (options.method == Method::lzma) {
        const uint8_t* d = options.properties + 1;
        bytes = d[0] | d[1] << 8 | d[2] << 16 | static_cast<uint64_t>(d[3]) << 24;
        bytes = bytes < 4096 ? 4096 : bytes;
    } else if (options.method == Method::lzma2) {
        uint8_t code = options.properties[0];
        if (code > 40)
            return 0;
        bytes = code == 40 ? 0xFFFFFFFFull : (2ull | (code & 1)) << (code / 2 + 11);
    }
    return bytes <= MAX_DICTIONARY ? bytes : 0;
}

bool decode_exact(const DecodeOptions& options, const uint8_t* in, uint64_t in_length, uint8_t* out,
                  uint64_t length) {
    bool ok = false;
    switch (options.method) {
    case Method::bzip2:
        ok = decode_bzip2(in, in_length, out, length);
        break;
    case Method::lzma:
    case Method::lzma2:
        ok = decode_lzma(options, in, in_length, out, length);
        break;
    case Method::zstd:
        ok = decode_zstd(in, in_length, out, length);
        break;
    default:
        break;
    }
    return ok;
}

} // namespace nod
