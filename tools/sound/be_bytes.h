// Big-endian byte images: the console's order for every sound file.
#pragma once

#include "runtime/host/big_endian.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jbx::sound_tools {

using Bytes = std::vector<uint8_t>;

inline void put_u8(Bytes& b, size_t at, uint8_t v) {
    if (b.size() < at + 1)
        b.resize(at + 1);
    b[at] = v;
}
inline void put_u16(Bytes& b, size_t at, uint16_t v) {
    if (b.size() < at + 2)
        b.resize(at + 2);
    jbx_put_be16(b, at, v);
}
inline void put_u32(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4)
        b.resize(at + 4);
    jbx_put_be32(b, at, v);
}
inline void append(Bytes& b, const Bytes& tail) {
    b.insert(b.end(), tail.begin(), tail.end());
}
inline void pad_to(Bytes& b, size_t multiple) {
    while (b.size() % multiple)
        b.push_back(0);
}

} // namespace jbx::sound_tools
