// The generated fragment stage: TEV registers, texture samples and indirect coordinates,
// the TEV stages, fog, the final wrap and the alpha test.
#include "graphics/gx_back/shader_gen.h"
#include "graphics/log.h"

namespace prism::gfx::gx {
using namespace prism::gx;

namespace {
const LogModule Log("prism::gfx::gx");

const char* const kRegs[4] = {"prev", "tevreg0", "tevreg1", "tevreg2"};

const char* reg_name(const ShaderGen& gen, u32 reg) {
    if (reg < 4)
        return kRegs[reg];
    gen.fallback("out reg", fmt::format("TEV output register {}: PREV is written", reg));
    return "prev";
}

char component(const ShaderGen& gen, u32 code) {
    if (code > 3)
        gen.fallback("swap", fmt::format("swap table component {}: read as {}", code, code & 3));
    return "rgba"[code & 3];
}

const SwapTable& swap(const ShaderGen& gen, u32 entry) {
    if (entry > 3)
        gen.fallback("swap entry",
                     fmt::format("swap table entry {}: entry {} is used", entry, entry & 3));
    return gen.config.tev_swap_table[entry & 3];
}

bool reads_texture(const TevStage& st) {
    for (u32 arg : {st.color_pass.a, st.color_pass.b, st.color_pass.c, st.color_pass.d})
        if (arg == 8 || arg == 9)
            return true;
    for (u32 arg : {st.alpha_pass.a, st.alpha_pass.b, st.alpha_pass.c, st.alpha_pass.d})
        if (arg == 4)
            return true;
    return false;
}

bool is_indirect(const TevStage& st) {
    return st.ind_mtx != 0 || st.ind_wrap_s != 0 || st.ind_wrap_t != 0 || st.ind_add_prev;
}

// Both forms take implicit derivatives, so either stands where the other did.
std::string sample(const ShaderGen& gen, const std::string& map, const std::string& coord) {
    if (gen.config.flags & CONFIG_UNBIASED)
        return fmt::format("textureSample(tex{0}, tex{0}_samp, {1})", map, coord);
    return fmt::format("textureSampleBias(tex{0}, tex{0}_samp, {1}, ubuf.tex{0}_size_bias.z)", map,
                       coord);
}

// The bump alpha of a stage whose channel is GX_ALPHA_BUMP(N).
std::string bump_alpha(const ShaderGen& gen, u32 s) {
    const TevStage& st = tev_stage(gen.config, s);
    if (st.ind_stage >= gen.ind_count || st.ind_alpha == 0)
        return "0.0";
    if (st.ind_alpha > 3)
        Log.fatal("invalid indTexAlphaSel {} for stage {}", st.ind_alpha, s);
    static constexpr u32 kMask[4] = {0xF8, 0xE0, 0xF0, 0xF8};
    if (st.ind_format > 3)
        Log.fatal("invalid indirect format {} for stage {}", st.ind_format, s);
    return fmt::format("(f32(u32(t_IndTexCoord{}.{}) & {}u) / 255.0)", st.ind_stage,
                       "xyz"[st.ind_alpha - 1], kMask[st.ind_format]);
}

// The rasterised input of a stage: `rgb` picks the three colour components, else alpha.
std::string raster(const ShaderGen& gen, u32 s, bool rgb, bool vec) {
    const TevStage& st = tev_stage(gen.config, s);
    const u32 ch = st.channel;
    std::string scalar;
    if (ch == 255 || ch == 6)
        scalar = "0.0";
    else if (ch == 7)
        scalar = bump_alpha(gen, s);
    else if (ch == 8)
        scalar = bump_alpha(gen, s) + " * (255.0 / 248.0)";
    else if (ch > 8)
        Log.fatal("unimplemented color channel {}", GXChannelName{ch});
    if (!scalar.empty())
        return vec ? fmt::format("vec3f({})", scalar) : scalar;
    const SwapTable& t = swap(gen, st.tev_swap_ras);
    const u32 pair = color_channel_index(ch);
    if (rgb)
        return fmt::format("rast{}.{}{}{}", pair, component(gen, t.r), component(gen, t.g),
                           component(gen, t.b));
    const std::string a = fmt::format("rast{}.{}", pair, component(gen, t.a));
    return vec ? fmt::format("vec3f({})", a) : a;
}

std::string texel(const ShaderGen& gen, u32 s, bool rgb, bool vec) {
    const TevStage& st = tev_stage(gen.config, s);
    const SwapTable& t = swap(gen, st.tev_swap_tex);
    if (rgb)
        return fmt::format("sampled{}.{}{}{}", s, component(gen, t.r), component(gen, t.g),
                           component(gen, t.b));
    const std::string a = fmt::format("sampled{}.{}", s, component(gen, t.a));
    return vec ? fmt::format("vec3f({})", a) : a;
}

std::string konst_fraction(u32 sel) {
    return sel == 0 ? "1.0" : fmt::format("({}.0 / 8.0)", 8 - sel);
}
} // namespace

u32 color_channel_index(u32 channel) {
    if (channel > 5)
        Log.fatal("unimplemented color channel {}", GXChannelName{channel});
    return channel & 1;
}

std::string tev_color_arg(const ShaderGen& gen, u32 s, u32 arg) {
    const TevStage& st = tev_stage(gen.config, s);
    switch (arg) {
    case 0:
        return "prev.rgb";
    case 1:
        return "vec3f(prev.a)";
    case 2:
    case 4:
    case 6:
        return fmt::format("{}.rgb", kRegs[arg / 2]);
    case 3:
    case 5:
    case 7:
        return fmt::format("vec3f({}.a)", kRegs[arg / 2]);
    case 8:
        return texel(gen, s, true, true);
    case 9:
        return texel(gen, s, false, true);
    case 10:
        return raster(gen, s, true, true);
    case 11:
        return raster(gen, s, false, true);
    case 12:
        return "vec3f(1.0)";
    case 13:
        return "vec3f(0.5)";
    case 14: {
        const u32 sel = st.k_color_sel;
        if (sel <= 7)
            return fmt::format("vec3f({})", konst_fraction(sel));
        if (sel >= 12 && sel <= 15)
            return fmt::format("ubuf.kcolor{}.rgb", sel - 12);
        if (sel >= 16 && sel <= 31)
            return fmt::format("vec3f(ubuf.kcolor{}.{})", sel % 4, "rgba"[(sel - 16) / 4]);
        Log.fatal("invalid kcSel {}", sel);
    }
    case 15:
        return "vec3f(0.0)";
    default:
        Log.fatal("invalid color arg {}", arg);
    }
}

std::string tev_alpha_arg(const ShaderGen& gen, u32 s, u32 arg) {
    const TevStage& st = tev_stage(gen.config, s);
    switch (arg) {
    case 0:
        return "prev.a";
    case 1:
    case 2:
    case 3:
        return fmt::format("tevreg{}.a", arg - 1);
    case 4:
        return texel(gen, s, false, false);
    case 5:
        return raster(gen, s, false, false);
    case 6: {
        const u32 sel = st.k_alpha_sel;
        if (sel <= 7)
            return konst_fraction(sel);
        if (sel >= 16 && sel <= 31)
            return fmt::format("ubuf.kcolor{}.{}", sel % 4, "rgba"[(sel - 16) / 4]);
        Log.fatal("invalid kaSel {}", sel);
    }
    case 7:
        return "0.0";
    default:
        Log.fatal("invalid alpha arg {}", arg);
    }
}

// The operation on the wrapped inputs `ca, cb, cc` and `cd` (colour) or `aa, ab, ac, ad`.
std::string tev_op_expr(const ShaderGen& gen, const TevOp& op, bool alpha) {
    (void)gen;
    const char* a = alpha ? "aa" : "ca";
    const char* b = alpha ? "ab" : "cb";
    const char* c = alpha ? "ac" : "cc";
    const char* d = alpha ? "ad" : "cd";
    const char* zero = alpha ? "0.0" : "vec3f(0.0)";
    if (op.op <= 1) {
        static const char* const kBias[] = {"", " + 0.5", " - 0.5"};
        static const char* const kScale[] = {"", " * 2.0", " * 4.0", " / 2.0"};
        if (op.bias > 2)
            Log.fatal("invalid tev bias {}", op.bias);
        if (op.scale > 3)
            Log.fatal("invalid tev scale {}", op.scale);
        return fmt::format("((({}({} * (1.0 - {}) + {} * {}) + {}){}){})", op.op ? "-" : "", a, c,
                           b, c, d, kBias[op.bias], kScale[op.scale]);
    }
    if (op.op < 8 || op.op > 15)
        Log.fatal("unimplemented tev op {}", op.op);
    // Compares 8-13 read colour channels: on the alpha combiner they compare the
    // stage's colour inputs.
    const char* ca = "ca";
    const char* cb = "cb";
    std::string cond;
    switch (op.op) {
    case 8:
    case 9:
        cond = fmt::format("round({}.r * 255.0) {} round({}.r * 255.0)", ca,
                           op.op == 8 ? ">" : "==", cb);
        break;
    case 10:
    case 11:
        cond = fmt::format("round(dot({}.rg * 255.0, vec2f(1.0, 256.0))) {} round(dot({}.rg * "
                           "255.0, vec2f(1.0, 256.0)))",
                           ca, op.op == 10 ? ">" : "==", cb);
        break;
    case 12:
    case 13:
        cond = fmt::format("round(dot({}.rgb * 255.0, vec3f(1.0, 256.0, 65536.0))) {} "
                           "round(dot({}.rgb * 255.0, vec3f(1.0, 256.0, 65536.0)))",
                           ca, op.op == 12 ? ">" : "==", cb);
        break;
    default:
        cond =
            fmt::format("round({} * 255.0) {} round({} * 255.0)", a, op.op == 14 ? ">" : "==", b);
        break;
    }
    return fmt::format("({} + select({}, {}, {}))", d, zero, c, cond);
}

std::string alpha_comp_expr(u32 comp, u32 ref, bool& constant, bool& value) {
    constant = false;
    switch (comp) {
    case 0:
        constant = true, value = false;
        return {};
    case 1:
        if (ref == 0) {
            constant = true, value = false;
            return {};
        }
        return fmt::format("alphaCompare < {}u", ref);
    case 2:
        return fmt::format("alphaCompare == {}u", ref);
    case 3:
        if (ref == 255) {
            constant = true, value = true;
            return {};
        }
        return fmt::format("alphaCompare <= {}u", ref);
    case 4:
        if (ref == 255) {
            constant = true, value = false;
            return {};
        }
        return fmt::format("alphaCompare > {}u", ref);
    case 5:
        return fmt::format("alphaCompare != {}u", ref);
    case 6:
        if (ref == 0) {
            constant = true, value = true;
            return {};
        }
        return fmt::format("alphaCompare >= {}u", ref);
    case 7:
        constant = true, value = true;
        return {};
    default:
        Log.fatal("invalid alpha comp {}", comp);
    }
}

namespace {
void registers(ShaderGen& gen) {
    std::string& out = gen.slots.fragment_prologue;
    append(out, "    var prev = {};\n", gen.info.loads_tev_reg & 1 ? "ubuf.tevprev" : "vec4f(0.0)");
    for (u32 i = 0; i < 3; ++i) {
        if (gen.info.loads_tev_reg >> (i + 1) & 1)
            append(out, "    var tevreg{0} = ubuf.tevreg{0};\n", i);
        else if (gen.info.writes_tev_reg >> (i + 1) & 1)
            append(out, "    var tevreg{} = vec4f(0.0);\n", i);
    }
    for (u32 t = 0; t < 2; ++t)
        if (gen.info.sampled_color_channels >> t & 1)
            append(out, "    let rast{0} = in.cc{0};\n", t);
    for (u32 j = 0; j < 8; ++j) {
        if (!gen.coord_declared(j))
            continue;
        if (gen.config.tex_gens[j].type == 0)
            append(out, "    let tex{0}_uv = in.tex{0}_uvw.xy / in.tex{0}_uvw.z;\n", j);
        else
            append(out, "    let tex{0}_uv = in.tex{0}_uv;\n", j);
    }
}

f32 ind_scale(u32 code) {
    if (code > 8)
        Log.fatal("unhandled indirect scale {}", code);
    return 1.0f / static_cast<f32>(1u << code);
}

std::string wrap(u32 code, const std::string& v) {
    static constexpr u32 kModulo[6] = {0, 256, 128, 64, 32, 16};
    if (code > 6)
        Log.fatal("unhandled indirect wrap {}", code);
    if (code == 0)
        return v;
    if (code == 6)
        return "0.0";
    return fmt::format("({} % {}.0)", v, kModulo[code]);
}

void indirect_lookups(ShaderGen& gen) {
    std::string& out = gen.slots.fragment_prologue;
    for (u32 k = 0; k < 4; ++k) {
        if (!(gen.info.used_ind_stages >> k & 1))
            continue;
        const IndStage& ind = gen.config.ind_stages[k];
        const f32 fs = ind_scale(ind.scale_s), ft = ind_scale(ind.scale_t);
        if (!gen.coord_declared(ind.tex_coord) || !gen.map_declared(ind.tex_map)) {
            gen.fallback("ind lookup", fmt::format("indirect stage {} has no texture: its "
                                                   "lookup is zero",
                                                   k));
            append(out, "    let t_IndTexCoord{} = vec3f(0.0);\n", k);
            continue;
        }
        const std::string coord =
            fmt::format("tex{0}_uv * ubuf.texcoord_scale[{0}].xy * vec2f({1}, {2}) / "
                        "ubuf.tex{3}_size_bias.xy",
                        ind.tex_coord, fs, ft, ind.tex_map);
        append(out, "    let t_IndTexCoord{} = 255.0 * {}.abg;\n", k,
               sample(gen, std::to_string(ind.tex_map), coord));
    }
    if (gen.info.used_ind_stages)
        out += "    var t_TexCoord = vec2f(0.0);\n";
}

// The indirect coordinate of stage s; returns the coordinate its sample reads, or empty.
std::string stage_coordinate(ShaderGen& gen, u32 s) {
    const TevStage& st = tev_stage(gen.config, s);
    if (!is_indirect(st))
        return {};
    std::string& out = gen.slots.fragment_prologue;
    const u32 tc = st.tex_coord, map = st.tex_map;
    const bool has_coord = tc != 0xFF && map != 0xFF && gen.coord_declared(tc);
    std::string offset;
    if (st.ind_mtx != 0 && st.ind_stage < gen.ind_count) {
        static const char* const kShift[4] = {"", "8.0", "16.0", "32.0"};
        if (st.ind_format > 3)
            Log.fatal("unhandled indirect format {}", st.ind_format);
        const std::string src = fmt::format("t_IndTexCoord{}", st.ind_stage);
        append(out, "    var ind{}_coord = {};\n", s,
               st.ind_format == 0 ? src
                                  : fmt::format("floor({} / {})", src, kShift[st.ind_format]));
        if (st.ind_bias != 0)
            append(out, "    ind{}_coord += vec3f({}, {}, {}) * {};\n", s,
                   st.ind_bias & 1 ? "1.0" : "0.0", st.ind_bias & 2 ? "1.0" : "0.0",
                   st.ind_bias & 4 ? "1.0" : "0.0", st.ind_format == 0 ? "-128.0" : "1.0");
        const u32 m = st.ind_mtx;
        if (m >= 1 && m <= 3) {
            const u32 n = m - 1;
            offset = fmt::format(
                "(vec2f(dot(vec3f(ubuf.ind_mtx[{0}][0].x, ubuf.ind_mtx[{0}][0].z, "
                "ubuf.ind_mtx[{0}][1].x), ind{1}_coord), dot(vec3f(ubuf.ind_mtx[{0}][0].y, "
                "ubuf.ind_mtx[{0}][0].w, ubuf.ind_mtx[{0}][1].y), ind{1}_coord)) * "
                "ubuf.ind_mtx[{0}][1].z)",
                n, s);
        } else if (has_coord && ((m >= 5 && m <= 7) || (m >= 9 && m <= 11))) {
            const u32 n = m <= 7 ? m - 5 : m - 9;
            offset = fmt::format("(tex{0}_uv * ubuf.texcoord_scale[{0}].xy * ind{1}_coord.{2} * "
                                 "ubuf.ind_mtx[{3}][1][2] / 256.0)",
                                 tc, s, m <= 7 ? "x" : "y", n);
        }
    }
    std::string base;
    bool direct;
    if (has_coord && (st.ind_mtx != 0 || st.ind_add_prev)) {
        append(out, "    let ind{0}_texel = tex{1}_uv * ubuf.texcoord_scale[{1}].xy;\n", s, tc);
        base = fmt::format("ind{}_texel", s);
        direct = false;
    } else if (has_coord) {
        base = fmt::format("tex{}_uv", tc);
        direct = true;
    } else {
        direct = st.ind_mtx == 0 && !st.ind_add_prev;
    }
    if (!base.empty() && (st.ind_wrap_s != 0 || st.ind_wrap_t != 0)) {
        append(out, "    let ind{}_base = vec2f({}, {});\n", s, wrap(st.ind_wrap_s, base + ".x"),
               wrap(st.ind_wrap_t, base + ".y"));
        base = fmt::format("ind{}_base", s);
    }
    std::string combined = !base.empty() && !offset.empty() ? base + " + " + offset
                           : !base.empty()                  ? base
                                                            : offset;
    if (!gen.info.used_ind_stages || combined.empty())
        return {};
    append(out, "    t_TexCoord {}= {};\n", st.ind_add_prev ? "+" : "", combined);
    if (!reads_texture(st) || !gen.map_declared(map))
        return {};
    append(out, "    let ind{}_uv = {};\n", s,
           direct ? "t_TexCoord" : fmt::format("t_TexCoord / ubuf.tex{}_size_bias.xy", map));
    return fmt::format("ind{}_uv", s);
}

void samples(ShaderGen& gen) {
    std::string& out = gen.slots.fragment_prologue;
    for (u32 s = 0; s < gen.stage_count; ++s) {
        const TevStage& st = tev_stage(gen.config, s);
        const std::string coord = stage_coordinate(gen, s);
        if (!reads_texture(st))
            continue;
        if (!gen.map_declared(st.tex_map) || !gen.coord_declared(st.tex_coord)) {
            gen.fallback("no texture",
                         fmt::format("stage {} samples map {} at coordinate {}: it reads zero", s,
                                     st.tex_map, st.tex_coord));
            append(out, "    let sampled{} = vec4f(0.0);\n", s);
            continue;
        }
        append(out, "    let sampled{} = {};\n", s,
               sample(gen, std::to_string(st.tex_map),
                      coord.empty() ? fmt::format("tex{}_uv", st.tex_coord) : coord));
    }
}

void clamp_result(std::string& out, const TevOp& op, const char* name, bool alpha) {
    if (op.clamp)
        append(out, "        {0} = clamp({0}, {1}(0.0), {1}(1.0));\n", name,
               alpha ? "f32" : "vec3f");
    else
        append(out, "        {0} = clamp({0}, {1}(-4.0), {1}(4.0));\n", name,
               alpha ? "f32" : "vec3f");
}

void stages(ShaderGen& gen) {
    std::string& out = gen.slots.fragment_body;
    for (u32 s = 0; s < gen.stage_count; ++s) {
        const TevStage& st = tev_stage(gen.config, s);
        const TevPass& c = st.color_pass;
        const TevPass& a = st.alpha_pass;
        append(out,
               "    {{ // stage {}\n"
               "        let ca = tev_overflow_vec3f({});\n"
               "        let cb = tev_overflow_vec3f({});\n"
               "        let cc = tev_overflow_vec3f({});\n"
               "        let cd = {};\n"
               "        var color = {};\n",
               s, tev_color_arg(gen, s, c.a), tev_color_arg(gen, s, c.b),
               tev_color_arg(gen, s, c.c), tev_color_arg(gen, s, c.d),
               tev_op_expr(gen, st.color_op, false));
        clamp_result(out, st.color_op, "color", false);
        append(out,
               "        let aa = tev_overflow_f32({});\n"
               "        let ab = tev_overflow_f32({});\n"
               "        let ac = tev_overflow_f32({});\n"
               "        let ad = {};\n"
               "        var alpha = {};\n",
               tev_alpha_arg(gen, s, a.a), tev_alpha_arg(gen, s, a.b), tev_alpha_arg(gen, s, a.c),
               tev_alpha_arg(gen, s, a.d), tev_op_expr(gen, st.alpha_op, true));
        clamp_result(out, st.alpha_op, "alpha", true);
        const char* creg = reg_name(gen, st.color_op.out_reg);
        append(out, "        {0} = vec4f(color, {0}.a);\n", creg);
        append(out, "        {}.a = alpha;\n    }}\n", reg_name(gen, st.alpha_op.out_reg));
    }
    const TevStage& last = tev_stage(gen.config, gen.stage_count - 1);
    if (last.color_op.out_reg != 0)
        append(out, "    prev = vec4f({}.rgb, prev.a);\n", reg_name(gen, last.color_op.out_reg));
    if (last.alpha_op.out_reg != 0)
        append(out, "    prev.a = {}.a;\n", reg_name(gen, last.alpha_op.out_reg));
}

void fog(ShaderGen& gen) {
    if (!uses_fog(gen.info))
        return;
    std::string& out = gen.slots.fragment_body;
    out += "    var fogF = clamp(ubuf.fog.a / (ubuf.fog.b - (1.0 - in.pos.z)) - ubuf.fog.c, 0.0, "
           "1.0);\n";
    const char* z;
    switch (gen.config.fog_type) {
    case 2:
    case 10:
        z = "fogF";
        break;
    case 4:
    case 12:
        z = "1.0 - exp2(-8.0 * fogF)";
        break;
    case 5:
    case 13:
        z = "1.0 - exp2(-8.0 * fogF * fogF)";
        break;
    case 6:
    case 14:
        z = "exp2(-8.0 * (1.0 - fogF))";
        break;
    case 7:
    case 15:
        out += "    fogF = 1.0 - fogF;\n";
        z = "exp2(-8.0 * fogF * fogF)";
        break;
    default:
        Log.fatal("invalid fog type {}", gen.config.fog_type);
    }
    append(out, "    let fogZ = {};\n", z);
    out += "    prev = vec4f(mix(prev.rgb, ubuf.fog.color.rgb, clamp(fogZ, 0.0, 1.0)), prev.a);\n";
}

void alpha_test(ShaderGen& gen) {
    const AlphaCompare& ac = gen.config.alpha_compare;
    if (ac.comp0 == 7 && ac.comp1 == 7)
        return;
    bool k0, v0, k1, v1;
    const std::string e0 = alpha_comp_expr(ac.comp0, ac.ref0, k0, v0);
    const std::string e1 = alpha_comp_expr(ac.comp1, ac.ref1, k1, v1);
    bool constant = false, value = false;
    std::string expr;
    const std::string p0 = "(" + e0 + ")", p1 = "(" + e1 + ")";
    switch (ac.op) {
    case 0: // AND
        if ((k0 && !v0) || (k1 && !v1))
            constant = true, value = false;
        else if (k0 && k1)
            constant = true, value = true;
        else
            expr = k0 ? p1 : k1 ? p0 : p0 + " && " + p1;
        break;
    case 1: // OR
        if ((k0 && v0) || (k1 && v1))
            constant = true, value = true;
        else if (k0 && k1)
            constant = true, value = false;
        else
            expr = k0 ? p1 : k1 ? p0 : p0 + " || " + p1;
        break;
    case 2: // XOR
        if (k0 && k1)
            constant = true, value = v0 != v1;
        else if (k0)
            expr = v0 ? "!" + p1 : p1;
        else if (k1)
            expr = v1 ? "!" + p0 : p0;
        else
            expr = p0 + " != " + p1;
        break;
    case 3: // XNOR
        if (k0 && k1)
            constant = true, value = v0 == v1;
        else if (k0)
            expr = v0 ? p1 : "!" + p1;
        else if (k1)
            expr = v1 ? p0 : "!" + p0;
        else
            expr = p0 + " == " + p1;
        break;
    default:
        Log.fatal("invalid alpha compare op {}", ac.op);
    }
    std::string& out = gen.slots.fragment_body;
    if (constant) {
        if (!value)
            out += "    discard;\n";
        return;
    }
    out += "    let alphaCompare = u32(round(clamp(prev.a, 0.0, 1.0) * 255.0));\n";
    append(out, "    if (!({})) {{ discard; }}\n", expr);
}

void texture_bindings(ShaderGen& gen) {
    for (u32 i = 0; i < 8; ++i)
        if (gen.info.sampled_textures >> i & 1)
            append(gen.slots.texture_bindings,
                   "@group(2) @binding({1}) var tex{0}: texture_2d<f32>;\n"
                   "@group(2) @binding({2}) var tex{0}_samp: sampler;\n",
                   i, 2 * i, 2 * i + 1);
}
} // namespace

void generate_fragment(ShaderGen& gen) {
    registers(gen);
    indirect_lookups(gen);
    samples(gen);
    stages(gen);
    fog(gen);
    gen.slots.fragment_body += "    prev = tev_overflow_vec4f(prev);\n";
    alpha_test(gen);
    texture_bindings(gen);
}

} // namespace prism::gfx::gx
