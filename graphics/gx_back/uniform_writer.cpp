// The draw's uniform block, filled from the draw state in the layout the shader declares.
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/uniform_layout.h"
#include "graphics/log.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
const LogModule Log("prism::gfx::gx");

f32 tex_offset(u32 code) {
    static constexpr f32 kOffsets[6] = {0.0f, 1.0f / 16, 1.0f / 8, 1.0f / 4, 1.0f / 2, 1.0f};
    if (code >= 6)
        Log.fatal("invalid tex offset {}", code);
    return kOffsets[code];
}

struct Writer {
    u8* base;
    void put(const UniformMember& m, const void* data, size_t size) const {
        std::memcpy(base + m.offset, data, size);
    }
    template <typename T> void value(const UniformMember& m, T v) const { put(m, &v, sizeof v); }
    template <typename T> void pair(const UniformMember& m, T x, T y) const {
        const T v[2] = {x, y};
        put(m, v, sizeof v);
    }
};

// The LOD bias of a bound map: the register's, and with arbitrary mips the levels the
// render scale moves it by.
f32 lod_bias(const TextureBind* bind) {
    const DrawState& s = draw_state;
    const TexMap snapshot = bind ? bind->snapshot : TexMap{};
    const f32 bias = static_cast<f32>(static_cast<s8>(snapshot.mode0 >> 9 & 0xFF)) / 32.0f;
    f32 r = 0.0f;
    if (bind && bind->texture && bind->texture->hasArbitraryMips) {
        const u32 w = snapshot.width ? snapshot.width : (snapshot.image0 & 0x3FF) + 1;
        // A flipped viewport has a negative size: the scale is of magnitudes.
        const f32 sx = std::fabs(s.render_viewport.w) / std::fmax(1.0f, std::fabs(s.viewport.w));
        const f32 sy = std::fabs(s.render_viewport.h) / std::fmax(1.0f, std::fabs(s.viewport.h));
        const f32 gpu_w = static_cast<f32>(bind->texture->width);
        r = std::log2(std::fmin(sx, sy) /
                      std::fmax(0.001f, gpu_w / std::fmax(1.0f, static_cast<f32>(w))));
    }
    return r + bias;
}

// (width, height, LOD bias, 0) of a sampled map.
void size_bias(u32 map, f32 out[4]) {
    const TextureBind* bind = texture_bind_at(map);
    const TexMap snapshot = bind ? bind->snapshot : TexMap{};
    const u32 w = snapshot.width ? snapshot.width : (snapshot.image0 & 0x3FF) + 1;
    const u32 h = snapshot.height ? snapshot.height : (snapshot.image0 >> 10 & 0x3FF) + 1;
    out[0] = static_cast<f32>(w);
    out[1] = static_cast<f32>(h);
    out[2] = lod_bias(bind);
    out[3] = 0.0f;
}
} // namespace

bool samples_unbiased(const ShaderInfo& info) {
    if (!info.sampled_textures)
        return false;
    for (u64 bits = info.sampled_textures; bits; bits &= bits - 1)
        if (lod_bias(texture_bind_at(static_cast<u32>(std::countr_zero(bits)))) != 0.0f)
            return false;
    return true;
}

Range build_uniform(const ShaderInfo& info, uint32_t vtx_start, const Range arrays[12]) {
    DrawState& s = draw_state;
    // Merging depends on this: a written block makes the state clean again.
    s.dirty = false;
    UniformWriter uw = begin_uniform(info.uniform_size);
    if (!uw.data)
        return {};
    // Consecutive draws mostly share one layout: it is worked out again only for
    // another shader or other channel controls.
    static struct {
        bool valid = false;
        ShaderInfo info;
        ChanCtrl chan_ctrl[4];
        UniformLayout layout;
    } last;
    if (!last.valid || std::memcmp(&last.info, &info, sizeof info) != 0 ||
        std::memcmp(last.chan_ctrl, s.chan_ctrl, sizeof last.chan_ctrl) != 0) {
        last.layout = uniform_layout(info, s.chan_ctrl);
        std::memcpy(&last.info, &info, sizeof info);
        std::memcpy(last.chan_ctrl, s.chan_ctrl, sizeof last.chan_ctrl);
        last.valid = true;
    }
    const UniformLayout& layout = last.layout;
    if (layout.size > uw.reserved)
        Log.fatal("build_uniform: layout of {} bytes exceeds the {} reserved", layout.size,
                  uw.reserved);
    const Writer w{uw.data};
    const bool compact = compact_matrices(info);
    const u32 current = s.current_pn_mtx < 9 ? s.current_pn_mtx : 9;
    const u32 expansion = expansion_of(info);
    for (u32 n = 0; n < layout.count; ++n) {
        const UniformMember& m = layout.members[n];
        switch (m.field) {
        case UniformField::VtxStart:
            w.value(m, vtx_start);
            break;
        case UniformField::CurrentPnMtx:
            w.value(m, compact ? 0u : current);
            break;
        case UniformField::RenderViewportSize:
            w.pair(m, s.render_viewport.w, s.render_viewport.h);
            break;
        case UniformField::LogicalViewportSize:
            w.pair(m, s.viewport.w, s.viewport.h);
            break;
        case UniformField::Pad:
            w.pair(m, 0u, 0u);
            break;
        case UniformField::ArrayStart:
            for (u32 i = 0; i < 12; ++i) {
                const u32 start = arrays[i].offset();
                std::memcpy(w.base + m.offset + 4 * i, &start, 4);
            }
            break;
        case UniformField::LineWidth:
            w.value(m, static_cast<f32>(expansion == 3 ? s.point_size : s.line_width) / 6.0f);
            break;
        case UniformField::LineAspectY:
            w.value(m, expansion != 3 && s.line_half_aspect ? 0.5f : 1.0f);
            break;
        case UniformField::LineTexOffset:
            w.value(m, tex_offset(expansion == 3 ? s.point_tex_offset : s.line_tex_offset));
            break;
        case UniformField::LineTexcoordMask: {
            u32 mask = 0;
            for (u32 i = 0; i < 8; ++i) {
                const TexCoordScale& t = s.tex_coord_scale[i];
                if (expansion == 3 ? t.point_offset : t.line_offset)
                    mask |= 1u << i;
            }
            w.value(m, mask);
            break;
        }
        case UniformField::Proj: {
            u8* out = w.base + m.offset;
            std::memcpy(out, s.proj, sizeof s.proj);
            f32 row[4];
            for (u32 c = 0; c < 4; ++c)
                row[c] = -s.proj[2][c];
            std::memcpy(out + sizeof s.proj[0] * 2, row, sizeof row);
            break;
        }
        case UniformField::PostexMtx:
            if (!compact) {
                for (u32 i = 0; i < 10; ++i)
                    std::memcpy(w.base + m.offset + 48 * i, s.pn_mtx[i].pos, 48);
                std::memcpy(w.base + m.offset + 480, s.tex_mtx, 480);
            } else {
                u8* out = w.base + m.offset;
                std::memcpy(out, s.pn_mtx[current].pos, 48);
                out += 48;
                for (u64 bits = info.uses_tex_mtx; bits; bits &= bits - 1) {
                    const u32 i = static_cast<u32>(std::countr_zero(bits));
                    std::memcpy(out, i < 10 ? &s.pn_mtx[i].pos[0][0] : &s.tex_mtx[i - 10][0][0],
                                48);
                    out += 48;
                }
            }
            break;
        case UniformField::NrmMtx:
            if (!compact)
                for (u32 i = 0; i < 10; ++i)
                    std::memcpy(w.base + m.offset + 48 * i, s.pn_mtx[i].nrm, 48);
            else
                std::memcpy(w.base + m.offset, s.pn_mtx[current].nrm, 48);
            break;
        case UniformField::TevPrev:
        case UniformField::TevReg0:
        case UniformField::TevReg1:
        case UniformField::TevReg2:
            w.put(m,
                  s.tev_colors[static_cast<u32>(m.field) - static_cast<u32>(UniformField::TevPrev)],
                  16);
            break;
        case UniformField::Lights:
            static_assert(sizeof s.lights == 640);
            w.put(m, s.lights, 640);
            break;
        case UniformField::LightState0:
        case UniformField::LightState1:
        case UniformField::LightState0a:
        case UniformField::LightState1a:
            w.value(m, static_cast<u32>(s.chan_state[static_cast<u32>(m.field) -
                                                     static_cast<u32>(UniformField::LightState0)]
                                            .light_mask));
            break;
        case UniformField::Cc0Amb:
        case UniformField::Cc0Mat:
        case UniformField::Cc0aAmb:
        case UniformField::Cc0aMat:
        case UniformField::Cc1Amb:
        case UniformField::Cc1Mat:
        case UniformField::Cc1aAmb:
        case UniformField::Cc1aMat: {
            const u32 k = static_cast<u32>(m.field) - static_cast<u32>(UniformField::Cc0Amb);
            const u32 pair = k / 4, which = k % 4;
            const ChanState& c = s.chan_state[pair + (which >= 2 ? 2 : 0)];
            w.put(m, which % 2 == 0 ? c.amb_color : c.mat_color, 16);
            break;
        }
        case UniformField::KColor0:
        case UniformField::KColor1:
        case UniformField::KColor2:
        case UniformField::KColor3:
            w.put(
                m,
                s.konst_colors[static_cast<u32>(m.field) - static_cast<u32>(UniformField::KColor0)],
                16);
            break;
        case UniformField::PostMtx: {
            u8* out = w.base + m.offset;
            for (u64 bits = info.uses_pt_tex_mtx; bits; bits &= bits - 1) {
                std::memcpy(out, s.pt_tex_mtx[std::countr_zero(bits)], 48);
                out += 48;
            }
            break;
        }
        case UniformField::Fog: {
            const f32 fog[8] = {s.fog.color[0], s.fog.color[1], s.fog.color[2], s.fog.color[3],
                                s.fog.a,        s.fog.b,        s.fog.c,        FLT_MAX};
            w.put(m, fog, sizeof fog);
            break;
        }
        case UniformField::TexcoordScale:
            for (u32 i = 0; i < 8; ++i) {
                const f32 scale[4] = {static_cast<f32>(u32{s.tex_coord_scale[i].s_size} + 1),
                                      static_cast<f32>(u32{s.tex_coord_scale[i].t_size} + 1),
                                      0.0f, 0.0f};
                std::memcpy(w.base + m.offset + sizeof scale * i, scale, sizeof scale);
            }
            break;
        case UniformField::IndMtx: {
            f32 mtx[3][8];
            for (u32 k = 0; k < 3; ++k) {
                const IndMtx& im = s.ind_mtx[k];
                const f32 values[8] = {im.m[0][0],
                                       im.m[0][1],
                                       im.m[1][0],
                                       im.m[1][1],
                                       im.m[2][0],
                                       im.m[2][1],
                                       std::ldexp(1.0f, im.scale_exp),
                                       0.0f};
                std::memcpy(mtx[k], values, sizeof values);
            }
            w.put(m, mtx, sizeof mtx);
            break;
        }
        default: {
            f32 entry[4];
            size_bias(static_cast<u32>(m.field) - static_cast<u32>(UniformField::TexSizeBias0),
                      entry);
            w.put(m, entry, sizeof entry);
            break;
        }
        }
    }
    // The alignment tail is part of the reservation: keep it defined.
    std::memset(uw.data + layout.size, 0, uw.reserved - layout.size);
    uw.cursor = layout.size;
    return Range(uw.offset, layout.size);
}

} // namespace prism::gfx::gx
