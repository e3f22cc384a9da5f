// The VXM file layout both the validator and the loader walk: the 176-byte header's
// section table, each section's element size, and big-endian reads.
#pragma once

#include "runtime/host/big_endian.h"

#include <cstdint>
#include <cstring>

enum VXMSection {
    VXM_SEC_SCENE = 0,
    VXM_SEC_COLOR = 1,
    VXM_SEC_MATERIAL = 2,
    VXM_SEC_ATTRIBUTE = 3,
    VXM_SEC_VERTEX = 4,
    VXM_SEC_NORMAL = 5,
    VXM_SEC_ST = 6,
    VXM_SEC_FACE = 7,
    VXM_SEC_OBJECT = 8,
    VXM_SEC_BITMAP = 9,
    VXM_SEC_PALETTE = 10,
    VXM_SEC_MOTION = 11,
    VXM_SEC_CENV = 12,
    VXM_SEC_SKELETON = 13,
    VXM_SEC_PART = 14,
    VXM_SEC_CLUSTER = 15,
    VXM_SEC_SHAPE = 16,
    VXM_SEC_MAPATTR = 17,
    VXM_SEC_MATRIX = 18,
    VXM_SEC_SYMBOL = 19,
    VXM_SEC_STRING = 20,
    VXM_SECTION_COUNT = 21,
};

constexpr uint32_t kVxmHeaderSize = 176;
// Bytes per element of each section in the file.
constexpr uint32_t kVxmElementSize[VXM_SECTION_COUNT] = {
    16, 12, 60, 132, 12, 12, 12, 12, 324, 32, 16, 16, 36, 40, 12, 160, 12, 24, 12, 4, 1,
};
constexpr uint32_t kVxmFaceSize = 48;
constexpr uint32_t kVxmTrackSize = 16;
constexpr uint32_t kVxmNoName = 0xFFFFFFFFu;
constexpr uint32_t kVxmNoNameFill = 0xCCCCCCCCu;

// Offset and count of one section, native.
struct VXMSectionEntry {
    uint32_t offset;
    uint32_t count;
};

inline uint16_t vxm_be16(const uint8_t* p) {
    return jbx_be16(p);
}
inline uint32_t vxm_be32(const uint8_t* p) {
    return jbx_be32(p);
}
inline int16_t vxm_bes16(const uint8_t* p) {
    return static_cast<int16_t>(vxm_be16(p));
}
inline int32_t vxm_bes32(const uint8_t* p) {
    return static_cast<int32_t>(vxm_be32(p));
}
inline float vxm_bef32(const uint8_t* p) {
    uint32_t u = vxm_be32(p);
    float f;
    memcpy(&f, &u, 4);
    return f;
}

// The tile geometry of a bitmap format and bits-per-pixel pair; false when the pair is
// not a VXM pixel format.
struct VXMTile {
    uint32_t width, height, bytes;
};
inline bool vxm_bitmap_tile(uint32_t format, uint32_t bpp, VXMTile* tile) {
    switch (format) {
    case 0:
        if (bpp != 4)
            return false;
        *tile = {8, 8, 32};
        return true;
    case 1:
    case 2:
        if (bpp != 8)
            return false;
        *tile = {8, 4, 32};
        return true;
    case 3:
    case 4:
    case 5:
        if (bpp != 16)
            return false;
        *tile = {4, 4, 32};
        return true;
    case 6:
        if (bpp != 32)
            return false;
        *tile = {4, 4, 64};
        return true;
    case 7:
        if (bpp != 4 && bpp != 24 && bpp != 32)
            return false;
        *tile = {8, 8, 32};
        return true;
    case 9:
    case 10:
    case 11:
        if (bpp == 4)
            *tile = {8, 8, 32};
        else if (bpp == 8)
            *tile = {8, 4, 32};
        else
            return false;
        return true;
    default:
        return false;
    }
}
inline uint64_t vxm_tiled_size(uint32_t width, uint32_t height, const VXMTile& t) {
    return uint64_t{(width + t.width - 1) / t.width} * ((height + t.height - 1) / t.height) *
           t.bytes;
}
// Palette entries a bitmap reads: format 11 reads roundup16(n) + n.
inline uint32_t vxm_palette_needed(uint32_t format, uint32_t entries) {
    return format == 11 ? ((entries + 15) & ~15u) + entries : entries;
}
