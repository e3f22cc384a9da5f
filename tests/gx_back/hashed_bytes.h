// RGBA8 texels of a hashed pattern: neighbouring texels differ, so a copy that moves,
// drops or repeats one shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<uint8_t> hashed_bytes(uint32_t w, uint32_t h) {
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t((i * 2654435761u) >> 13);
    return bytes;
}
