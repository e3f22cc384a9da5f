// Display lists: the same writers redirected into the game's buffer; calling a list
// copies its bytes inline, so the command processor never follows a list address.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace prism::gx;

namespace {
// A short list of whole 32-byte blocks, as recorded lists are, copied a block at a time
// straight into the FIFO: a call of the library copy costs more than the copy.
void append_list(const void* list, u32 size) {
    fifo::State& s = fifo::g_state;
    if (size % 32 == 0 && size <= 512 && !s.recording && size <= s.capacity - fifo::length()) {
        const u8* in = static_cast<const u8*>(list);
        u8* out = s.put;
#pragma GCC unroll 1
        for (u32 i = 0; i < size; i += 32) {
#if defined(__SSE2__)
            // Register to register: a block on the stack would be stored there as well.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), b);
#else
            u64 block[4];
            std::memcpy(block, in + i, sizeof block);
            std::memcpy(out + i, block, sizeof block);
#endif
        }
        s.put = out + size;
        return;
    }
    fifo::append(list, size);
}
} // namespace

extern "C" void GXBeginDisplayList(void* list, uint32_t capacity) {
    if (shadow_state.dirty)
        flush_dirty_state();
    if (shadow_state.dl_save)
        saved_shadow_state = shadow_state;
    shadow_state.in_display_list = 1;
    fifo::begin_display_list(list, capacity);
}

extern "C" uint32_t GXEndDisplayList(void) {
    // Into the list: it carries the state its draws rely on.
    if (shadow_state.dirty)
        flush_dirty_state();
    const u32 size = fifo::end_display_list();
    // State set while recording does not stay in force after the list.
    if (shadow_state.dl_save)
        shadow_state = saved_shadow_state;
    shadow_state.in_display_list = 0;
    return size;
}

extern "C" void GXCallDisplayList(const void* list, uint32_t size) {
    if (shadow_state.dirty)
        flush_dirty_state();
    shadow_state.bp_sent = 0;
    if (list && size)
        append_list(list, size);
}
