// The generated vertex stage: position and normal transform, line and point expansion,
// colour channels with GX lighting, and texture-coordinate generation.
#include "graphics/gx_back/shader_gen.h"
#include "graphics/log.h"

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
const LogModule Log("prism::gfx::gx");

enum : u32 { EXPAND_NONE = 0, EXPAND_LINES = 1, EXPAND_LINE_STRIP = 2, EXPAND_POINTS = 3 };

// Robustness is off: dynamic matrix indices are kept inside their arrays.
std::string postex(const ShaderGen& gen, const std::string& index) {
    return fmt::format("ubuf.postex_mtx[min({}, {}u)]", index, gen.postex_count() - 1);
}
std::string nrm(const ShaderGen& gen, const std::string& index) {
    return fmt::format("ubuf.nrm_mtx[min({}, {}u)]", index, gen.nrm_count() - 1);
}

bool needs_nbt(const ShaderGen& gen) {
    for (u32 j = 0; j < 8; ++j) {
        if (!(gen.info.sampled_tex_coords >> j & 1))
            continue;
        const TexGen& tg = gen.config.tex_gens[j];
        if ((tg.type >= 2 && tg.type <= 9) || tg.src == 2 || tg.src == 3)
            return true;
    }
    return false;
}

void require_position(const ShaderGen& gen) {
    if (!attr_present(gen, 9))
        Log.fatal("unmapped vtx attr {}", 9);
}

void viewport_scale(std::string& out) {
    out += "    let viewport_scale = ubuf.render_viewport_size / max(ubuf.logical_viewport_size, "
           "vec2f(1.0, 1.0));\n";
}

void line_position(ShaderGen& gen, u32 mode) {
    std::string& out = gen.slots.vertex_prologue;
    require_position(gen);
    for (const char* end : {"a", "b"}) {
        const std::string index = fmt::format("vidx_{}", end);
        append(out, "    let in_pos_{} = {};\n", end, attr_load(gen, 9, index));
        append(out, "    let in_pnmtxidx_{} = {};\n", end,
               attr_present(gen, 0) ? attr_load(gen, 0, index) : "ubuf.current_pnmtx");
        append(out, "    let mv_pos_{0} = vec4f(in_pos_{0}, 1.0) * {1};\n", end,
               postex(gen, fmt::format("in_pnmtxidx_{}", end)));
        append(out, "    let clip_{0} = vec4f(mv_pos_{0}, 1.0) * ubuf.proj;\n", end);
        append(out, "    let ndc_{0} = clip_{0}.xy / clip_{0}.w;\n", end);
    }
    (void)mode;
    out += "    let in_pos = select(in_pos_a, in_pos_b, use_b);\n"
           "    let in_pnmtxidx = select(in_pnmtxidx_a, in_pnmtxidx_b, use_b);\n"
           "    let mv_pos = select(mv_pos_a, mv_pos_b, use_b);\n";
    viewport_scale(out);
    out += "    let delta_px = (ndc_b - ndc_a) / 2.0 * ubuf.render_viewport_size;\n"
           "    var dir_px = vec2f(1.0, 0.0);\n"
           "    if (dot(delta_px, delta_px) > 1e-10) { dir_px = normalize(delta_px); }\n"
           "    let perp_px = vec2f(-dir_px.y, dir_px.x);\n"
           "    let width = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);\n"
           "    let offset_px = perp_px * (width / 2.0) * select(-1.0, 1.0, (vidx & 1u) == 1u);\n"
           "    let offset_ndc = (offset_px * 2.0) / ubuf.render_viewport_size;\n"
           "    let clip_base = select(clip_a, clip_b, use_b);\n"
           "    out.pos = vec4f(clip_base.xy + offset_ndc * clip_base.w, clip_base.z, "
           "clip_base.w);\n";
}

void point_position(ShaderGen& gen) {
    std::string& out = gen.slots.vertex_prologue;
    require_position(gen);
    append(out, "    let in_pos = {};\n", attr_load(gen, 9, "in_vidx"));
    append(out, "    let in_pnmtxidx = {};\n",
           attr_present(gen, 0) ? attr_load(gen, 0, "in_vidx") : "ubuf.current_pnmtx");
    append(out, "    let mv_pos = vec4f(in_pos, 1.0) * {};\n", postex(gen, "in_pnmtxidx"));
    out += "    let clip = vec4f(mv_pos, 1.0) * ubuf.proj;\n";
    viewport_scale(out);
    out += "    let size = ubuf.line_width * min(viewport_scale.x, viewport_scale.y);\n"
           "    let x_sign = select(-1.0, 1.0, (vidx & 1u) == 1u);\n"
           "    let y_sign = select(-1.0, 1.0, vidx >= 2u);\n"
           "    let offset_px = vec2f(x_sign, y_sign) * size / 2.0;\n"
           "    let offset_ndc = offset_px * 2.0 / ubuf.render_viewport_size;\n"
           "    out.pos = vec4f(clip.xy + offset_ndc * clip.w, clip.z, clip.w);\n";
}

void prologue(ShaderGen& gen) {
    std::string& out = gen.slots.vertex_prologue;
    const u32 mode = expansion_of(gen.info);
    std::string index = "vidx";
    if (mode == EXPAND_LINES || mode == EXPAND_LINE_STRIP) {
        append(out,
               "    let use_b = vidx >= 2u;\n"
               "    let vidx_a = iidx * {}u;\n"
               "    let vidx_b = vidx_a + 1u;\n"
               "    let in_vidx = select(vidx_a, vidx_b, use_b);\n",
               mode == EXPAND_LINES ? 2 : 1);
        index = "in_vidx";
    } else if (mode == EXPAND_POINTS) {
        out += "    let in_vidx = iidx;\n";
        index = "in_vidx";
    } else if (!attr_present(gen, 0)) {
        out += "    let in_pnmtxidx = ubuf.current_pnmtx;\n";
    }
    for (u32 k = 0; k <= 20; ++k) {
        if (!attr_present(gen, k) || (mode != EXPAND_NONE && (k == 0 || k == 9)))
            continue;
        append(out, "    let {} = {};\n", attr_name(gen, k), attr_load(gen, k, index));
    }
    if (needs_nbt(gen)) {
        append(out, "    let in_binrm = {};\n", attr_load_nbt_slice(gen, 1, index));
        append(out, "    let in_tangent = {};\n", attr_load_nbt_slice(gen, 2, index));
    }
    if (mode == EXPAND_NONE) {
        require_position(gen);
        append(out, "    let mv_pos = vec4f(in_pos, 1.0) * {};\n", postex(gen, "in_pnmtxidx"));
        out += "    out.pos = vec4f(mv_pos, 1.0) * ubuf.proj;\n";
    } else if (mode == EXPAND_POINTS) {
        point_position(gen);
    } else {
        line_position(gen, mode);
    }
    append(out, "    let nrm_tmp = vec4f({}, 0.0) * {};\n", attr_name(gen, 10),
           nrm(gen, "in_pnmtxidx"));
    out += "    var mv_nrm = nrm_tmp;\n"
           "    if (dot(nrm_tmp, nrm_tmp) > 1e-10) { mv_nrm = normalize(nrm_tmp); }\n";
}

std::string channel_source(const ShaderGen& gen, u32 src, u32 pair, const char* member) {
    if (src == 0)
        return fmt::format("ubuf.{}", member);
    if (src != 1)
        gen.fallback("channel source",
                     fmt::format("colour channel source {}: the vertex colour is used", src));
    return attr_name(gen, 11 + pair);
}

// One channel (the colour or the alpha of a pair): its lit or unlit value in `result`.
void channel(ShaderGen& gen, u32 pair, bool alpha) {
    std::string& out = gen.slots.vertex_body;
    const ChanCtrl& ctrl = gen.config.chan_ctrl[pair + (alpha ? 2 : 0)];
    const std::string prefix = fmt::format("cc{}{}", pair, alpha ? "a" : "");
    const std::string mat = channel_source(gen, ctrl.mat_src, pair, (prefix + "_mat").c_str());
    const std::string target = fmt::format("out.cc{}{}", pair, alpha ? ".a" : "");
    if (!lighting_on(ctrl)) {
        append(out, "    {} = ({}){};\n", target, mat, alpha ? ".a" : "");
        return;
    }
    const std::string amb = channel_source(gen, ctrl.amb_src, pair, (prefix + "_amb").c_str());
    append(out,
           "    {{\n"
           "        let mat = {};\n"
           "        var lighting = {};\n"
           "        for (var i = 0u; i < 8u; i++) {{\n"
           "            if ((ubuf.lightState{}{} & (1u << i)) == 0u) {{ continue; }}\n"
           "            let light = ubuf.lights[i];\n"
           "            var ldir = light.pos - mv_pos;\n"
           "            let dist2 = dot(ldir, ldir);\n"
           "            let dist = sqrt(dist2);\n"
           // A light at the vertex has no direction rather than a NaN one.
           "            ldir = select(vec3f(0.0), ldir / dist, dist >= 1e-5);\n",
           mat, amb, pair, alpha ? "a" : "");
    u32 attn_fn = ctrl.attn_fn;
    if (attn_fn > 2) {
        gen.fallback("attn fn", fmt::format("attenuation function {}: none is used", attn_fn));
        attn_fn = 2;
    }
    u32 diff_fn = ctrl.diff_fn;
    if (diff_fn > 2) {
        gen.fallback("diff fn", fmt::format("diffuse function {}: none is used", diff_fn));
        diff_fn = 0;
    }
    // Near-zero denominators attenuate to 0 instead of dividing into NaN.
    if (attn_fn == 0) {
        append(out,
               "            var attn = select(0.0, max(0.0, dot(mv_nrm, light.dir)), "
               "dot(mv_nrm, ldir) >= 0.0);\n"
               "            let cos_attn = dot(light.cos_att, vec3f(1.0, attn, attn * attn));\n"
               "            let dist_vec = {};\n"
               "            let dist_attn = max(0.0, dot(dist_vec, vec3f(1.0, attn, attn * "
               "attn)));\n"
               "            attn = select(0.0, max(0.0, cos_attn / dist_attn), abs(dist_attn) >= "
               "1e-6);\n",
               diff_fn != 0 ? "select(vec3f(0.0), normalize(light.dist_att), "
                              "dot(light.dist_att, light.dist_att) > 0.0)"
                            : "light.dist_att");
    } else if (attn_fn == 1) {
        out += "            let cosine = max(0.0, dot(ldir, light.dir));\n"
               "            let cos_attn = dot(light.cos_att, vec3f(1.0, cosine, cosine * "
               "cosine));\n"
               "            let dist_attn = dot(light.dist_att, vec3f(1.0, dist, dist2));\n"
               "            let attn = select(0.0, max(0.0, cos_attn / dist_attn), abs(dist_attn) "
               ">= 1e-6);\n";
    } else {
        out += "            let attn = 1.0;\n";
    }
    static const char* const kDiff[] = {"1.0", "dot(ldir, mv_nrm)", "max(0.0, dot(ldir, mv_nrm))"};
    append(out,
           "            let diff = {};\n"
           "            lighting = lighting + attn * diff * light.color;\n"
           "        }}\n"
           "        {} = (mat * clamp(lighting, vec4f(0.0), vec4f(1.0))){};\n"
           "    }}\n",
           kDiff[diff_fn], target, alpha ? ".a" : "");
}

// The source vector of a non-bump generator, or empty for the default source.
std::string coord_source(const ShaderGen& gen, u32 j, const TexGen& tg) {
    const u32 src = tg.src;
    if (src == 0) {
        require_position(gen);
        return "vec4f(in_pos, 1.0)";
    }
    if (src == 1)
        return fmt::format("vec4f({}, 1.0)", attr_name(gen, 10));
    if (src == 2)
        return "vec4f(in_binrm, 1.0)";
    if (src == 3)
        return "vec4f(in_tangent, 1.0)";
    if (src >= 4 && src <= 11) {
        if (!attr_present(gen, 13 + src - 4))
            Log.fatal("unmapped vtx attr {}", 13 + src - 4);
        return fmt::format("vec4f(in_tex{}_uv, 1.0, 1.0)", src - 4);
    }
    if (src == 19 || src == 20)
        return attr_name(gen, 11 + src - 19);
    if (src == 21) {
        // The key's default generator: nothing set it up.
        gen.fallback("tcg src 21",
                     fmt::format("texture coordinate {} has no generator: it is (0, 0)", j));
        return {};
    }
    Log.fatal("unhandled tcg src {}", src);
}

void tex_coord(ShaderGen& gen, u32 j) {
    std::string& out = gen.slots.vertex_body;
    const TexGen& tg = gen.config.tex_gens[j];
    const bool uvw = tg.type == 0;
    if (tg.type >= 2 && tg.type <= 9) {
        const u32 n = tg.type - 2, s = tg.bump_src;
        std::string source = fmt::format("tc{}_proj.xy", s);
        if (s >= j) {
            gen.fallback("bump src", fmt::format("bump coordinate {} reads coordinate {}, which "
                                                 "is not before it: its source is (0, 0)",
                                                 j, s));
            source = "vec2f(0.0)";
        }
        append(out,
               "    let bump_ldir{0} = normalize(ubuf.lights[{1}].pos - mv_pos);\n"
               "    let bump_tan{0} = vec4f(in_tangent, 0.0) * {2};\n"
               "    let bump_bin{0} = vec4f(in_binrm, 0.0) * {2};\n"
               "    out.tex{0}_uv = {3} + vec2f(dot(bump_ldir{0}, bump_tan{0}), dot(bump_ldir{0}, "
               "bump_bin{0}));\n"
               "    let tc{0}_proj = vec3f(out.tex{0}_uv, 1.0);\n",
               j, n, nrm(gen, "in_pnmtxidx"), source);
        return;
    }
    const std::string source = coord_source(gen, j, tg);
    if (source.empty()) {
        append(out, "    let tc{0}_proj = vec3f(0.0, 0.0, 1.0);\n", j);
    } else {
        append(out, "    let tc{} = {};\n", j, source);
        std::string tmp;
        if (tg.type == 0 || tg.type == 1) {
            if (attr_present(gen, j + 1))
                tmp =
                    fmt::format("tc{} * {}", j, postex(gen, fmt::format("in_texmtxidx{} / 3u", j)));
            else if (tg.mtx == 60 || tg.mtx / 3 >= 20)
                tmp = fmt::format("tc{}.xyz", j);
            else
                tmp = fmt::format("tc{} * ubuf.postex_mtx[{}]", j,
                                  compact_matrices(gen.info)
                                      ? compact_tex_mtx_index(gen.info, tg.mtx / 3)
                                      : tg.mtx / 3);
        } else {
            if (tg.type != 10)
                gen.fallback("tex gen type",
                             fmt::format("texture generator type {}: drawn as SRTG", tg.type));
            tmp = fmt::format("vec3f(tc{0}.x, tc{0}.y, 1.0)", j);
        }
        append(out, "    var tc{}_tmp = {};\n", j, tmp);
        if (tg.type == 1)
            append(out, "    tc{}_tmp.z = 1.0;\n", j);
        if (tg.normalize == 1)
            append(out, "    tc{0}_tmp = normalize(tc{0}_tmp);\n", j);
        const u32 pt = tg.post_mtx >= 64 ? (tg.post_mtx - 64) / 3 : 0xFF;
        if (tg.post_mtx != 125 && pt < 20)
            append(out, "    var tc{0}_proj = vec4f(tc{0}_tmp, 1.0) * ubuf.postmtx[{1}];\n", j,
                   bits_below(gen.info.uses_pt_tex_mtx, pt));
        else
            append(out, "    var tc{0}_proj = tc{0}_tmp;\n", j);
        const u32 mode = expansion_of(gen.info);
        if (mode == EXPAND_LINES || mode == EXPAND_LINE_STRIP)
            append(out,
                   "    if (((ubuf.line_texcoord_mask >> {0}u) & 1u) != 0u && (vidx & 1u) == 1u) "
                   "{{ tc{0}_proj.y += ubuf.line_tex_offset; }}\n",
                   j);
        else if (mode == EXPAND_POINTS)
            append(out,
                   "    if (((ubuf.line_texcoord_mask >> {0}u) & 1u) != 0u) {{\n"
                   "        if ((vidx & 1u) == 1u) {{ tc{0}_proj.x += ubuf.line_tex_offset; }}\n"
                   "        if (vidx >= 2u) {{ tc{0}_proj.y += ubuf.line_tex_offset; }}\n"
                   "    }}\n",
                   j);
    }
    if (uvw)
        append(out, "    out.tex{0}_uvw = tc{0}_proj.xyz;\n", j);
    else
        append(out, "    out.tex{0}_uv = tc{0}_proj.xy;\n", j);
}
} // namespace

void generate_lighting(ShaderGen& gen, u32 pair) {
    channel(gen, pair, false);
    channel(gen, pair, true);
}

void generate_vertex(ShaderGen& gen) {
    const u32 mode = expansion_of(gen.info);
    if (mode != EXPAND_NONE)
        gen.slots.vertex_params = ", @builtin(instance_index) iidx: u32";
    prologue(gen);
    u32 location = 0;
    for (u32 t = 0; t < 2; ++t) {
        if (!(gen.info.sampled_color_channels >> t & 1))
            continue;
        append(gen.slots.vertex_outputs, "    @location({}) cc{}: vec4f,\n", location++, t);
        generate_lighting(gen, t);
    }
    for (u32 j = 0; j < 8; ++j) {
        if (!(gen.info.sampled_tex_coords >> j & 1))
            continue;
        if (gen.config.tex_gens[j].type == 0)
            append(gen.slots.vertex_outputs, "    @location({}) tex{}_uvw: vec3f,\n", location++,
                   j);
        else
            append(gen.slots.vertex_outputs, "    @location({}) tex{}_uv: vec2f,\n", location++, j);
        tex_coord(gen, j);
    }
}

} // namespace prism::gfx::gx
