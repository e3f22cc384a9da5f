// What a validated VXM image makes the loader allocate for its matrix palette: its base
// and count may ask for up to 2 GB, which ends the program as any exhausted heap does, so
// the fuzz targets leave such images out.
#pragma once

#include "runtime/host/big_endian.h"
#include "runtime/memory/game_heaps.h"
#include "src/game/scene3d/vxm_validate.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The input as a model image in the model heap, as the disc reader hands one over; null
// for an empty input or one above 1 MB, when the heap has no room, or when the image
// validates with a palette above 16 MB.
inline void* fuzz_model_block(const uint8_t* data, size_t size) {
    if (size == 0 || size > 0x100000)
        return nullptr;
    void* block = KyMemDirectMalloc(HEAP_MODEL, static_cast<uint32_t>(size));
    if (!block)
        return nullptr;
    memcpy(block, data, size);
    VXMValidateResult r;
    char reason[VXM_REASON_SIZE];
    if (VXMValidate(block, jbx_heap_block_size(block), &r, reason) &&
        palette_bytes(static_cast<uint8_t*>(block)) > (16u << 20)) {
        KyMemDirectFree(block);
        return nullptr;
    }
    return block;
}
