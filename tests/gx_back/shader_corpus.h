// Keys covering the shader generator: one per value of each field, and seeded random
// mixes of valid values.
#pragma once

#include "graphics/gx_back/pipeline_config.h"

#include <vector>

namespace gxtest {

std::vector<prism::gx::PipelineConfig> shader_corpus(unsigned random_keys, unsigned seed);

} // namespace gxtest
