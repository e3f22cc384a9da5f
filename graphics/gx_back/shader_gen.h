// The WGSL generator's pieces: one generation fills nine text slots of a fixed template.
#pragma once

#include "graphics/gx_back/shader_info.h"
#include "graphics/gx_back/uniform_layout.h"

#include <iterator>
#include <string>

namespace prism::gfx::gx {
using prism::gx::f32;
using prism::gx::u32;
using prism::gx::u64;
using prism::gx::u8;

struct ShaderSlots {
    std::string struct_defs, uniform_members, texture_bindings, vertex_outputs, vertex_params,
        vertex_prologue, vertex_body, fragment_prologue, fragment_body;
};

struct ShaderGen {
    const prism::gx::ShaderConfig& config;
    prism::gx::ShaderInfo info;
    ShaderSlots slots;
    u32 stage_count = 1;
    u32 ind_count = 0;

    // Warns once per configuration: the fallback it names is what the text does.
    void fallback(const char* kind, const std::string& message) const {
        prism::gx::warn_once(config, kind, message);
    }
    // Array sizes of the matrix members, for the clamped indices.
    u32 postex_count() const;
    u32 nrm_count() const;
    // Whether texture coordinate j is declared in the fragment stage.
    bool coord_declared(u32 j) const { return j < 8 && (info.sampled_tex_coords >> j & 1); }
    bool map_declared(u32 i) const { return i < 8 && (info.sampled_textures >> i & 1); }
};

template <typename... Args>
void append(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
    fmt::format_to(std::back_inserter(out), format, std::forward<Args>(args)...);
}

// The fixed library: byte order, loads, fetches and the 8-bit wraps.
const char* shader_library();

// 5.122: attribute addresses, loads and names.
struct AttrAddress {
    std::string address;
    const char* buffer; // "vbuf" or "abuf"
    bool little_endian;
};
AttrAddress attr_address(const ShaderGen& gen, u32 attr, const std::string& index, u32 extra_vertex,
                         u32 extra_array);
std::string fetch_attr_split(const ShaderGen& gen, u32 attr, const AttrAddress& at, u32 count);
std::string attr_load(const ShaderGen& gen, u32 attr, const std::string& index);
std::string attr_load_nbt_slice(const ShaderGen& gen, u32 slice, const std::string& index);
std::string attr_name(const ShaderGen& gen, u32 attr);
bool attr_present(const ShaderGen& gen, u32 attr);

// The vertex stage: prologue (attributes, position, normal) and body (channels, coordinates).
void generate_vertex(ShaderGen& gen);
void generate_lighting(ShaderGen& gen, u32 pair);
// The fragment stage: registers, samples, indirect coordinates, TEV, fog, alpha test.
void generate_fragment(ShaderGen& gen);
std::string tev_color_arg(const ShaderGen& gen, u32 stage, u32 arg);
std::string tev_alpha_arg(const ShaderGen& gen, u32 stage, u32 arg);
std::string tev_op_expr(const ShaderGen& gen, const prism::gx::TevOp& op, bool alpha);
std::string alpha_comp_expr(u32 comp, u32 ref, bool& constant, bool& value);
u32 color_channel_index(u32 channel);

std::string generate_shader_source(const prism::gx::ShaderConfig& config);

} // namespace prism::gfx::gx
