// Shadow quality: the multiplier rule with its fall-back to what the model heap holds, the
// table of effective texture sides and the copy hooks. The table
// holds game memory pointers and lives in the program image with the game.
#include "features/shadow/shadow_quality.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/config/enhancements.h"
#include "runtime/memory/game_heaps.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
jbx_shadow_texture_entry jbx_shadow_textures[JBX_SHADOW_TEXTURE_MAX];
uint32_t jbx_shadow_texture_clock;
}

namespace {

uint32_t next_stamp() {
    return ++jbx_shadow_texture_clock;
}

// The requested multiplier: the override when set, else the enhancement setting.
int32_t requested() {
    const char* text = getenv("JBX_SHADOW_QUALITY");
    if (text && *text) {
        long v = strtol(text, nullptr, 10);
        return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 ? static_cast<int32_t>(v) : 1;
    }
    return jbx_enh_shadow_quality();
}

jbx_shadow_texture_entry* find(const void* texture) {
    for (auto& e : jbx_shadow_textures)
        if (e.texture == texture)
            return &e;
    return nullptr;
}

} // namespace

extern "C" {

int64_t jbx_shadow_heap_largest_free(void) {
    kymem_heap_info info{};
    if (!jbx_heap_info(HEAP_MODEL, &info))
        return 0;
    return info.largest_free;
}

int32_t jbx_shadow_side_for_block(int32_t base, uint32_t bytes) {
    if (base <= 0 || bytes == 0)
        return base;
    for (int32_t m = 16; m >= 2; m /= 2)
        if (static_cast<int64_t>(bytes) >= jbx_shadow_square(static_cast<int64_t>(base) * m))
            return base * m;
    return base;
}

int32_t jbx_shadow_multiplier(int32_t base) {
    int32_t m = requested();
    if (base <= 0 || m < 2)
        return 1;
    while (m >= 2) {
        const int64_t side = static_cast<int64_t>(base) * m;
        const int64_t size = jbx_shadow_square(side);
        if (jbx_shadow_heap_largest_free() > size)
            return m;
        printf("[SHADOW] %dx (%lldpx square, %lld bytes) exceeds HEAP_MODEL's largest free block "
               "-- clamping to %dx\n",
               m, static_cast<long long>(side), static_cast<long long>(size), m / 2);
        fflush(stdout);
        m /= 2;
    }
    return 1;
}

int32_t jbx_shadow_scaled_size(int32_t base) {
    return base * jbx_shadow_multiplier(base);
}

void jbx_shadow_note_texture(void* texture, int32_t side) {
    if (!texture)
        return;
    const uint32_t bytes = jbx_heap_block_size(texture);
    const uint32_t stamp = next_stamp();
    jbx_shadow_texture_entry* e = find(texture);
    if (!e)
        e = find(nullptr);
    if (!e) {
        e = &jbx_shadow_textures[0];
        for (auto& x : jbx_shadow_textures)
            if (x.stamp < e->stamp)
                e = &x;
    }
    *e = {texture, side, static_cast<int32_t>(bytes), stamp};
}

int32_t jbx_shadow_track_texture(void* texture, int32_t base) {
    if (!texture)
        return base;
    const uint32_t bytes = jbx_heap_block_size(texture);
    if (jbx_shadow_texture_entry* e = find(texture)) {
        if (bytes != 0 && static_cast<int32_t>(bytes) == e->bytes) {
            e->stamp = next_stamp();
            return e->side;
        }
        *e = {};
    }
    const int32_t side = jbx_shadow_side_for_block(base, bytes);
    jbx_shadow_note_texture(texture, side);
    return side;
}

void jbx_shadow_forget_texture(void* texture) {
    if (!texture)
        return;
    for (auto& e : jbx_shadow_textures)
        if (e.texture == texture)
            e = {};
    GXInvalidateTexData(texture);
    GXInvalidateEfbCopies();
}

void jbx_shadow_copy_src(int32_t x, int32_t y, int32_t width, int32_t height) {
    GXSetScissorRender(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                       static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

void jbx_shadow_copy_size(int32_t side) {
    GXBeginOffscreenCopy(static_cast<uint32_t>(side), static_cast<uint32_t>(side));
    GXSetOffscreenCopyActive(1);
}

void jbx_shadow_copy_end(void) {
    GXSetOffscreenCopyActive(0);
    GXEndOffscreenCopy();
}

const jbx_shadow_texture_entry* jbx_shadow_texture_table(void) {
    return jbx_shadow_textures;
}

void jbx_shadow_texture_table_clear(void) {
    for (auto& e : jbx_shadow_textures)
        e = {};
    jbx_shadow_texture_clock = 0;
}
}
