// The console's byte order: 16-, 32- and 64-bit big-endian words read from and written to
// bytes. Header only, so that every layer, tool and test shares the one copy without
// linking the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t jbx_be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t jbx_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

inline uint64_t jbx_be64(const uint8_t* p) {
    return static_cast<uint64_t>(jbx_be32(p)) << 32 | jbx_be32(p + 4);
}

inline void jbx_put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

inline void jbx_put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

inline void jbx_put_be64(uint8_t* p, uint64_t v) {
    jbx_put_be32(p, static_cast<uint32_t>(v >> 32));
    jbx_put_be32(p + 4, static_cast<uint32_t>(v));
}

// At an offset inside a byte image that already holds the word's place.
inline void jbx_put_be16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    jbx_put_be16(b.data() + at, v);
}
inline void jbx_put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    jbx_put_be32(b.data() + at, v);
}

// Appended to the end of a byte image.
inline void jbx_append_be32(std::vector<uint8_t>& b, uint32_t v) {
    b.resize(b.size() + 4);
    jbx_put_be32(b.data() + b.size() - 4, v);
}
