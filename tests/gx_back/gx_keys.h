// Pipeline keys for shader tests, built field by field as the draw path fills them.
#pragma once

#include "graphics/gx_back/pipeline_config.h"

#include <cstring>
#include <string>

namespace gxtest {

using prism::gx::PipelineConfig;

// Nothing in use: no attribute, no stage.
inline PipelineConfig empty_key() {
    PipelineConfig k;
    prism::gx::default_pipeline_config(k);
    return k;
}

// A drawable key: a three-float position and one stage passing zero to PREV.
inline PipelineConfig position_key() {
    PipelineConfig k = empty_key();
    auto& a = k.shader_config.attrs[9];
    a.type = 1;
    a.count = 3;
    a.comp_type = 4;
    a.offset = 0;
    a.array_little_endian = 0;
    k.shader_config.vertex_stride = 12;
    k.shader_config.num_tev_stages = 1;
    // Colour and alpha written, no depth test, as the probe's target wants.
    k.color_update = 1;
    k.alpha_update = 1;
    k.dst_alpha = 0xFFFFFFFF;
    return k;
}

inline std::string key_bytes(const PipelineConfig& k) {
    return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

} // namespace gxtest
