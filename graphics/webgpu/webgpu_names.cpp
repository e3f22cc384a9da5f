#include "graphics/webgpu/webgpu_names.h"

#include <iterator>

namespace prism::webgpu {
namespace {
template <size_t N>
const char* pick(const char* const (&names)[N], uint32_t value, const char* other = "Unknown") {
    return value < N ? names[value] : other;
}

// The library's numbering: declaration order without the six 16-bit norm formats.
const char* const kTextureFormats[] = {
    "Undefined",       "R8Unorm",
    "R8Snorm",         "R8Uint",
    "R8Sint",          "R16Uint",
    "R16Sint",         "R16Float",
    "RG8Unorm",        "RG8Snorm",
    "RG8Uint",         "RG8Sint",
    "R32Float",        "R32Uint",
    "R32Sint",         "RG16Uint",
    "RG16Sint",        "RG16Float",
    "RGBA8Unorm",      "RGBA8UnormSrgb",
    "RGBA8Snorm",      "RGBA8Uint",
    "RGBA8Sint",       "BGRA8Unorm",
    "BGRA8UnormSrgb",  "RGB10A2Uint",
    "RGB10A2Unorm",    "RG11B10Ufloat",
    "RGB9E5Ufloat",    "RG32Float",
    "RG32Uint",        "RG32Sint",
    "RGBA16Uint",      "RGBA16Sint",
    "RGBA16Float",     "RGBA32Float",
    "RGBA32Uint",      "RGBA32Sint",
    "Stencil8",        "Depth16Unorm",
    "Depth24Plus",     "Depth24PlusStencil8",
    "Depth32Float",    "Depth32FloatStencil8",
    "BC1RGBAUnorm",    "BC1RGBAUnormSrgb",
    "BC2RGBAUnorm",    "BC2RGBAUnormSrgb",
    "BC3RGBAUnorm",    "BC3RGBAUnormSrgb",
    "BC4RUnorm",       "BC4RSnorm",
    "BC5RGUnorm",      "BC5RGSnorm",
    "BC6HRGBUfloat",   "BC6HRGBFloat",
    "BC7RGBAUnorm",    "BC7RGBAUnormSrgb",
    "ETC2RGB8Unorm",   "ETC2RGB8UnormSrgb",
    "ETC2RGB8A1Unorm", "ETC2RGB8A1UnormSrgb",
    "ETC2RGBA8Unorm",  "ETC2RGBA8UnormSrgb",
    "EACR11Unorm",     "EACR11Snorm",
    "EACRG11Unorm",    "EACRG11Snorm",
    "ASTC4x4Unorm",    "ASTC4x4UnormSrgb",
    "ASTC5x4Unorm",    "ASTC5x4UnormSrgb",
    "ASTC5x5Unorm",    "ASTC5x5UnormSrgb",
    "ASTC6x5Unorm",    "ASTC6x5UnormSrgb",
    "ASTC6x6Unorm",    "ASTC6x6UnormSrgb",
    "ASTC8x5Unorm",    "ASTC8x5UnormSrgb",
    "ASTC8x6Unorm",    "ASTC8x6UnormSrgb",
    "ASTC8x8Unorm",    "ASTC8x8UnormSrgb",
    "ASTC10x5Unorm",   "ASTC10x5UnormSrgb",
    "ASTC10x6Unorm",   "ASTC10x6UnormSrgb",
    "ASTC10x8Unorm",   "ASTC10x8UnormSrgb",
    "ASTC10x10Unorm",  "ASTC10x10UnormSrgb",
    "ASTC12x10Unorm",  "ASTC12x10UnormSrgb",
    "ASTC12x12Unorm",  "ASTC12x12UnormSrgb",
};
// From 0x50000 on.
const char* const kTextureFormatsExt[] = {
    "R16Unorm", "RG16Unorm", "RGBA16Unorm", "R16Snorm", "RG16Snorm", "RGBA16Snorm",
};
static_assert(std::size(kTextureFormats) + std::size(kTextureFormatsExt) == 102);
} // namespace

const char* backend_type_name(WGPUBackendType type) {
    static const char* const kNames[] = {"Undefined", "Null",   "WebGPU", "D3D11",   "D3D12",
                                         "Metal",     "Vulkan", "OpenGL", "OpenGLES"};
    return pick(kNames, type);
}

const char* adapter_type_name(WGPUAdapterType type) {
    static const char* const kNames[] = {"Unknown", "DiscreteGPU", "IntegratedGPU", "CPU",
                                         "Unknown"};
    return pick(kNames, type);
}

const char* texture_format_name(WGPUTextureFormat format) {
    uint32_t v = format;
    if (v < std::size(kTextureFormats))
        return kTextureFormats[v];
    if (v >= 0x50000 && v - 0x50000 < std::size(kTextureFormatsExt))
        return kTextureFormatsExt[v - 0x50000];
    return "";
}

const char* present_mode_name(WGPUPresentMode mode) {
    static const char* const kNames[] = {"Undefined", "Fifo", "FifoRelaxed", "Immediate",
                                         "Mailbox"};
    return pick(kNames, mode);
}

const char* feature_name(WGPUFeatureName feature) {
    switch (feature) {
    case WGPUFeatureName_CoreFeaturesAndLimits:
        return "CoreFeaturesAndLimits";
    case WGPUFeatureName_TextureCompressionBC:
        return "TextureCompressionBC";
    case WGPUFeatureName_TextureCompressionASTC:
        return "TextureCompressionASTC";
    case WGPUFeatureName_TimestampQuery:
        return "TimestampQuery";
    case WGPUFeatureName_ImplicitDeviceSynchronization:
        return "ImplicitDeviceSynchronization";
    default:
        return "Unknown";
    }
}

const char* feature_level_name(WGPUFeatureLevel level) {
    static const char* const kNames[] = {"Undefined", "Compatibility", "Core"};
    return pick(kNames, level);
}

const char* power_preference_name(WGPUPowerPreference preference) {
    static const char* const kNames[] = {"Undefined", "LowPower", "HighPerformance"};
    return pick(kNames, preference);
}

const char* wait_status_name(WGPUWaitStatus status) {
    static const char* const kNames[] = {"Unknown", "Success", "TimedOut", "Error"};
    return pick(kNames, status);
}

const char* request_adapter_status_name(WGPURequestAdapterStatus status) {
    static const char* const kNames[] = {"Unknown", "Success", "CallbackCancelled", "Unavailable",
                                         "Error"};
    return pick(kNames, status);
}

const char* status_name(WGPUStatus status) {
    return status == WGPUStatus_Success ? "Success" : "Error";
}

} // namespace prism::webgpu
