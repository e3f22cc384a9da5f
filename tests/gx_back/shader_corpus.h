// Keys covering the shader generator: one per value of each field, and seeded random
// mixes of valid values.
#pragma once

#include "graphics/gx_back/pipeline_config.h"

#include <vector>

namespace gxtest {

std::vector<prism::gx::PipelineConfig> shader_corpus(unsigned random_keys, unsigned seed);
// The shader corpus and every other field of the key: lit channels, normalisation, post
// matrices, bump coordinates, expansion, indirect stages and the fixed-function state.
std::vector<prism::gx::PipelineConfig> pipeline_corpus(unsigned random_keys, unsigned seed);

} // namespace gxtest
