// The fuzz input: a 4-byte header choosing the conversion, then the source span.
//   byte 0: index into kFuzzFormats (modulo its size)
//   byte 1, 2: width - 1, height - 1 (low 6 bits: up to 64)
//   byte 3: bits 0-2 mip count - 1, bit 3 BC support, bit 4 swizzle support,
//           bits 5-6 palette format (indexed formats, palette from the span's head)
#pragma once

#include <cstdint>

inline constexpr uint32_t kFuzzFormats[] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14, 65, 67, 70, 78};
inline constexpr uint32_t kFuzzFormatCount = sizeof(kFuzzFormats) / sizeof(kFuzzFormats[0]);
