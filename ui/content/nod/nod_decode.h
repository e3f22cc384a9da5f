// The decompressors of the WIA and RVZ containers. Each decodes one independent stream
// into exactly the given length: a stream that ends early, or that would go on past the
// length, is refused (no bombs).
#pragma once

#include <cstdint>
#include <vector>

namespace nod {

enum class Method : uint32_t { none = 0, purge = 1, bzip2 = 2, lzma = 3, lzma2 = 4, zstd = 5 };

struct DecodeOptions {
    Method method = Method::none;
    // LZMA: the 5 property bytes; LZMA2: the dictionary code in byte 0.
    uint8_t properties[5] = {};
};

// The LZMA dictionary a container's properties ask for, in bytes (0 when invalid).
uint64_t lzma_dictionary_bytes(const DecodeOptions& options);

// Decodes in[0, in_length) into out[0, length). PURGE and none are handled by the
// caller; false with the failure recorded.
bool decode_exact(const DecodeOptions& options, const uint8_t* in, uint64_t in_length, uint8_t* out,
                  uint64_t length);

} // namespace nod
