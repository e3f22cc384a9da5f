// Display lists: the same writers redirected into the game's buffer; calling a list
// copies its bytes inline, so the command processor never follows a list address.
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_shadow.h"

using namespace prism::gx;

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
        fifo::append(list, size);
}
