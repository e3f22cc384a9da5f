// What a validated VXM image makes the loader allocate for its matrix palette: its base
// and count may ask for up to 2 GB, which ends the program as any exhausted heap does, so
// the fuzz targets leave such images out.
#pragma once

#include "runtime/host/big_endian.h"

#include <cstdint>
#include <initializer_list>

inline uint64_t palette_bytes(const uint8_t* img) {
    if (jbx_be32(img + 12 + 8 * 18) != 1)
        return 0;
    const uint8_t* m = img + jbx_be32(img + 8 + 8 * 18);
    uint64_t b = jbx_be32(m), q = jbx_be32(m + 4), n = jbx_be32(img + 12 + 8 * 8), meshes = 0;
    for (uint64_t i = 0; i < n; ++i)
        meshes += jbx_be32(img + jbx_be32(img + 8 + 8 * 8) + 324 * i + 4) == 2;
    uint64_t need = b + n;
    for (uint64_t v : {meshes, b + n + meshes * q, b + q * (meshes + 1)})
        need = v > need ? v : need;
    return (need + 64) * 48;
}
