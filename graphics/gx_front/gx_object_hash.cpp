#include "graphics/gx_front/gx_object_hash.h"

#include <cstring>
#include <xxhash.h>

// The game heaps' front end answers the user size of a block that starts at an
// address (0 for any other address). It lives in the program; a binary without it
// leaves this null.
extern "C" uint32_t jbx_heap_block_size(const void* ptr) __attribute__((weak));

namespace prism::gx {
namespace {

struct Tile {
    u8 width_log2, height_log2, bytes;
};

Tile tile_of(u32 format) {
    switch (format) {
    case 0:  // I4
    case 8:  // C4
    case 14: // CMPR
    case 32: // R4
    case 48: // Z4
        return {3, 3, 32};
    case 1:  // I8
    case 2:  // IA4
    case 9:  // C8
    case 17: // Z8
    case 34: // RA4
    case 39: // A8
    case 40: // R8
    case 41: // G8
    case 42: // B8
    case 57: // Z8M
    case 58: // Z8L
        return {3, 2, 32};
    case 3:  // IA8
    case 4:  // RGB565
    case 5:  // RGB5A3
    case 10: // C14X2
    case 19: // Z16
    case 35: // RA8
    case 43: // RG8
    case 44: // GB8
    case 60: // Z16L
        return {2, 2, 32};
    case 6:  // RGBA8
    case 22: // Z24X8
        return {2, 2, 64};
    default:
        return {0, 0, 32};
    }
}

u64 splitmix_tail(u64 k) {
    k *= 0xBF58476D1CE4E5B9ull;
    k ^= k >> 27;
    k *= 0x94D049BB133111EBull;
    k ^= k >> 31;
    return k;
}

u32 fold(u64 k) {
    const u32 h = static_cast<u32>(k >> 32) ^ static_cast<u32>(k);
    return h ? h : 1;
}
} // namespace

u32 texture_data_size(u32 width, u32 height, u32 format) {
    const Tile t = tile_of(format);
    const u32 tw = 1u << t.width_log2, th = 1u << t.height_log2;
    return ((width + tw - 1) >> t.width_log2) * ((height + th - 1) >> t.height_log2) * t.bytes;
}

u32 texture_param_hash(u64 data, u16 width, u16 height, u32 format, u32 wrap_s, u32 wrap_t,
                       u8 mipmap) {
    const u32 size_word = static_cast<u32>(width) << 16 | height;
    u64 k = data ^ (u64{size_word} << 40) ^ (u64{format} << 20) ^
            (u64{wrap_s} ^ (u64{wrap_t} << 4) ^ (u64{mipmap} << 8));
    k ^= k >> 30;
    return fold(splitmix_tail(k));
}

u32 tlut_param_hash(u64 data, u32 format, u16 entries) {
    u64 k = data ^ (u64{format} << 20) ^ (u64{entries} << 40);
    k = (k ^ (k >> 30)) ^ 0x7107;
    return fold(splitmix_tail(k));
}

u32 content_hash(u64 data, u32 size) {
    if (data < 0x10000 || size == 0)
        return 1;
    const u8* bytes = reinterpret_cast<const u8*>(static_cast<uintptr_t>(data));
    // The size computed from tiles can run past what the game allocated.
    if (jbx_heap_block_size) {
        const u32 block = jbx_heap_block_size(bytes);
        if (block != 0 && block < size)
            size = block;
    }
    u8 buffer[2048 + 4];
    u32 length;
    if (size <= 2048) {
        std::memcpy(buffer, bytes, size);
        length = size;
    } else {
        for (u32 j = 0; j < 64; ++j)
            std::memcpy(buffer + 32 * j, bytes + u64{j} * (size - 32) / 63, 32);
        length = 2048;
    }
    for (int i = 0; i < 4; ++i)
        buffer[length + i] = static_cast<u8>(size >> (8 * i));
    const u32 h = static_cast<u32>(XXH3_64bits(buffer, length + 4));
    return h <= 1 ? 1 : h;
}

} // namespace prism::gx
