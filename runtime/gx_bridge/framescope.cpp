// One-frame GX state capture: armed from JBX_FRAMESCOPE or the console lever, it
// collects one line per state call of the next frame and writes them at the boundary
// after it. The wrappers also dump loaded textures and palettes and log EFB copies.
#include "runtime/gx_bridge/framescope.h"

#include "features/features.h"
#include "runtime/memory/game_heaps.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/gx_bridge/prism_bridge.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/run_state.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kLinesMax = 8192;
constexpr int kLineBytes = 191;
constexpr int kDumpedMax = 64;
constexpr int kCopyDestsMax = 16;
constexpr int kCopyLinesMax = 32;

struct framescope_tlut_slot {
    const GXTlutObj* obj;
    const void* data;
    int32_t format;
    uint16_t entries;
};

struct framescope_state {
    int32_t target; // -2 unread, -1 off
    uint32_t frame;
    bool capturing;
    int32_t line_count;
    char lines[kLinesMax][kLineBytes];
    int32_t last_console_arm;
    int32_t texdump, tlutdump; // -1 unread
    const void* dumped[kDumpedMax];
    int32_t dumped_count;
    framescope_tlut_slot tluts[8];
    int32_t tlut_next;
    int16_t src_x, src_y, src_w, src_h;
    uint16_t dst_w, dst_h;
    int32_t dst_format;
    const void* copy_dests[kCopyDestsMax];
    int32_t copy_dest_count, copy_lines;
};
JBX_HOST_BSS framescope_state s_fs;
JBX_HOST_DATA bool s_fs_init = false;

framescope_state& fs() {
    if (!s_fs_init) {
        s_fs_init = true;
        s_fs.target = -2;
        s_fs.texdump = s_fs.tlutdump = -1;
    }
    return s_fs;
}

// A positive base-10 integer written alone.
bool positive_integer(const char* text, long* out) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v <= 0)
        return false;
    *out = v;
    return true;
}

bool dump_switch(int32_t* latch) {
    if (*latch < 0) {
        long v = 0;
        *latch = positive_integer(getenv("JBX_FRAMESCOPE_TEXDUMP"), &v) ? 1 : 0;
    }
    return *latch == 1;
}

void write_bytes(const char* path, const void* data, size_t size) {
    FILE* f = framescope_fopen(path, "wb");
    if (!f)
        return;
    fwrite(data, 1, size, f);
    fclose(f);
}

bool dumped_before(const void* data) {
    framescope_state& s = fs();
    for (int32_t i = 0; i < s.dumped_count; ++i)
        if (s.dumped[i] == data)
            return true;
    if (s.dumped_count < kDumpedMax)
        s.dumped[s.dumped_count++] = data;
    return false;
}

// Tiled bytes of the formats that are dumped; 0 for any other.
uint32_t dump_size(uint32_t width, uint32_t height, uint32_t format) {
    uint32_t bw, bh, bytes;
    switch (format) {
    case 0:
    case 8:
    case 14:
        bw = 8, bh = 8, bytes = 32;
        break;
    case 1:
    case 2:
    case 9:
        bw = 8, bh = 4, bytes = 32;
        break;
    case 3:
    case 4:
    case 5:
        bw = 4, bh = 4, bytes = 32;
        break;
    case 6:
        bw = 4, bh = 4, bytes = 64;
        break;
    default:
        return 0;
    }
    return ((height + bh - 1) / bh) * (((width + bw - 1) / bw) * bytes);
}

framescope_tlut_slot* tlut_record(const GXTlutObj* obj) {
    for (framescope_tlut_slot& r : fs().tluts)
        if (r.obj == obj && obj)
            return &r;
    return nullptr;
}
} // namespace

extern "C" FILE* framescope_fopen(const char* utf8_path, const char* mode) {
    if (!utf8_path || !mode || strlen(mode) > 16 || strspn(mode, "rwab+tx") != strlen(mode))
        return nullptr;
    char native[4096];
    if (host_wide_path(utf8_path, native, sizeof native) != 0)
        return nullptr;
    return fopen(native, mode);
}

extern "C" bool framescope_texdump_enabled(void) {
    return dump_switch(&fs().texdump);
}

extern "C" bool framescope_capturing(void) {
    return fs().capturing;
}

extern "C" void framescope_arm(void) {
    framescope_state& s = fs();
    if (s.target == -2) {
        long v = 0;
        s.target = positive_integer(getenv("JBX_FRAMESCOPE"), &v) && v <= INT32_MAX
                       ? static_cast<int32_t>(v)
                       : -1;
    }
    const long lever = jbx_lever_value(JBX_LEVER_FRAMESCOPE, 0);
    if (lever > 0 && lever != s.last_console_arm) {
        s.last_console_arm = static_cast<int32_t>(lever);
        s.target = static_cast<int32_t>(lever + static_cast<long>(s.frame));
        printf("[FRAMESCOPE] console armed for frame %d (%d frame(s) from now)\n", s.target,
               static_cast<int>(lever));
        fflush(stdout);
    }
}

extern "C" void framescope_write(void) {
    framescope_arm();
    framescope_state& s = fs();
    const uint32_t n = ++s.frame;
    if (s.target < 0)
        return;
    if (static_cast<int64_t>(n) == s.target) {
        s.capturing = true;
        s.line_count = 0;
        printf("[FRAMESCOPE] armed for frame %ld\n", static_cast<long>(n) + 1);
        fflush(stdout);
        return;
    }
    if (!s.capturing)
        return;
    const char* env = getenv("JBX_FRAMESCOPE_OUT");
    const char* path = env ? env : "build/framescope.txt";
    if (strlen(path) >= 1200) {
        fprintf(stderr, "[FRAMESCOPE] output path is too long -- capture not written\n");
    } else if (FILE* f = framescope_fopen(path, "w")) {
        fprintf(f, "# framescope: frame %ld, tick %ld, %d calls captured\n",
                static_cast<long>(s.frame), static_cast<long>(jbx_tick_count), s.line_count);
        for (int32_t i = 0; i < s.line_count; ++i)
            fputs(s.lines[i], f);
        fclose(f);
        printf("[FRAMESCOPE] wrote %d lines to %s\n", s.line_count, path);
    }
    s.capturing = false;
    s.target = -1;
    fflush(stdout);
    fflush(stderr);
}

extern "C" void framescope_line(const char* fmt, ...) {
    framescope_state& s = fs();
    if (!s.capturing || s.line_count >= kLinesMax)
        return;
    char* line = s.lines[s.line_count++];
    int used = snprintf(line, 190, "d%03u ", gx_draw_count());
    if (used < 0 || used > 189)
        used = 189;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(line + used, static_cast<size_t>(190 - used), fmt, ap);
    va_end(ap);
    strcat(line, "\n");
}

// A wrapper's line: its arguments are formatted only while a capture runs, so the common
// case costs one flag test.
#define FRAMESCOPE_LINE(...)                                                                    \
    do {                                                                                        \
        if (fs().capturing)                                                                     \
            framescope_line(__VA_ARGS__);                                                       \
    } while (0)

extern "C" void framescope_tev_color_in(uint32_t st, uint32_t a, uint32_t b, uint32_t c,
                                        uint32_t d) {
    FRAMESCOPE_LINE("TevColorIn  st%d  a=%d b=%d c=%d d=%d", st, a, b, c, d);
    GXSetTevColorIn(st, a, b, c, d);
}
extern "C" void framescope_tev_alpha_in(uint32_t st, uint32_t a, uint32_t b, uint32_t c,
                                        uint32_t d) {
    FRAMESCOPE_LINE("TevAlphaIn  st%d  a=%d b=%d c=%d d=%d", st, a, b, c, d);
    GXSetTevAlphaIn(st, a, b, c, d);
}
extern "C" void framescope_tev_color_op(uint32_t st, uint32_t op, uint32_t bias, uint32_t scale,
                                        uint8_t clamp, uint32_t out) {
    FRAMESCOPE_LINE("TevColorOp  st%d  op=%d out=%d", st, op, out);
    GXSetTevColorOp(st, op, bias, scale, clamp, out);
}
extern "C" void framescope_tev_alpha_op(uint32_t st, uint32_t op, uint32_t bias, uint32_t scale,
                                        uint8_t clamp, uint32_t out) {
    FRAMESCOPE_LINE("TevAlphaOp  st%d  op=%d out=%d", st, op, out);
    GXSetTevAlphaOp(st, op, bias, scale, clamp, out);
}
extern "C" void framescope_tev_order(uint32_t st, uint32_t coord, uint32_t map, uint32_t color) {
    FRAMESCOPE_LINE("TevOrder    st%d  texcoord=%d TEXMAP=%d chan=%d", st, coord, map, color);
    GXSetTevOrder(st, coord, map, color);
}
extern "C" void framescope_num_tev_stages(uint8_t count) {
    FRAMESCOPE_LINE("NumTevStages %d", count);
    GXSetNumTevStages(count);
}
extern "C" void framescope_kcolor(uint32_t id, GXColor c) {
    FRAMESCOPE_LINE("KColor      id=%d  rgba=(%d,%d,%d,%d)", id, c.r, c.g, c.b, c.a);
    GXSetTevKColor(id, c);
}
extern "C" void framescope_kcolor_sel(uint32_t st, uint32_t sel) {
    FRAMESCOPE_LINE("KColorSel   st%d  sel=%d", st, sel);
    GXSetTevKColorSel(st, sel);
}
extern "C" void framescope_kalpha_sel(uint32_t st, uint32_t sel) {
    FRAMESCOPE_LINE("KAlphaSel   st%d  sel=%d", st, sel);
    GXSetTevKAlphaSel(st, sel);
}
extern "C" void framescope_swap_mode(uint32_t st, uint32_t ras, uint32_t tex) {
    FRAMESCOPE_LINE("SwapMode    st%d  ras=%d tex=%d", st, ras, tex);
    GXSetTevSwapMode(st, ras, tex);
}
extern "C" void framescope_swap_table(uint32_t t, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    FRAMESCOPE_LINE("SwapTable   sel=%d  r<-%d g<-%d b<-%d a<-%d", t, r, g, b, a);
    GXSetTevSwapModeTable(t, r, g, b, a);
}

extern "C" void framescope_load_tex_obj(GXTexObj* obj, uint32_t map) {
    if (jbx_stat_anything_visible())
        jbx_stat_count_texture_bind();
    if (!fs().capturing) {
        GXLoadTexObj(obj, map);
        return;
    }
    const void* data = obj ? GXGetTexObjData(obj) : nullptr;
    const uint32_t w = obj ? GXGetTexObjWidth(obj) : 0, h = obj ? GXGetTexObjHeight(obj) : 0;
    const uint32_t format = obj ? GXGetTexObjFmt(obj) : 0;
    framescope_line("LoadTexObj  TEXMAP=%d  data=%p  %dx%d fmt=%d", map, data, w, h, format);
    if (data && framescope_texdump_enabled() && !dumped_before(data)) {
        uint32_t size = dump_size(w, h, format);
        // Never past the game heap block that holds the texels.
        const uint32_t block = jbx_heap_block_size(data);
        if (block && block < size)
            size = block;
        if (size) {
            char path[256];
            snprintf(path, sizeof path, "build/fs_tex_%p_%ux%u_f%u.bin", data, w, h, format);
            write_bytes(path, data, size);
        }
    }
    GXLoadTexObj(obj, map);
}

extern "C" void framescope_blend_mode(uint32_t type, uint32_t src, uint32_t dst, uint32_t op) {
    FRAMESCOPE_LINE("BlendMode   type=%d src=%d dst=%d", type, src, dst);
    GXSetBlendMode(type, src, dst, op);
}

extern "C" void framescope_init_tlut_obj(GXTlutObj* obj, const void* data, uint32_t format,
                                         uint16_t entries) {
    framescope_state& s = fs();
    framescope_tlut_slot* r = tlut_record(obj);
    if (!r) {
        r = &s.tluts[s.tlut_next];
        s.tlut_next = (s.tlut_next + 1) % 8;
    }
    *r = framescope_tlut_slot{obj, data, static_cast<int32_t>(format), entries};
    FRAMESCOPE_LINE("InitTlutObj obj=%p data=%p fmt=%d entries=%u", static_cast<void*>(obj), data,
                    format, entries);
    GXInitTlutObj(obj, data, format, entries);
}

extern "C" void framescope_load_tlut(GXTlutObj* obj, uint32_t slot) {
    const framescope_tlut_slot* r = tlut_record(obj);
    if (!r) {
        FRAMESCOPE_LINE("LoadTlut    slot=%u obj=%p (init not seen)", slot,
                        static_cast<void*>(obj));
    } else {
        FRAMESCOPE_LINE("LoadTlut    slot=%u data=%p fmt=%d entries=%d", slot, r->data, r->format,
                        r->entries);
        if (fs().capturing && r->data && r->entries >= 1 && dump_switch(&fs().tlutdump)) {
            char path[256];
            snprintf(path, sizeof path, "build/fs_tlut_i%u_%p_n%d_tf%d.bin", slot, r->data,
                     r->entries, r->format);
            write_bytes(path, r->data, size_t{r->entries} * 2);
        }
    }
    GXLoadTlut(obj, slot);
}

extern "C" void framescope_init_tex_obj_ci(GXTexObj* obj, const void* data, uint16_t width,
                                           uint16_t height, uint32_t format, uint32_t wrap_s,
                                           uint32_t wrap_t, uint8_t mipmap, uint32_t tlut_name) {
    FRAMESCOPE_LINE("InitTexObjCI data=%p %ux%u fmt=%d tlutSlot=%u", data, width, height, format,
                    tlut_name);
    GXInitTexObjCI(obj, data, width, height, format, wrap_s, wrap_t, mipmap, tlut_name);
}

extern "C" void framescope_load_tex_mtx(const Mtx34 m, uint32_t id, uint32_t type) {
    // Eight floats widened for a line nobody records cost more than the load itself.
    if (fs().capturing)
        framescope_line("LoadTexMtx  id=%u type=%d [%.3f %.3f %.3f %.3f | %.3f %.3f %.3f %.3f]", id,
                        type, m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2],
                        m[1][3]);
    GXLoadTexMtxImm(m, id, type);
}

extern "C" void framescope_tex_coord_gen(uint32_t coord, uint32_t func, uint32_t src, uint32_t mtx,
                                         uint8_t normalize, uint32_t post_mtx) {
    FRAMESCOPE_LINE("TexCoordGen coord=%d fn=%d src=%d mtx=%u", coord, func, src, mtx);
    GXSetTexCoordGen2(coord, func, src, mtx, normalize, post_mtx);
}

extern "C" void framescope_tex_copy_src(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    framescope_state& s = fs();
    s.src_x = static_cast<int16_t>(x);
    s.src_y = static_cast<int16_t>(y);
    s.src_w = static_cast<int16_t>(width);
    s.src_h = static_cast<int16_t>(height);
    FRAMESCOPE_LINE("TexCopySrc  %d,%d %dx%d", s.src_x, s.src_y, s.src_w, s.src_h);
    GXSetTexCopySrc(x, y, width, height);
}

extern "C" void framescope_tex_copy_dst(uint16_t width, uint16_t height, uint32_t format,
                                        uint8_t mipmap) {
    framescope_state& s = fs();
    s.dst_w = width;
    s.dst_h = height;
    s.dst_format = static_cast<int32_t>(format);
    FRAMESCOPE_LINE("TexCopyDst  %dx%d fmt=%d mip=%d", width, height, format, mipmap);
    GXSetTexCopyDst(width, height, format, mipmap);
}

extern "C" void framescope_copy_tex(void* dest, uint8_t clear) {
    framescope_state& s = fs();
    if (jbx_stat_anything_visible())
        jbx_stat_count_efb_copy();
    bool novel = true;
    for (int32_t i = 0; i < s.copy_dest_count; ++i)
        novel = novel && s.copy_dests[i] != dest;
    if (novel && s.copy_dest_count < kCopyDestsMax)
        s.copy_dests[s.copy_dest_count++] = dest;
    if (novel || s.copy_lines < kCopyLinesMax) {
        ++s.copy_lines;
        printf("[FRAMESCOPE] CopyTex #%d frame=%ld draw=%u dest=%p src=%d,%d %dx%d dst=%dx%d "
               "fmt=%d clear=%d%s\n",
               s.copy_lines, static_cast<long>(s.frame), gx_draw_count(), dest, s.src_x, s.src_y,
               s.src_w, s.src_h, s.dst_w, s.dst_h, s.dst_format, clear,
               novel ? "  <-- NOVEL DEST" : "");
        fflush(stdout);
    }
    FRAMESCOPE_LINE("CopyTex     dest=%p clear=%d", dest, clear);
    GXCopyTex(dest, clear);
}

extern "C" void framescope_zmode(uint8_t compare, uint32_t func, uint8_t update) {
    FRAMESCOPE_LINE("ZMode       en=%d fn=%d upd=%d", compare, func, update);
    GXSetZMode(compare, func, update);
}

extern "C" void framescope_reset_for_test(void) {
    s_fs_init = false;
    s_fs.capturing = false;
    s_fs.line_count = 0;
    s_fs.frame = 0;
    s_fs.last_console_arm = 0;
    s_fs.dumped_count = 0;
    s_fs.copy_dest_count = s_fs.copy_lines = 0;
}

namespace {
// Each presented frame ends a capture from the program's start.
__attribute__((constructor)) void install_present_hook() {
    frame_boundary_set_present_hook(framescope_write);
}
} // namespace
