// Big-endian reads of the sound files' fields.
#pragma once

#include "runtime/host/big_endian.h"

#include <cstdint>

inline uint16_t vrx_be16(const uint8_t* p) {
    return jbx_be16(p);
}
inline uint32_t vrx_be24(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}
inline uint32_t vrx_be32(const uint8_t* p) {
    return jbx_be32(p);
}
