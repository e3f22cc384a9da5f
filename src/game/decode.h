// The data decompressor: stored, LZSS, LZ77, run-length and zlib files of the archives.
#pragma once

#include <cstdint>

enum {
    KY_DECODE_NONE = 0,
    KY_DECODE_LZSS = 1,
    KY_DECODE_LZ77 = 2, // 2, 3 and 4 share one format
    KY_DECODE_LZ77_3 = 3,
    KY_DECODE_LZ77_4 = 4,
    KY_DECODE_RLE = 5,
    KY_DECODE_ZLIB = 7,
};

// Results of the bounded decode.
enum {
    KY_DECODE_OK = 0,
    KY_DECODE_CORRUPT = -1, // stopped early; the rest of dst was zero-filled
    KY_DECODE_UNKNOWN = -2, // type not known; dst untouched
};

extern "C" {
// Decodes size bytes into dst from src, reading at most src_size bytes of it.
int32_t KyDecodeDataBounded(const void* src, uint32_t src_size, void* dst, uint32_t size,
                            uint32_t type);
// The same for a source the caller vouches for (its extent is not known).
void KyDecodeData(const void* src, void* dst, uint32_t size, uint32_t type);
}
