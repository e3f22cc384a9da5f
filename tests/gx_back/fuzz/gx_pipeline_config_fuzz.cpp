// Stored pipeline keys: any 2772 bytes, or a drawable key with bytes overwritten, go
// through the check; an accepted key is generated and its descriptor filled, where a
// fatal report ends the run.
#include "graphics/frame/frame_device.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/log.h"
#include "tests/gx_back/gx_keys.h"

#include <cstring>

namespace {
void quiet(uint32_t level, const char* module, const char* message, size_t length) {
    if (level >= prism::LOG_FATAL)
        prism::log_sink(level, module, message, length);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prism::set_log_callback(quiet);
    prism::gfx::frame_device().uniform_alignment = 256;
    prism::gx::PipelineConfig key = gxtest::position_key();
    auto* bytes = reinterpret_cast<uint8_t*>(&key);
    if (size >= sizeof key) {
        std::memcpy(bytes, data, sizeof key);
    } else {
        // Three bytes a change: a 16-bit offset into the key and the byte written there.
        for (size_t i = 0; i + 3 <= size; i += 3)
            bytes[(data[i] | data[i + 1] << 8) % sizeof key] = data[i + 2];
    }
    if (!prism::gx::validate_pipeline_config(key))
        return 0;
    const std::string text = prism::gfx::gx::generate_shader_source(key.shader_config);
    prism::gx::PipelineDescriptor d;
    prism::gx::fill_pipeline_descriptor(key, prism::gx::PipelineTargets{}, d);
    return text.empty() ? 1 : 0;
}
