// The one record of decoded GX state: the command processor writes it register by
// register, and every draw reads it. Fields in the order and widths tools read them.
#pragma once

#include "graphics/gx_back/texture_ref.h"
#include "graphics/gx_front/gx_types.h"

#include <unordered_map>

namespace prism::gx {

struct PnMtx {
    f32 pos[3][4];
    f32 nrm[3][4];
};

struct FogState {
    u32 type = 0;
    f32 a = 0.0f;
    f32 b = 0.5f;
    f32 c = 0.0f;
    f32 color[4] = {};
};

struct AlphaCompare {
    u32 comp0 = 7, ref0 = 0, op = 0, comp1 = 7, ref1 = 0;
};

struct ChanCtrl {
    u32 mat_src = 0;
    u32 amb_src = 0;
    u32 diff_fn = 0;
    u32 attn_fn = 2;
    bool lighting_enabled = false;
};
static_assert(sizeof(ChanCtrl) == 20);

struct ChanState {
    f32 mat_color[4] = {};
    f32 amb_color[4] = {};
    u64 light_mask = 0;
};

struct Light {
    f32 pos[4] = {};
    f32 dir[4] = {};
    f32 color[4] = {};
    f32 cos_atten[4] = {};
    f32 dist_atten[4] = {};
};

struct TevPass {
    u32 a, b, c, d;
};

struct TevOp {
    u32 op = 0;
    u32 bias = 0;
    u32 scale = 0;
    u32 out_reg = 0;
    u8 clamp = 1;
};

struct TevStage {
    TevPass color_pass = {15, 15, 15, 15};
    TevPass alpha_pass = {7, 7, 7, 7};
    TevOp color_op;
    TevOp alpha_op;
    u32 k_color_sel = 0;
    u32 k_alpha_sel = 0;
    u32 tex_coord = 0xFF;
    u32 tex_map = 0xFF;
    u32 channel = 0xFF;
    u32 tev_swap_ras = 0;
    u32 tev_swap_tex = 0;
    u32 ind_stage = 0;
    u32 ind_format = 0;
    u32 ind_bias = 0;
    u32 ind_alpha = 0;
    u32 ind_mtx = 0;
    u32 ind_wrap_s = 0;
    u32 ind_wrap_t = 0;
    u8 ind_use_orig_lod = 0;
    u8 ind_add_prev = 0;
};
static_assert(sizeof(TevStage) == 132);

// The texture-object layout of the front end.
struct TexMap {
    u32 mode0 = 0;
    u32 mode1 = 0;
    u32 image0 = 0xFFFFFFFF;
    u32 image3 = 0;
    u64 user_data = 0;
    u64 data = 0;
    u32 width = 0;
    u32 height = 0;
    u32 format = 0xFFFFFFFF;
    u32 tlut_name = 0;
    u32 param_hash = 0;
    u32 content_hash = 0;
    u8 flags = 0; // bit 0 mipmapped, bit 7 invalidated
};

struct TlutSlot {
    u32 tlut0 = 0;
    u32 load0_raw = 0;
    u16 entries = 0;
    u64 data = 0;
    u32 format = 0;
    u32 param_hash = 0;
    u32 content_hash = 0;
    u8 flags = 0;
};

// What the texture binding last resolved for a map: the slot as it was bound (its
// format replaced by the bound texture's), the slot's resolved values and, for
// colour-indexed maps, the palette's.
struct TextureBind {
    gfx::TextureHandle texture;
    TexMap snapshot;
    u64 data = 0;
    u32 width = 0, height = 0, format = 0, mip_count = 0;
    u32 content_hash = 0;
    u64 tlut_data = 0;
    u32 tlut_param_hash = 0, tlut_content_hash = 0, tlut_format = 0;
    u16 tlut_entries = 0;
};

struct ViewportF {
    f32 x = 0, y = 0, w = 640, h = 480, near_z = 0, far_z = 1;
};

struct ScissorI {
    s32 x = 0, y = 0, w = 640, h = 480;
};

struct TexGen {
    u32 type = 1;
    u32 src = 21;
    u32 mtx = 60;
    u32 post_mtx = 125;
    u8 normalize = 0;
    u8 bump_src = 0;
};
static_assert(sizeof(TexGen) == 20);

struct TexCoordScale {
    u16 s_size = 0, t_size = 0;
    u8 s_bias = 0, t_bias = 0, s_cyl_wrap = 0, t_cyl_wrap = 0, line_offset = 0, point_offset = 0;
};

struct VtxAttrFmt {
    u32 cnt = 0;
    u32 type = 0;
    u8 frac = 0;
    u8 pad[3] = {};
};

struct SwapTable {
    u32 r, g, b, a;
};

struct IndStage {
    u32 tex_coord = 0, tex_map = 0, scale_s = 0, scale_t = 0;
};

struct IndMtx {
    f32 m[3][2] = {};
    s8 scale_exp = 0;
    u8 scale_raw = 0;
};

// Which pipeline inputs the decoded writes may have changed since the last draw compared
// them. A copy of the whole state (a test putting a saved state back) counts as all.
enum : u8 {
    INPUTS_VERTEX = 1, // descriptors, formats and the arrays' strides and byte order
    INPUTS_TEV = 2,    // the stages and swap tables
    INPUTS_ALL = 0xFF,
};
struct InputChanges {
    u8 bits = INPUTS_ALL;
    InputChanges() = default;
    InputChanges(const InputChanges&) {}
    InputChanges& operator=(const InputChanges&) {
        bits = INPUTS_ALL;
        return *this;
    }
};

struct VtxArray {
    u64 data = 0;
    u32 size = 0;
    u8 stride = 0;
    bool little_endian = true;
    u64 uploaded = 0; // the frame's storage range, 0 = not yet
};

struct CopySrc {
    u32 left = 0, top = 0, width = 0, height = 0;
};

struct CopyTextureKey {
    u64 address;
    u32 width, height, format, mip_count;
    bool operator==(const CopyTextureKey&) const = default;
};
struct CopyTextureKeyHash {
    size_t operator()(const CopyTextureKey& k) const {
        u64 h = k.address * 0x9E3779B97F4A7C15ull;
        h ^= (u64{k.width} << 32 | k.height) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
        h ^= (u64{k.format} << 32 | k.mip_count) + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};
struct CopyTexture {
    gfx::TextureHandle texture;
    u32 generation = 0;
};

// The XF registers whose last written value is kept: 0x1000 to the last post matrix's.
constexpr u32 kXfRegs = 0x58;

struct DrawState {
    PnMtx pn_mtx[10] = {};
    u32 current_pn_mtx = 0;
    f32 proj[4][4] = {};
    u32 proj_type = 0;
    FogState fog;
    u32 fog_raw[3] = {};
    u32 cull_mode = 2;
    u8 line_width = 0;
    u8 point_size = 0;
    u32 line_tex_offset = 0;
    u32 point_tex_offset = 0;
    u8 line_half_aspect = 0;
    u32 blend_mode = 0;
    u32 blend_src = 4;
    u32 blend_dst = 5;
    u32 logic_op = 0;
    u32 depth_func = 3;
    f32 clear_color[4] = {0, 0, 0, 1};
    u32 clear_depth = 0xFFFFFF;
    u32 pixel_format = 0;
    u32 z_format = 0;
    u8 z_comp_loc = 0;
    u32 dst_alpha = 0;
    AlphaCompare alpha_compare;
    f32 tev_colors[4][4] = {};
    f32 konst_colors[4][4] = {};
    ChanCtrl chan_ctrl[4];
    ChanState chan_state[4];
    Light lights[8];
    TevStage tev_stages[16];
    TextureBind texture_binds[8];
    TexMap tex_maps[8];
    TlutSlot tluts[20];
    u32 aspect_mode = 0;
    ViewportF viewport;
    ViewportF render_viewport;
    ScissorI scissor;
    ScissorI render_scissor;
    f32 tex_mtx[10][3][4] = {};
    f32 pt_tex_mtx[20][3][4] = {};
    TexGen tex_gens[8];
    TexCoordScale tex_coord_scale[8];
    u16 cached_vertex_size = 0;
    u32 cached_vertex_format = 8;
    u32 vtx_desc[26] = {};
    VtxAttrFmt vtx_fmts[8][26] = {};
    SwapTable tev_swap_table[4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    IndStage ind_stages[4];
    IndMtx ind_mtx[3];
    VtxArray arrays[26];
    CopySrc copy_src;
    u32 copy_dst_format = 0;
    u32 copy_dst_width = 0;
    u32 copy_dst_height = 0;
    bool copy_dst_set = false;
    bool offscreen_copy_active = false;
    u64 copy_dst_addr = 0;
    std::unordered_map<u64, CopyTexture> copies_by_address;
    std::unordered_map<CopyTextureKey, CopyTexture, CopyTextureKeyHash> copy_textures;
    bool depth_compare = true;
    bool depth_update = true;
    bool color_update = true;
    bool alpha_update = true;
    u8 num_chans = 0;
    u8 num_ind_stages = 0;
    u8 num_tev_stages = 0;
    u8 num_tex_gens = 0;
    bool dirty = true;
    InputChanges input_changes;
    u32 bp_regs[256] = {};
    u32 xf_regs[kXfRegs] = {}; // from 0x1000

    f32 depth_bias_params[5] = {};
    u32 cp_regs[26] = {};
    u32 cp_regs_valid = 0;
    u64 xf_regs_valid[2] = {};

    DrawState() { bp_regs[0xFE] = 0xFFFFFF; }
};

extern DrawState draw_state;

TextureBind* texture_bind_at(u32 map);

} // namespace prism::gx
