// The command processor: decodes a GX command stream in order into the draw state,
// running draws and the host-side operations of the extension commands as it meets them.
#include "graphics/gx_front/command_processor.h"

#include "graphics/gx_back/depth_peek.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/command_stream.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/log.h"

#include <cmath>
#include <cstring>
#include <string>

namespace prism::gx {

DrawState draw_state;

TextureBind* texture_bind_at(u32 map) {
    return map < 8 ? &draw_state.texture_binds[map] : nullptr;
}

namespace {
const LogModule Log("prism::gx::fifo");

u32 bits(u32 v, u32 first, u32 width) {
    return (v >> first) & ((1u << width) - 1);
}
s32 s11(u32 v) {
    return static_cast<s32>(v << 21) >> 21;
}
f32 from_bits(u32 b) {
    f32 f;
    std::memcpy(&f, &b, 4);
    return f;
}
void rgba8(u32 word, f32 out[4]) {
    out[0] = static_cast<f32>(word >> 24) / 255.0f;
    out[1] = static_cast<f32>((word >> 16) & 0xFF) / 255.0f;
    out[2] = static_cast<f32>((word >> 8) & 0xFF) / 255.0f;
    out[3] = static_cast<f32>(word & 0xFF) / 255.0f;
}

// A decoded write changed draw state; `inputs` (INPUTS_*) names the pipeline inputs it
// may have changed, 0 for state only the uniforms and bindings read.
void changed(u8 inputs) {
    DrawState& s = draw_state;
    s.dirty = true;
    s.input_changes.bits |= inputs;
}

[[noreturn]] void truncated(u8 opcode, u32 pos) {
    Log.fatal("command_processor: truncated command 0x{:02X} at pos {}", opcode, pos);
}

// ---- BP registers ------------------------------------------------------------------

u32 pixel_format(u32 control, u32 mode1) {
    const u32 f = control & 7;
    if (!(control & 4))
        return f;
    if (f == 5)
        return 7;
    if (f == 4) {
        const u32 sub = bits(mode1, 9, 2);
        if (sub == 3) {
            Log.warn("command_processor: unsupported cmode1 pixel subtype {}", sub);
            return 4;
        }
        return 4 + sub;
    }
    Log.warn("command_processor: unsupported PE pixel format {}", f);
    return 0;
}

void decode_scissor() {
    DrawState& s = draw_state;
    const u32 tl = s.bp_regs[0x20], br = s.bp_regs[0x21];
    const s32 x0 = static_cast<s32>(bits(tl, 12, 11)), y0 = static_cast<s32>(bits(tl, 0, 11));
    const s32 x1 = static_cast<s32>(bits(br, 12, 11)), y1 = static_cast<s32>(bits(br, 0, 11));
    ScissorI r;
    r.x = x0 - 342;
    r.y = y0 - 342;
    r.w = x1 - x0 < 0 ? 0 : x1 - x0 + 1;
    r.h = y1 - y0 < 0 ? 0 : y1 - y0 + 1;
    set_scissor(r);
}

void decode_fog_ab() {
    DrawState& s = draw_state;
    const s32 shift = static_cast<s32>(s.fog_raw[2] & 31);
    s.fog.a = std::ldexp(from_bits((s.fog_raw[0] & 0xFFFFFF) << 12), shift);
    s.fog.b = std::ldexp(static_cast<f32>(s.fog_raw[1] & 0xFFFFFF) / 8388638.0f, shift - 1);
}

void tev_op(u32 v, TevOp& op) {
    const u32 bias = bits(v, 16, 2);
    if (bias != 3) {
        op.op = bits(v, 18, 1);
        op.bias = bias;
        op.scale = bits(v, 20, 2);
    } else {
        op.op = 8 + bits(v, 18, 1) + 2 * bits(v, 20, 2);
        op.bias = 0;
        op.scale = 0;
    }
    op.clamp = static_cast<u8>(bits(v, 19, 1));
    op.out_reg = bits(v, 22, 2);
}

void decode_bp(u32 id, u32 v) {
    DrawState& s = draw_state;
    bool dirty = true;
    u8 inputs = INPUTS_ALL;
    if (id == 0x00) {
        s.num_tex_gens = static_cast<u8>(bits(v, 0, 4));
        s.num_chans = static_cast<u8>(bits(v, 4, 3));
        s.num_tev_stages = static_cast<u8>(bits(v, 10, 4) + 1);
        const u32 cull = bits(v, 14, 2);
        s.cull_mode = cull == 1 ? 2 : cull == 2 ? 1 : cull;
        s.num_ind_stages = static_cast<u8>(bits(v, 16, 3));
    } else if (id >= 0x06 && id <= 0x0E) {
        inputs = 0;
        const u32 k = (id - 6) / 3, j = (id - 6) % 3;
        IndMtx& m = s.ind_mtx[k];
        m.m[j][0] = static_cast<f32>(s11(bits(v, 0, 11))) / 1024.0f;
        m.m[j][1] = static_cast<f32>(s11(bits(v, 11, 11))) / 1024.0f;
        if (j == 0)
            m.scale_raw = static_cast<u8>((m.scale_raw & ~3u) | bits(v, 22, 2));
        else if (j == 1)
            m.scale_raw = static_cast<u8>((m.scale_raw & ~0xCu) | bits(v, 22, 2) << 2);
        else
            m.scale_raw = static_cast<u8>((m.scale_raw & ~0x10u) | bits(v, 22, 1) << 4);
        m.scale_exp = static_cast<s8>(static_cast<s32>(m.scale_raw) - 17);
    } else if (id == 0x0F) {
        dirty = false;
    } else if (id >= 0x10 && id <= 0x1F) {
        inputs = INPUTS_TEV;
        TevStage& t = s.tev_stages[id - 0x10];
        t.ind_stage = bits(v, 0, 2);
        t.ind_format = bits(v, 2, 2);
        t.ind_bias = bits(v, 4, 3);
        t.ind_alpha = bits(v, 7, 2);
        t.ind_mtx = bits(v, 9, 4);
        t.ind_wrap_s = bits(v, 13, 3);
        t.ind_wrap_t = bits(v, 16, 3);
        t.ind_use_orig_lod = static_cast<u8>(bits(v, 19, 1));
        t.ind_add_prev = static_cast<u8>(bits(v, 20, 1));
    } else if (id == 0x20 || id == 0x21) {
        decode_scissor();
        dirty = false;
    } else if (id == 0x22) {
        inputs = 0;
        s.line_width = static_cast<u8>(bits(v, 0, 8));
        s.point_size = static_cast<u8>(bits(v, 8, 8));
        s.line_tex_offset = bits(v, 16, 3);
        s.point_tex_offset = bits(v, 19, 3);
        s.line_half_aspect = static_cast<u8>(bits(v, 22, 1));
    } else if (id == 0x25 || id == 0x26) {
        const u32 first = id == 0x25 ? 0 : 2;
        s.ind_stages[first].scale_s = bits(v, 0, 4);
        s.ind_stages[first].scale_t = bits(v, 4, 4);
        s.ind_stages[first + 1].scale_s = bits(v, 8, 4);
        s.ind_stages[first + 1].scale_t = bits(v, 12, 4);
    } else if (id == 0x27) {
        for (u32 i = 0; i < 4; ++i) {
            s.ind_stages[i].tex_map = bits(v, 6 * i, 3);
            s.ind_stages[i].tex_coord = bits(v, 6 * i + 3, 3);
        }
    } else if (id >= 0x28 && id <= 0x2F) {
        inputs = INPUTS_TEV;
        static constexpr u32 kChannel[8] = {4, 5, 4, 5, 4, 7, 8, 6};
        const u32 j = id - 0x28;
        TevStage& even = s.tev_stages[2 * j];
        even.tex_map = bits(v, 6, 1) ? bits(v, 0, 3) : 0xFF;
        even.tex_coord = bits(v, 3, 3);
        even.channel = kChannel[bits(v, 7, 3)];
        TevStage& odd = s.tev_stages[2 * j + 1];
        odd.tex_map = bits(v, 18, 1) ? bits(v, 12, 3) : 0xFF;
        odd.tex_coord = bits(v, 15, 3);
        odd.channel = kChannel[bits(v, 19, 3)];
    } else if (id >= 0x30 && id <= 0x3F) {
        inputs = 0;
        TexCoordScale& c = s.tex_coord_scale[(id - 0x30) / 2];
        if (id % 2 == 0) {
            c.s_size = static_cast<u16>(bits(v, 0, 16));
            c.s_bias = static_cast<u8>(bits(v, 16, 1));
            c.s_cyl_wrap = static_cast<u8>(bits(v, 17, 1));
            c.line_offset = static_cast<u8>(bits(v, 18, 1));
            c.point_offset = static_cast<u8>(bits(v, 19, 1));
        } else {
            c.t_size = static_cast<u16>(bits(v, 0, 16));
            c.t_bias = static_cast<u8>(bits(v, 16, 1));
            c.t_cyl_wrap = static_cast<u8>(bits(v, 17, 1));
        }
    } else if (id == 0x40) {
        s.depth_compare = bits(v, 0, 1);
        s.depth_func = bits(v, 1, 3);
        s.depth_update = bits(v, 4, 1);
    } else if (id == 0x41) {
        s.color_update = bits(v, 3, 1);
        s.alpha_update = bits(v, 4, 1);
        s.blend_dst = bits(v, 5, 3);
        s.blend_src = bits(v, 8, 3);
        s.logic_op = bits(v, 12, 4);
        s.blend_mode = bits(v, 11, 1) ? 3 : bits(v, 0, 1) ? 1 : bits(v, 1, 1) ? 2 : 0;
    } else if (id == 0x42) {
        s.dst_alpha = bits(v, 8, 1) ? bits(v, 0, 8) : 0xFFFFFFFF;
        s.pixel_format = pixel_format(s.bp_regs[0x43], bits(v, 0, 16));
    } else if (id == 0x43) {
        s.pixel_format = pixel_format(bits(v, 0, 8), s.bp_regs[0x42]);
        s.z_format = bits(v, 3, 3);
        s.z_comp_loc = static_cast<u8>(bits(v, 6, 1));
    } else if (id == 0x4F) {
        inputs = 0;
        s.clear_color[0] = static_cast<f32>(bits(v, 0, 8)) / 255.0f;
        s.clear_color[3] = static_cast<f32>(bits(v, 8, 8)) / 255.0f;
    } else if (id == 0x50) {
        inputs = 0;
        s.clear_color[1] = static_cast<f32>(bits(v, 8, 8)) / 255.0f;
        s.clear_color[2] = static_cast<f32>(bits(v, 0, 8)) / 255.0f;
    } else if (id == 0x51) {
        inputs = 0;
        s.clear_depth = bits(v, 0, 24);
    } else if (id == 0x52) {
        dirty = false;
        if (bits(v, 14, 1))
            Log.warn("STUB: display copy is not implemented");
        else
            request_efb_copy(s.copy_dst_addr, bits(v, 11, 1));
    } else if (id == 0x64) {
        dirty = false;
    } else if (id == 0x65) {
        dirty = false;
        const u32 slot = bits(v, 0, 10);
        if (slot <= 19) {
            s.tluts[slot].load0_raw = s.bp_regs[0x64];
            s.tluts[slot].entries = static_cast<u16>(bits(v, 10, 10) + 1);
        }
    } else if ((id >= 0x80 && id <= 0x9B) || (id >= 0xA0 && id <= 0xBB)) {
        inputs = 0;
        const u32 block = id < 0xA0 ? 0x80 : 0xA0;
        const u32 kind = (id - block) / 4;
        const u32 map = (block == 0x80 ? 0 : 4) + (id - block) % 4;
        TexMap& t = s.tex_maps[map];
        const u32 full = id << 24 | v;
        if (kind == 0) {
            t.mode0 = full;
            s.texture_binds[map].snapshot.mode0 = full;
        } else if (kind == 1) {
            t.mode1 = full;
            s.texture_binds[map].snapshot.mode1 = full;
        } else if (kind == 2) {
            t.image0 = full;
            t.width = 0;
            t.height = 0;
            t.format = 0xFFFFFFFF;
        } else if (kind == 5) {
            t.image3 = full;
        }
    } else if (id >= 0xC0 && id <= 0xDF) {
        inputs = INPUTS_TEV;
        TevStage& t = s.tev_stages[(id - 0xC0) / 2];
        if (id % 2 == 0) {
            t.color_pass = {bits(v, 12, 4), bits(v, 8, 4), bits(v, 4, 4), bits(v, 0, 4)};
            tev_op(v, t.color_op);
        } else {
            t.tev_swap_ras = bits(v, 0, 2);
            t.tev_swap_tex = bits(v, 2, 2);
            t.alpha_pass = {bits(v, 13, 3), bits(v, 10, 3), bits(v, 7, 3), bits(v, 4, 3)};
            tev_op(v, t.alpha_op);
        }
    } else if (id >= 0xE0 && id <= 0xE7) {
        inputs = 0;
        const u32 r = (id - 0xE0) / 2;
        const bool high = id % 2;
        if (bits(v, 23, 1)) {
            f32* c = s.konst_colors[r];
            c[high ? 2 : 0] = static_cast<f32>(bits(v, 0, 8)) / 255.0f;
            c[high ? 1 : 3] = static_cast<f32>(bits(v, 12, 8)) / 255.0f;
        } else {
            f32* c = s.tev_colors[r];
            c[high ? 2 : 0] = static_cast<f32>(s11(bits(v, 0, 11))) / 255.0f;
            c[high ? 1 : 3] = static_cast<f32>(s11(bits(v, 12, 11))) / 255.0f;
        }
    } else if (id >= 0xE8 && id <= 0xED) {
        dirty = false;
    } else if (id == 0xEE) {
        inputs = 0;
        s.fog_raw[0] = id << 24 | v;
        decode_fog_ab();
    } else if (id == 0xEF) {
        inputs = 0;
        s.fog_raw[1] = id << 24 | v;
        decode_fog_ab();
    } else if (id == 0xF0) {
        inputs = 0;
        s.fog_raw[2] = id << 24 | v;
        decode_fog_ab();
    } else if (id == 0xF1) {
        s.fog.type = bits(v, 21, 3);
        s.fog.c = from_bits(v << 12);
    } else if (id == 0xF2) {
        inputs = 0;
        s.fog.color[0] = static_cast<f32>(bits(v, 16, 8)) / 255.0f;
        s.fog.color[1] = static_cast<f32>(bits(v, 8, 8)) / 255.0f;
        s.fog.color[2] = static_cast<f32>(bits(v, 0, 8)) / 255.0f;
        s.fog.color[3] = 1.0f;
    } else if (id == 0xF3) {
        s.alpha_compare = {bits(v, 16, 3), bits(v, 0, 8), bits(v, 22, 2), bits(v, 19, 3),
                           bits(v, 8, 8)};
    } else if (id >= 0xF6 && id <= 0xFD) {
        inputs = INPUTS_TEV;
        const u32 k = id - 0xF6;
        SwapTable& t = s.tev_swap_table[k / 2];
        if (k % 2 == 0) {
            t.r = bits(v, 0, 2);
            t.g = bits(v, 2, 2);
        } else {
            t.b = bits(v, 0, 2);
            t.a = bits(v, 2, 2);
        }
        s.tev_stages[2 * k].k_color_sel = bits(v, 4, 5);
        s.tev_stages[2 * k].k_alpha_sel = bits(v, 9, 5);
        s.tev_stages[2 * k + 1].k_color_sel = bits(v, 14, 5);
        s.tev_stages[2 * k + 1].k_alpha_sel = bits(v, 19, 5);
    } else {
        dirty = false;
    }
    if (dirty)
        changed(inputs);
}

void bp_write(u32 word) {
    DrawState& s = draw_state;
    const u32 id = word >> 24;
    const u32 data = word & 0xFFFFFF;
    if (id == 0xFE) {
        s.bp_regs[0xFE] = data;
        return;
    }
    const u32 mask = s.bp_regs[0xFE] & 0xFFFFFF;
    if (mask != 0xFFFFFF)
        s.bp_regs[0xFE] = 0xFFFFFF;
    const u32 merged = (data & mask) | (s.bp_regs[id] & 0xFFFFFF & ~mask);
    const u32 full = id << 24 | merged;
    if (full == s.bp_regs[id]) {
        bool run = id == 0x52 || id == 0x65;
        if (id == 0x00)
            run = bits(merged, 4, 3) != s.num_chans || bits(merged, 0, 4) != s.num_tex_gens ||
                  bits(merged, 10, 4) + 1 != s.num_tev_stages;
        if (!run)
            return;
    }
    s.bp_regs[id] = full;
    decode_bp(id, merged);
}

// ---- CP registers ------------------------------------------------------------------

bool cp_changed(u32 index, u32 value) {
    DrawState& s = draw_state;
    if ((s.cp_regs_valid >> index & 1) && s.cp_regs[index] == value)
        return false;
    s.cp_regs[index] = value;
    s.cp_regs_valid |= 1u << index;
    return true;
}

void cp_write(u8 reg, u32 v) {
    DrawState& s = draw_state;
    if (reg == 0x30) {
        // Only the position matrix index is read from this register.
        const u32 index = bits(v, 0, 6) / 3;
        if (s.current_pn_mtx == index)
            return;
        s.current_pn_mtx = index;
        changed(0);
    } else if (reg == 0x50) {
        if (!cp_changed(0, v))
            return;
        for (u32 i = 0; i <= 8; ++i)
            s.vtx_desc[i] = bits(v, i, 1);
        s.vtx_desc[9] = bits(v, 9, 2);
        s.vtx_desc[10] = bits(v, 11, 2);
        s.vtx_desc[11] = bits(v, 13, 2);
        s.vtx_desc[12] = bits(v, 15, 2);
        changed(INPUTS_VERTEX);
        s.cached_vertex_format = 8;
    } else if (reg == 0x60) {
        if (!cp_changed(1, v))
            return;
        for (u32 i = 0; i < 8; ++i)
            s.vtx_desc[13 + i] = bits(v, 2 * i, 2);
        changed(INPUTS_VERTEX);
        s.cached_vertex_format = 8;
    } else if (reg >= 0x70 && reg <= 0x97 && (reg & 0xF) <= 7) {
        const u32 f = reg & 7;
        const u32 group = (reg >> 4) - 7; // 0 A, 1 B, 2 C
        if (!cp_changed(2 + 8 * group + f, v))
            return;
        VtxAttrFmt* a = s.vtx_fmts[f];
        auto set = [&](u32 attr, u32 cnt, u32 type, u32 frac) {
            a[attr].cnt = cnt;
            a[attr].type = type;
            a[attr].frac = static_cast<u8>(frac);
        };
        if (group == 0) {
            set(9, bits(v, 0, 1), bits(v, 1, 3), bits(v, 4, 5));
            const u32 nt = bits(v, 10, 3);
            set(10, bits(v, 31, 1) ? 2 : bits(v, 9, 1), nt, nt <= 1 ? 6 : nt <= 3 ? 14 : 0);
            set(11, bits(v, 13, 1), bits(v, 14, 3), 0);
            set(12, bits(v, 17, 1), bits(v, 18, 3), 0);
            set(13, bits(v, 21, 1), bits(v, 22, 3), bits(v, 25, 5));
        } else if (group == 1) {
            set(14, bits(v, 0, 1), bits(v, 1, 3), bits(v, 4, 5));
            set(15, bits(v, 9, 1), bits(v, 10, 3), bits(v, 13, 5));
            set(16, bits(v, 18, 1), bits(v, 19, 3), bits(v, 22, 5));
            a[17].cnt = bits(v, 27, 1);
            a[17].type = bits(v, 28, 3);
        } else {
            a[17].frac = static_cast<u8>(bits(v, 0, 5));
            set(18, bits(v, 5, 1), bits(v, 6, 3), bits(v, 9, 5));
            set(19, bits(v, 14, 1), bits(v, 15, 3), bits(v, 18, 5));
            set(20, bits(v, 23, 1), bits(v, 24, 3), bits(v, 27, 5));
        }
        changed(INPUTS_VERTEX);
        s.cached_vertex_format = 8;
    } else if (reg >= 0xA0 && reg <= 0xAF) {
        Log.error("CP_REG_ARRAYBASE_ID is not supported on Prism. Use GX_PRISM_LOAD_ARRAYBASE "
                  "instead.");
    } else if (reg >= 0xB0 && reg <= 0xBF) {
        VtxArray& array = s.arrays[reg - 0xB0 + 9];
        const u8 stride = static_cast<u8>(v);
        if (array.stride != stride) {
            array.stride = stride;
            changed(INPUTS_VERTEX);
        }
    }
}

// ---- XF memory and registers -------------------------------------------------------

// A word of XF memory into its float; true when the bits changed.
bool put_word(f32& to, u32 word) {
    if (std::memcmp(&to, &word, 4) == 0)
        return false;
    std::memcpy(&to, &word, 4);
    return true;
}

// The same words loaded again (a text's glyphs each load their matrix) leave the state
// clean, so that the draws around them can merge.
void xf_memory(const CommandStream& st, u32 pos, u32 address, u32 count) {
    DrawState& s = draw_state;
    auto word = [&](u32 i) { return st.u32_at(pos + 4 * i); };
    bool any = false;
    auto load = [&](f32* m, u32 first, u32 end) {
        for (u32 i = 0, w = first; i < count && w < end; ++i, ++w)
            any |= put_word(m[w], word(i));
    };
    if (address < 0x78) {
        load(&s.pn_mtx[address / 12].pos[0][0], 0, 12);
    } else if (address < 0xF0) {
        load(&s.tex_mtx[(address - 0x78) / 12][0][0], 0, 12);
    } else if (address >= 0x400 && address < 0x45A) {
        PnMtx& p = s.pn_mtx[(address - 0x400) / 9];
        for (u32 i = 0; i < count && i < 9; ++i)
            any |= put_word(p.nrm[i / 3][i % 3], word(i));
    } else if (address >= 0x500 && address < 0x5F0) {
        load(&s.pt_tex_mtx[(address - 0x500) / 12][0][0], (address - 0x500) % 12, 12);
    } else if (address >= 0x600 && address < 0x680) {
        Light& l = s.lights[(address - 0x600) / 16];
        for (u32 i = 0, w = address % 16; i < count && w < 16; ++i, ++w) {
            if (w == 3) {
                f32 color[4];
                rgba8(word(i), color);
                any |= std::memcmp(color, l.color, sizeof color) != 0;
                std::memcpy(l.color, color, sizeof color);
            } else if (w >= 4 && w <= 6) {
                any |= put_word(l.cos_atten[w - 4], word(i));
            } else if (w >= 7 && w <= 9) {
                any |= put_word(l.dist_atten[w - 7], word(i));
            } else if (w >= 10 && w <= 12) {
                any |= put_word(l.pos[w - 10], word(i));
            } else if (w >= 13) {
                any |= put_word(l.dir[w - 13], word(i));
            }
        }
    }
    if (any)
        changed(0);
}

void xf_register(u32 address, u32 v) {
    DrawState& s = draw_state;
    if (address >= 0x1000 && address < 0x1000 + kXfRegs) {
        const u32 index = address - 0x1000;
        const u64 bit = u64{1} << (index % 64);
        u64& valid = s.xf_regs_valid[index / 64];
        const bool same = (valid & bit) && s.xf_regs[index] == v;
        s.xf_regs[index] = v;
        valid |= bit;
        if (same) {
            // These fields have other writers too.
            const bool again = (address == 0x1018 && s.current_pn_mtx != bits(v, 0, 6) / 3) ||
                               (address == 0x1009 && s.num_chans != (v & 0xFF)) ||
                               (address == 0x103F && s.num_tex_gens != (v & 0xFF));
            if (!again)
                return;
        }
    }
    u8 inputs = INPUTS_ALL;
    if (address == 0x1009) {
        s.num_chans = static_cast<u8>(v);
    } else if (address == 0x100A || address == 0x100B) {
        inputs = 0;
        const u32 n = address - 0x100A;
        rgba8(v, s.chan_state[n].amb_color);
        rgba8(v, s.chan_state[n + 2].amb_color);
    } else if (address == 0x100C || address == 0x100D) {
        inputs = 0;
        const u32 n = address - 0x100C;
        rgba8(v, s.chan_state[n].mat_color);
        rgba8(v, s.chan_state[n + 2].mat_color);
    } else if (address >= 0x100E && address <= 0x1011) {
        const u32 n = address - 0x100E;
        ChanCtrl& c = s.chan_ctrl[n];
        c.mat_src = bits(v, 0, 1);
        c.lighting_enabled = bits(v, 1, 1);
        c.amb_src = bits(v, 6, 1);
        c.diff_fn = bits(v, 7, 2);
        c.attn_fn = bits(v, 10, 1) ? (bits(v, 9, 1) ? 1 : 0) : 2;
        s.chan_state[n].light_mask = bits(v, 2, 4) | bits(v, 11, 4) << 4;
    } else if (address == 0x1018) {
        s.current_pn_mtx = bits(v, 0, 6) / 3;
        for (u32 i = 0; i < 4; ++i)
            s.tex_gens[i].mtx = bits(v, 6 + 6 * i, 6);
    } else if (address == 0x1019) {
        for (u32 i = 0; i < 4; ++i)
            s.tex_gens[4 + i].mtx = bits(v, 6 * i, 6);
    } else if (address == 0x103F) {
        s.num_tex_gens = static_cast<u8>(v);
    } else if (address >= 0x1040 && address <= 0x1047) {
        TexGen& g = s.tex_gens[address - 0x1040];
        const u32 kind = bits(v, 4, 3);
        if (kind == 1)
            g.type = bits(v, 15, 3) + 2;
        else if (kind == 0)
            g.type = bits(v, 1, 1) ? 0 : 1;
        else if (kind == 2 || kind == 3)
            g.type = 10;
        g.bump_src = static_cast<u8>(bits(v, 12, 3));
        static constexpr u8 kSource[13] = {0, 1, 19, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        const u32 row = bits(v, 7, 5);
        if (row <= 12)
            g.src = kSource[row];
        // The colour strip of kind 3 reads colour 1; row 2 names only "a colour".
        if (kind == 3 && g.src == 19)
            g.src = 20;
    } else if (address >= 0x1050 && address <= 0x1057) {
        TexGen& g = s.tex_gens[address - 0x1050];
        g.post_mtx = bits(v, 0, 6) + 64;
        g.normalize = static_cast<u8>(bits(v, 8, 1));
    } else {
        return;
    }
    changed(inputs);
}

void xf_viewport(const CommandStream& st, u32 pos) {
    f32 w[6];
    for (u32 i = 0; i < 6; ++i)
        w[i] = st.f32_at(pos + 4 * i);
    ViewportF v;
    v.w = 2.0f * w[0];
    v.h = -2.0f * w[1];
    v.x = w[3] - v.w / 2.0f - 340.0f;
    v.y = w[4] - v.h / 2.0f - 340.0f;
    v.near_z = (w[5] - w[2]) / 16777215.0f;
    v.far_z = w[5] / 16777215.0f;
    set_viewport(v);
}

// The same projection again leaves the state clean.
void set_projection(const f32 (&proj)[4][4], u32 type) {
    DrawState& s = draw_state;
    if (s.proj_type == type && std::memcmp(s.proj, proj, sizeof proj) == 0)
        return;
    s.proj_type = type;
    std::memcpy(s.proj, proj, sizeof proj);
    changed(0);
}

void xf_projection(const CommandStream& st, u32 pos) {
    f32 w[6];
    for (u32 i = 0; i < 6; ++i)
        w[i] = st.f32_at(pos + 4 * i);
    const u32 type = st.u32_at(pos + 24);
    f32 proj[4][4] = {};
    proj[0][0] = w[0];
    proj[1][1] = w[2];
    proj[2][2] = w[4];
    proj[2][3] = w[5];
    if (type != 1) {
        proj[0][2] = w[1];
        proj[1][2] = w[3];
        proj[3][2] = -1.0f;
    } else {
        proj[0][3] = w[1];
        proj[1][3] = w[3];
        proj[3][3] = 1.0f;
    }
    set_projection(proj, type);
}

void xf_load(const CommandStream& st, u32 pos, u32 address, u32 count) {
    if (address < 0x1000) {
        xf_memory(st, pos, address, count);
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        const u32 a = address + i;
        if (a == 0x101A && count - i >= 6) {
            xf_viewport(st, pos + 4 * i);
            i += 5;
        } else if (a == 0x1020 && count - i >= 7) {
            xf_projection(st, pos + 4 * i);
            i += 6;
        } else if (!((a >= 0x101A && a <= 0x101F) || (a >= 0x1020 && a <= 0x1026))) {
            xf_register(a, st.u32_at(pos + 4 * i));
        }
    }
}

// ---- extension sub-commands --------------------------------------------------------

u32 extension(const CommandStream& st, u32 pos) {
    DrawState& s = draw_state;
    const u32 sub_pos = pos + 1;
    if (st.left(sub_pos) < 2)
        Log.fatal("Prism cmd read overrun");
    const u16 sub = st.u16_at(sub_pos);
    const u32 p = sub_pos + 2;
    auto need = [&](u32 n) {
        if (st.left(p) < n)
            truncated(0x50, pos);
    };
    if (sub == 0x0001 || sub == 0x0002) {
        need(sub == 1 ? 24 : 16);
        if (sub == 1) {
            set_viewport_render({st.f32_at(p), st.f32_at(p + 4), st.f32_at(p + 8),
                                 st.f32_at(p + 12), st.f32_at(p + 16), st.f32_at(p + 20)});
            return p + 24;
        }
        set_scissor_render({static_cast<s32>(st.u32_at(p)), static_cast<s32>(st.u32_at(p + 4)),
                            static_cast<s32>(st.u32_at(p + 8)),
                            static_cast<s32>(st.u32_at(p + 12))});
        return p + 16;
    }
    if (sub == 0x0003) {
        need(64);
        f32 proj[4][4];
        for (u32 i = 0; i < 16; ++i)
            proj[i / 4][i % 4] = st.f32_at(p + 4 * i);
        set_projection(proj, s.proj_type);
        return p + 64;
    }
    if (sub >= 0x0010 && sub <= 0x001F) {
        need(13);
        VtxArray& a = s.arrays[9 + (sub - 0x10)];
        const u64 data = st.u64_at(p);
        const u32 size = st.u32_at(p + 8);
        const bool little = st.data[p + 12] == 1;
        if (a.data != data || a.size != size || a.little_endian != little) {
            a.data = data;
            a.size = size;
            a.little_endian = little;
            a.uploaded = 0;
            changed(INPUTS_VERTEX);
        }
        return p + 13;
    }
    if (sub == 0x0020 || sub == 0x0022) {
        need(2);
        const u32 n = st.u16_at(p);
        need(2 + n);
        const std::string text(reinterpret_cast<const char*>(st.data + p + 2), n);
        if (sub == 0x0020)
            gfx::push_debug_group(text.c_str());
        else
            gfx::insert_debug_marker(text.c_str());
        return p + 2 + n;
    }
    if (sub == 0x0021) {
        gfx::pop_debug_group();
        return p;
    }
    if (sub == 0x0030) {
        need(34);
        const u32 map = st.data[p];
        if (map > 7) {
            Log.error("command_processor: texture map {} at pos {} is out of range", map, pos);
            return p + 34;
        }
        TexMap& t = s.tex_maps[map];
        const TexMap before = t;
        t.data = st.u64_at(p + 1);
        t.width = st.u32_at(p + 9);
        t.height = st.u32_at(p + 13);
        t.format = st.u32_at(p + 17);
        t.tlut_name = st.u32_at(p + 21);
        t.flags = static_cast<u8>((t.flags & 0x7E) | (st.data[p + 25] != 0));
        t.param_hash = st.u32_at(p + 26);
        t.content_hash = st.u32_at(p + 30);
        // The same texture object loaded again binds what is bound.
        if (t.data != before.data || t.width != before.width || t.height != before.height ||
            t.format != before.format || t.tlut_name != before.tlut_name ||
            t.flags != before.flags || t.param_hash != before.param_hash ||
            t.content_hash != before.content_hash)
            changed(0);
        return p + 34;
    }
    if (sub == 0x0031) {
        need(23);
        const u32 slot = st.data[p];
        if (slot > 19) {
            Log.error("command_processor: palette slot {} at pos {} is out of range", slot, pos);
            return p + 23;
        }
        TlutSlot& t = s.tluts[slot];
        const TlutSlot before = t;
        t.data = st.u64_at(p + 1);
        t.format = st.u32_at(p + 9);
        t.entries = st.u16_at(p + 13);
        t.param_hash = st.u32_at(p + 15);
        t.content_hash = st.u32_at(p + 19);
        t.flags &= 0x7F;
        if (t.data != before.data || t.format != before.format || t.entries != before.entries ||
            t.param_hash != before.param_hash || t.content_hash != before.content_hash ||
            t.flags != before.flags)
            changed(0);
        return p + 23;
    }
    if (sub == 0x0032 || sub == 0x0033) {
        need(4);
        (sub == 0x0032 ? invalidate_texture : invalidate_tlut)(st.u32_at(p));
        return p + 4;
    }
    if (sub == 0x0034) {
        need(8);
        invalidate_texture_data(st.u64_at(p));
        return p + 8;
    }
    if (sub == 0x0035) {
        need(16);
        s.copy_src = {st.u32_at(p), st.u32_at(p + 4), st.u32_at(p + 8), st.u32_at(p + 12)};
        return p + 16;
    }
    if (sub == 0x0036) {
        need(13);
        s.copy_dst_width = st.u32_at(p);
        s.copy_dst_height = st.u32_at(p + 4);
        s.copy_dst_format = st.u32_at(p + 8);
        s.copy_dst_set = true;
        return p + 13;
    }
    if (sub == 0x0037) {
        need(8);
        s.copy_dst_addr = st.u64_at(p);
        return p + 8;
    }
    if (sub == 0x0038) {
        gfx::depth_peek::request();
        return p;
    }
    if (sub == 0x0039) {
        need(8);
        gfx::begin_offscreen(st.u32_at(p), st.u32_at(p + 4));
        return p + 8;
    }
    if (sub == 0x003A) {
        gfx::end_offscreen();
        return p;
    }
    if (sub == 0x003B || sub == 0x003D) {
        need(1);
        if (sub == 0x003B)
            s.offscreen_copy_active = st.data[p] != 0;
        else if (st.data[p])
            gfx::clear_efb_replay_copy(s.color_update, s.alpha_update, s.depth_update,
                                       s.clear_color,
                                       1.0f - static_cast<f32>(s.clear_depth) / 16777215.0f);
        return p + 1;
    }
    if (sub == 0x003C) {
        gfx::invalidate_efb_targets();
        return p;
    }
    if (sub == 0x0040)
        return decode_draw_sized(st, p);
    if (sub == 0x0041)
        return decode_draw_indexed(st, p);
    if (sub == 0x1000) {
        need(20);
        for (u32 i = 0; i < 5; ++i)
            s.depth_bias_params[i] = st.f32_at(p + 4 * i);
        changed(INPUTS_ALL);
        return p + 20;
    }
    Log.error("Unknown Prism subcommand: {:04X}", sub);
    return p;
}

[[noreturn]] void unknown_opcode(const CommandStream& st, u32 pos) {
    const u32 first = pos > 16 ? pos - 16 : 0;
    const u32 last = pos + 16 < st.size - 1 ? pos + 16 : st.size - 1;
    std::string text;
    for (u32 i = first; i <= last; ++i)
        text += i == pos ? fmt::format("[{:02x}]", st.data[i]) : fmt::format(" {:02x}", st.data[i]);
    Log.error("  hex dump (pos {}-{}):{}", first, last, text);
    Log.fatal("command_processor: unknown opcode 0x{:02X} at pos {}", st.data[pos], pos);
}
} // namespace

void command_processor(const u8* data, u32 size, bool big_endian) {
    if (!data || size == 0)
        return;
    const CommandStream st{data, size, big_endian};
    u32 pos = 0;
    while (pos < size) {
        const u8 opcode = data[pos];
        const u8 kind = opcode & 0xF8;
        if (kind == 0x00) {
            ++pos;
        } else if (kind == 0x08) {
            if (st.left(pos) < 6)
                truncated(opcode, pos);
            cp_write(data[pos + 1], st.u32_at(pos + 2));
            pos += 6;
        } else if (kind == 0x10) {
            if (st.left(pos) < 5)
                truncated(opcode, pos);
            const u32 header = st.u32_at(pos + 1);
            const u32 count = (header >> 16) + 1;
            if (st.left(pos + 5) < 4 * count)
                truncated(opcode, pos);
            xf_load(st, pos + 5, header & 0xFFFF, count);
            pos += 5 + 4 * count;
        } else if (kind == 0x20 || kind == 0x28 || kind == 0x30 || kind == 0x38) {
            if (st.left(pos) < 5)
                truncated(opcode, pos);
            Log.error("command_processor: indexed XF load 0x{:02X} at pos {} is not supported",
                      opcode, pos);
            pos += 5;
        } else if (kind == 0x40) {
            if (st.left(pos) < 9)
                truncated(opcode, pos);
            Log.warn("Ignoring nested GX_CMD_CALL_DL");
            pos += 9;
        } else if (kind == 0x48) {
            for (VtxArray& a : draw_state.arrays)
                a.uploaded = 0;
            changed(0);
            ++pos;
        } else if (kind == 0x50) {
            pos = extension(st, pos);
        } else if (kind == 0x60) {
            if (st.left(pos) < 5)
                truncated(opcode, pos);
            bp_write(st.u32_at(pos + 1));
            pos += 5;
        } else if (opcode >= 0x80) {
            pos = decode_draw(st, pos, opcode);
        } else {
            unknown_opcode(st, pos);
        }
    }
}

namespace fifo {
void get_vertex_formats(u8 desc[21], u8 count[8][21], u8 type[8][21]) {
    for (u32 a = 0; a < 21; ++a) {
        desc[a] = static_cast<u8>(draw_state.vtx_desc[a]);
        for (u32 f = 0; f < 8; ++f) {
            count[f][a] = static_cast<u8>(draw_state.vtx_fmts[f][a].cnt);
            type[f][a] = static_cast<u8>(draw_state.vtx_fmts[f][a].type);
        }
    }
}
} // namespace fifo

} // namespace prism::gx
