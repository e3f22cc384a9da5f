// The WGSL text of a shader configuration: one fixed template with nine generated slots.
#include "graphics/gx_back/shader_gen.h"

namespace prism::gfx::gx {
using namespace prism::gx;

u32 ShaderGen::postex_count() const {
    return compact_matrices(info) ? 1 + static_cast<u32>(std::popcount(info.uses_tex_mtx)) : 20;
}

u32 ShaderGen::nrm_count() const {
    return compact_matrices(info) ? 1 : 10;
}

namespace {
void uniform_members(ShaderGen& gen) {
    const UniformLayout layout = uniform_layout(gen.info, gen.config.chan_ctrl);
    // The six head members are part of the template.
    for (u32 n = 6; n < layout.count; ++n) {
        const UniformMember& m = layout.members[n];
        append(gen.slots.uniform_members, "    {}: {},\n", uniform_member_name(m.field),
               uniform_member_type(m));
    }
    if (uses_lighting(gen.info))
        gen.slots.struct_defs += "struct Light {\n"
                                 "    pos: vec3f,\n"
                                 "    dir: vec3f,\n"
                                 "    color: vec4f,\n"
                                 "    cos_att: vec3f,\n"
                                 "    dist_att: vec3f,\n"
                                 "};\n";
    if (uses_fog(gen.info))
        gen.slots.struct_defs += "struct Fog {\n"
                                 "    color: vec4f,\n"
                                 "    a: f32,\n"
                                 "    b: f32,\n"
                                 "    c: f32,\n"
                                 "    pad: f32,\n"
                                 "};\n";
}
} // namespace

std::string generate_shader_source(const ShaderConfig& config) {
    ShaderGen gen{config, build_shader_info(config), {}};
    gen.stage_count = tev_stage_count(config);
    gen.ind_count = ind_stage_count(config);
    generate_vertex(gen);
    generate_fragment(gen);
    uniform_members(gen);
    const ShaderSlots& s = gen.slots;
    std::string text = shader_library();
    text.reserve(text.size() + 8192);
    append(text,
           "{}"
           "struct Uniform {{\n"
           "    vtx_start: u32,\n"
           "    current_pnmtx: u32,\n"
           "    render_viewport_size: vec2f,\n"
           "    logical_viewport_size: vec2f,\n"
           "    pad: vec2u,\n"
           "    array_start: array<vec4u, 3>,\n"
           "{}"
           "}};\n"
           "@group(0) @binding(0) var<storage, read> vbuf: array<u32>;\n"
           "@group(0) @binding(1) var<storage, read> abuf: array<u32>;\n"
           "@group(1) @binding(0) var<uniform> ubuf: Uniform;\n"
           "{}"
           "struct VertexOutput {{\n"
           "    @builtin(position) pos: vec4f,\n"
           "{}"
           "}};\n"
           "@vertex\n"
           "fn vs_main(@builtin(vertex_index) vidx: u32{}) -> VertexOutput {{\n"
           "    var out: VertexOutput;\n"
           "{}"
           "{}"
           "    return out;\n"
           "}}\n"
           "@fragment\n"
           "fn fs_main(in: VertexOutput) -> @location(0) vec4f {{\n"
           "{}"
           "{}"
           "    return prev;\n"
           "}}\n",
           s.struct_defs, s.uniform_members, s.texture_bindings, s.vertex_outputs, s.vertex_params,
           s.vertex_prologue, s.vertex_body, s.fragment_prologue, s.fragment_body);
    return text;
}

} // namespace prism::gfx::gx
