// Reading the disc's file table: 12-byte big-endian entries.
#pragma once

#include <cstdint>

inline uint32_t fst_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
