// The draw bridge: per-frame draw count, the open-primitive record, growth of arrays
// whose size the draws teach, and draw bisection over JBX_SKIP_DRAWS.
#include "runtime/gx_bridge/prism_bridge.h"

#include "features/features.h"
#include "graphics/gx_front/gx.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/gx_bridge/framescope.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kSitesMax = 64;

struct draw_bridge_state {
    uint32_t begins;
    bool range_read;
    int32_t low, high;
    const void* sites[kSitesMax];
    int32_t site_count;
};
JBX_HOST_DATA draw_bridge_state s_db = {0, false, -1, -1, {}, 0};

// Parses "lo-hi": digits, a dash right after them, then a second integer.
bool parse_range(const char* text, int32_t* low, int32_t* high) {
    char* end = nullptr;
    errno = 0;
    const long lo = strtol(text, &end, 10);
    if (end == text || *end != '-' || errno)
        return false;
    const char* second = end + 1;
    const long hi = strtol(second, &end, 10);
    if (end == second || errno)
        return false;
    *low = static_cast<int32_t>(lo);
    *high = static_cast<int32_t>(hi);
    return true;
}

void grow_learned_arrays(uint16_t vertex_count) {
    if (dlrec_recording())
        return;
    int32_t count = 0;
    auto* table = const_cast<gx_learned_array*>(gx_learned_arrays(&count));
    for (int32_t i = 0; i < count; ++i) {
        gx_learned_array& e = table[i];
        if (!e.learning || e.stride == 0 || !e.ptr)
            continue;
        uint32_t type = 0;
        GXGetVtxDesc(static_cast<uint32_t>(e.attr), &type);
        if (type != 2 && type != 3)
            continue;
        const uint32_t needed = uint32_t{e.stride} * vertex_count;
        if (needed <= e.size)
            continue;
        e.size = needed;
        if (gx_arrayprobe_on()) {
            printf("[ARRAYPROBE] GROW attr=%d ptr=%p ->%u nverts=%u inDL=%d%s\n", e.attr, e.ptr,
                   needed, static_cast<unsigned>(vertex_count), 0, "");
            fflush(stdout);
        }
        GXSetArray(static_cast<uint32_t>(e.attr), e.ptr, needed, e.stride, 1);
    }
}
} // namespace

namespace {
// JBX_SKIP_DRAWS, read once at the first draw.
__attribute__((noinline, cold)) void read_range() {
    s_db.range_read = true;
    const char* text = getenv("JBX_SKIP_DRAWS");
    if (!text || !*text)
        return;
    if (parse_range(text, &s_db.low, &s_db.high))
        printf("[JBX-DRAWBISECT] JBX_SKIP_DRAWS active: hiding per-frame draw indices "
               "[%d, %d] (every frame; see docs/DEBUGGING.md)\n",
               s_db.low, s_db.high);
    else
        printf("[JBX-DRAWBISECT] JBX_SKIP_DRAWS='%s' not in 'lo-hi' form -- ignoring\n", text);
    fflush(stdout);
}

// Inline in the bridges: every draw asks.
inline bool hidden_at(uint32_t index) {
    if (__builtin_expect(!s_db.range_read, 0))
        read_range();
    // Without a low end nothing is hidden, whatever the high end: the common case asks for
    // one lever, not two.
    const long low = jbx_lever_value(JBX_LEVER_SKIPDRAWLO, s_db.low);
    if (__builtin_expect(low < 0, 1))
        return false;
    const long high = jbx_lever_value(JBX_LEVER_SKIPDRAWHI, s_db.high);
    const long i = static_cast<long>(index);
    return high >= low && i >= low && i <= high;
}
} // namespace

extern "C" bool draw_bisect_hidden(uint32_t index) {
    return hidden_at(index);
}

extern "C" void draw_bisect_hide(uint32_t index, const void* call_site, const char* call) {
    bool reported = false;
    for (int32_t i = 0; i < s_db.site_count; ++i)
        reported = reported || s_db.sites[i] == call_site;
    if (!reported) {
        char symbol[256] = "?";
        host_symbolize(call_site, symbol, sizeof symbol);
        printf("[JBX-DRAWBISECT] hiding draw #%u (%s, ret=%p -> %s)\n", index, call, call_site,
               symbol);
        fflush(stdout);
        if (s_db.site_count < kSitesMax)
            s_db.sites[s_db.site_count++] = call_site;
    }
    GXSetScissor(0, 0, 0, 0);
}

extern "C" __attribute__((noinline)) void gx_begin_bridge(uint32_t type, uint32_t format,
                                                          uint16_t vertex_count) {
    const void* site = __builtin_return_address(0);
    ++s_db.begins;
    gx_tolerance_autoclose("closing it before the next GXBegin");
    grow_learned_arrays(vertex_count);
    const uint32_t index = frame_draw_count_next();
    gx_open_primitive* rec = gx_open_primitive_record();
    rec->open = true;
    rec->sequence = s_db.begins;
    rec->call_site = site;
    rec->type = static_cast<int32_t>(type);
    rec->format = static_cast<int32_t>(format);
    rec->vertex_count = vertex_count;
    rec->scissor_override = hidden_at(index);
    if (rec->scissor_override) {
        // The game's own scissor comes back after the hidden draw.
        GXGetScissor(&rec->saved_scissor[0], &rec->saved_scissor[1], &rec->saved_scissor[2],
                     &rec->saved_scissor[3]);
        draw_bisect_hide(index, site, "GXBegin");
    }
    if (jbx_stat_anything_visible())
        jbx_stat_count_primitive(type, vertex_count);
    GXBegin(type, format, vertex_count);
}

extern "C" void gx_end_bridge(void) {
    gx_open_primitive* rec = gx_open_primitive_record();
    if (!rec->open)
        return;
    rec->open = false;
    GXEnd();
    if (rec->scissor_override) {
        GXSetScissor(rec->saved_scissor[0], rec->saved_scissor[1], rec->saved_scissor[2],
                     rec->saved_scissor[3]);
        rec->scissor_override = false;
    }
}

namespace {
// A list call whose draw is hidden: the game's own scissor comes back after it.
__attribute__((noinline, cold)) void call_hidden_list(const void* list, uint32_t size,
                                                      uint32_t index, const void* site) {
    uint32_t saved[4] = {0, 0, 640, 480};
    GXGetScissor(&saved[0], &saved[1], &saved[2], &saved[3]);
    draw_bisect_hide(index, site, "GXCallDisplayList");
    if (jbx_stat_anything_visible())
        jbx_stat_count_dl_call(size);
    GXCallDisplayList(list, size);
    GXSetScissor(saved[0], saved[1], saved[2], saved[3]);
}
} // namespace

extern "C" __attribute__((noinline)) void gx_call_display_list_bridge(const void* list,
                                                                      uint32_t size) {
    const uint32_t index = frame_draw_count_next();
    if (__builtin_expect(hidden_at(index), 0)) {
        call_hidden_list(list, size, index, __builtin_return_address(0));
        return;
    }
    if (jbx_stat_anything_visible())
        jbx_stat_count_dl_call(size);
    GXCallDisplayList(list, size);
}

extern "C" __attribute__((noinline)) void gx_call_display_list_run_bridge(
    const void* list, uint32_t size, const gx_list_draw* draws, uint32_t count,
    uint32_t pos_slot, uint32_t tex_slot) {
    if (count == 0)
        return;
    const void* site = __builtin_return_address(0);
    // What no draw of the run changes, asked once: the levers and the overlay change
    // between frames, a capture starts at a frame boundary.
    const bool capturing = framescope_capturing();
    if (__builtin_expect(!s_db.range_read, 0))
        read_range();
    const bool bisecting = jbx_lever_value(JBX_LEVER_SKIPDRAWLO, s_db.low) >= 0;
    const bool counting = jbx_stat_anything_visible() != 0;
    constexpr uint32_t kMtx2x4 = 1;
    const uint32_t first = frame_draw_count_take(count);
    for (uint32_t i = 0; i < count; ++i) {
        const gx_list_draw& d = draws[i];
        if (d.tex) {
            if (__builtin_expect(capturing, 0))
                framescope_load_tex_mtx(d.tex, tex_slot, kMtx2x4);
            else
                GXLoadTexMtxImm(d.tex, tex_slot, kMtx2x4);
        }
        jbx_fi_tag_position_load();
        GXLoadPosMtxImm(d.pos, pos_slot);
        const uint32_t index = first + i;
        if (__builtin_expect(bisecting, 0) && hidden_at(index)) {
            call_hidden_list(list, size, index, site);
            continue;
        }
        if (counting)
            jbx_stat_count_dl_call(size);
        GXCallDisplayList(list, size);
    }
}

extern "C" uint32_t gx_draw_count(void) {
    return frame_draw_count();
}

extern "C" void draw_bisect_reset_for_test(void) {
    s_db.range_read = false;
    s_db.low = s_db.high = -1;
    s_db.site_count = 0;
}
