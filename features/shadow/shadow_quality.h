// Shadow quality: the multiplier of the shadow textures' side, the table of the sides the
// live textures really have, and the hooks of the game's shadow pass.
#pragma once

#include <cstdint>

extern "C" {
struct jbx_shadow_texture_entry {
    void* texture;  // null when free
    int32_t side;   // effective side in texels
    int32_t bytes;  // the heap block's byte size when recorded
    uint32_t stamp; // use stamp, the larger the more recent
};
enum { JBX_SHADOW_TEXTURE_MAX = 16 };

// 1, 2, 4, 8 or 16 for a texture of base side `base`, as far as the model heap holds it.
int32_t jbx_shadow_multiplier(int32_t base);
// The side a texture of base side `base` has in a heap block of `bytes` bytes.
int32_t jbx_shadow_side_for_block(int32_t base, uint32_t bytes);
// The model heap's largest free block in bytes, 0 without the heap.
int64_t jbx_shadow_heap_largest_free(void);
// The table, for tests and tools.
const jbx_shadow_texture_entry* jbx_shadow_texture_table(void);
void jbx_shadow_texture_table_clear(void);
}

// Byte size of a square texture; 64 bits: a large base times 16, squared, does not fit in 32.
inline int64_t jbx_shadow_square(int64_t side) {
    return side * side;
}
