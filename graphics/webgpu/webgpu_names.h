// Names of WebGPU values as the layer's log lines show them, and the log formatter for
// WebGPU's (data, length) strings.
#pragma once

#include "graphics/log.h"

#include <webgpu/webgpu.h>

#include <cstdint>

namespace prism::webgpu {

const char* backend_type_name(WGPUBackendType type);
const char* adapter_type_name(WGPUAdapterType type);
// The published enumerator name without prefix ("RGBA8Unorm"); empty for values the
// library does not number.
const char* texture_format_name(WGPUTextureFormat format);
const char* present_mode_name(WGPUPresentMode mode);
// Names of the features the layer asks for; other values are "Unknown".
const char* feature_name(WGPUFeatureName feature);
const char* feature_level_name(WGPUFeatureLevel level);
const char* power_preference_name(WGPUPowerPreference preference);
const char* wait_status_name(WGPUWaitStatus status);
const char* request_adapter_status_name(WGPURequestAdapterStatus status);
const char* status_name(WGPUStatus status);

inline StringView view(WGPUStringView s) {
    return StringView{s.data, s.length};
}

} // namespace prism::webgpu

template <> struct fmt::formatter<WGPUStringView> : fmt::formatter<prism::StringView> {
    auto format(const WGPUStringView& text, format_context& ctx) const {
        return fmt::formatter<prism::StringView>::format(prism::webgpu::view(text), ctx);
    }
};
