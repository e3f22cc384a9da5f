// Pipeline commands: pipeline-desc prints the descriptor a key fills, sampler the
// sampler a texture's mode words get.
#include "graphics/gpu/gpu.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "tools/gxprobe/gxprobe.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace gxprobe {
namespace {

const char* cull_name(WGPUCullMode m) {
    return m == WGPUCullMode_Front ? "Front" : m == WGPUCullMode_Back ? "Back" : "None";
}

const char* compare_name(WGPUCompareFunction f) {
    static const char* const kNames[] = {"Undefined", "Never",        "Less",
                                         "Equal",     "LessEqual",    "Greater",
                                         "NotEqual",  "GreaterEqual", "Always"};
    return f < std::size(kNames) ? kNames[f] : "Unknown";
}

const char* operation_name(WGPUBlendOperation o) {
    static const char* const kNames[] = {"Undefined",       "Add", "Subtract",
                                         "ReverseSubtract", "Min", "Max"};
    return o < std::size(kNames) ? kNames[o] : "Unknown";
}

const char* factor_name(WGPUBlendFactor f) {
    static const char* const kNames[] = {"Undefined",
                                         "Zero",
                                         "One",
                                         "Src",
                                         "OneMinusSrc",
                                         "SrcAlpha",
                                         "OneMinusSrcAlpha",
                                         "Dst",
                                         "OneMinusDst",
                                         "DstAlpha",
                                         "OneMinusDstAlpha",
                                         "SrcAlphaSaturated",
                                         "Constant",
                                         "OneMinusConstant",
                                         "Src1",
                                         "OneMinusSrc1",
                                         "Src1Alpha",
                                         "OneMinusSrc1Alpha"};
    return f < std::size(kNames) ? kNames[f] : "Unknown";
}

const char* address_name(WGPUAddressMode m) {
    return m == WGPUAddressMode_Repeat         ? "Repeat"
           : m == WGPUAddressMode_MirrorRepeat ? "MirrorRepeat"
           : m == WGPUAddressMode_ClampToEdge  ? "ClampToEdge"
                                               : "Undefined";
}

const char* filter_name(WGPUFilterMode m) {
    return m == WGPUFilterMode_Linear    ? "Linear"
           : m == WGPUFilterMode_Nearest ? "Nearest"
                                         : "Undefined";
}

const char* mip_name(WGPUMipmapFilterMode m) {
    return m == WGPUMipmapFilterMode_Linear    ? "Linear"
           : m == WGPUMipmapFilterMode_Nearest ? "Nearest"
                                               : "Undefined";
}

std::string component(const WGPUBlendComponent& c) {
    return fmt::format("{},{},{}", operation_name(c.operation), factor_name(c.srcFactor),
                       factor_name(c.dstFactor));
}
} // namespace

int pipeline_desc(const Args& args) {
    uint32_t core = 1;
    size_t at = 0;
    if (args.size() == 3 && args[0] == "--core") {
        if (!parse_u32(args[1], core, 1))
            return usage();
        at = 2;
    } else if (args.size() != 1) {
        return usage();
    }
    prism::gx::PipelineConfig key;
    if (!read_key(args[at], key))
        return kRefused;
    prism::gx::PipelineTargets targets;
    targets.core_features = core == 1;
    prism::gx::PipelineDescriptor d;
    prism::gx::fill_pipeline_descriptor(key, targets, d);
    std::string out;
    out += fmt::format("cull={}\n", cull_name(d.desc.primitive.cullMode));
    out += fmt::format("depth_compare={}\n", compare_name(d.depth.depthCompare));
    out +=
        fmt::format("depth_write={}\n", d.depth.depthWriteEnabled == WGPUOptionalBool_True ? 1 : 0);
    out += fmt::format("depth_bias={}\n", d.depth.depthBias);
    out += fmt::format("depth_bias_slope={}\n", d.depth.depthBiasSlopeScale);
    out += fmt::format("depth_bias_clamp={}\n", d.depth.depthBiasClamp);
    if (d.target.blend)
        out += fmt::format("blend=color:{} alpha:{}\n", component(d.target.blend->color),
                           component(d.target.blend->alpha));
    else
        out += "blend=none\n";
    out += fmt::format("write_mask=0x{:x}\n", static_cast<uint64_t>(d.target.writeMask));
    out += fmt::format("samples={}\n", d.desc.multisample.count);
    fputs(out.c_str(), stdout);
    return kDone;
}

int sampler(const Args& args) {
    uint32_t aniso = 16, mode0 = 0, mode1 = 0;
    std::string texture = "plain";
    bool generated = false, arbitrary = false;
    std::vector<std::string> modes;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--aniso" && i + 1 < args.size()) {
            if (!parse_u32(args[++i], aniso, 0xFFFF))
                return usage();
        } else if (args[i] == "--texture" && i + 1 < args.size()) {
            texture = args[++i];
            if (texture != "none" && texture != "plain" && texture != "replacement")
                return usage();
        } else if (args[i] == "--generated-mips") {
            generated = true;
        } else if (args[i] == "--arbitrary-mips") {
            arbitrary = true;
        } else {
            modes.push_back(args[i]);
        }
    }
    if (modes.size() != 2 || !parse_u32(modes[0], mode0) || !parse_u32(modes[1], mode1))
        return usage();
    prism::gpu::graphics_config().max_anisotropy = static_cast<uint16_t>(aniso);
    prism::gx::TextureBind bind;
    bind.snapshot.mode0 = mode0;
    bind.snapshot.mode1 = mode1;
    if (texture != "none") {
        auto t = std::make_shared<prism::gfx::TextureRef>();
        t->isReplacement = texture == "replacement";
        t->hasGeneratedMips = generated;
        t->hasArbitraryMips = arbitrary;
        bind.texture = t;
    }
    const WGPUSamplerDescriptor d = prism::gx::sampler_descriptor(bind);
    printf("u=%s v=%s w=%s mag=%s min=%s mip=%s lod_min=%s lod_max=%s anisotropy=%u\n",
           address_name(d.addressModeU), address_name(d.addressModeV), address_name(d.addressModeW),
           filter_name(d.magFilter), filter_name(d.minFilter), mip_name(d.mipmapFilter),
           fmt::format("{}", d.lodMinClamp).c_str(), fmt::format("{}", d.lodMaxClamp).c_str(),
           d.maxAnisotropy);
    return kDone;
}

} // namespace gxprobe
