#include "tools/gxprobe/probe_gpu.h"

#include <cstring>

namespace gxprobe {

bool parse_adapter(const std::string& name, jbx_test::CpuAdapter& out) {
    if (name == "sv")
        out = jbx_test::CpuAdapter::Vulkan;
    else if (name == "gl")
        out = jbx_test::CpuAdapter::OpenGLES;
    else
        return false;
    return true;
}

bool ProbeGpu::open(jbx_test::CpuAdapter adapter) {
    WGPUCompatibilityModeLimits compat = WGPU_COMPATIBILITY_MODE_LIMITS_INIT;
    compat.maxStorageBuffersInVertexStage = 2;
    compat.maxStorageBuffersInFragmentStage = 2;
    WGPULimits limits = WGPU_LIMITS_INIT;
    limits.nextInChain = &compat.chain;
    limits.maxStorageBuffersPerShaderStage = 2;
    return create(adapter, nullptr, &limits);
}

std::string ProbeGpu::scoped(const std::function<void()>& make) {
    wgpuDevicePushErrorScope(device.Get(), WGPUErrorFilter_Validation);
    make();
    std::string message;
    WGPUPopErrorScopeCallbackInfo info = WGPU_POP_ERROR_SCOPE_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUPopErrorScopeStatus, WGPUErrorType type, WGPUStringView text, void* out,
                       void*) {
        if (type == WGPUErrorType_NoError)
            return;
        std::string s = text.data
                            ? (text.length == WGPU_STRLEN ? std::string(text.data)
                                                          : std::string(text.data, text.length))
                            : std::string("error");
        while (!s.empty() && (s.front() == '\n' || s.front() == ' '))
            s.erase(s.begin());
        *static_cast<std::string*>(out) = s.substr(0, s.find('\n'));
    };
    info.userdata1 = &message;
    if (!wait(wgpuDevicePopErrorScope(device.Get(), info)))
        return "error scope did not complete";
    return message;
}

wgpu::Buffer ProbeGpu::buffer(const void* data, uint64_t size, WGPUBufferUsage usage) {
    const uint64_t padded = (size + 3) & ~uint64_t{3};
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = padded ? padded : 4;
    bd.usage = usage | WGPUBufferUsage_CopyDst;
    bd.mappedAtCreation = true;
    auto b = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device.Get(), &bd));
    void* mapped = wgpuBufferGetMappedRange(b.Get(), 0, bd.size);
    std::memset(mapped, 0, bd.size);
    if (size)
        std::memcpy(mapped, data, size);
    wgpuBufferUnmap(b.Get());
    return b;
}

std::vector<uint8_t> ProbeGpu::read_rgba8(const wgpu::Texture& texture, uint32_t width,
                                          uint32_t height) {
    const uint32_t row = width * 4, pitch = (row + 255) & ~255u;
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.size = uint64_t{pitch} * height;
    bd.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
    auto out_buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(device.Get(), &bd));
    auto encoder =
        wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device.Get(), nullptr));
    WGPUTexelCopyTextureInfo src{texture.Get(), 0, {0, 0, 0}, WGPUTextureAspect_All};
    WGPUTexelCopyBufferInfo dst{{0, pitch, height}, out_buffer.Get()};
    WGPUExtent3D size{width, height, 1};
    wgpuCommandEncoderCopyTextureToBuffer(encoder.Get(), &src, &dst, &size);
    auto commands = wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
    WGPUCommandBuffer list = commands.Get();
    wgpuQueueSubmit(queue.Get(), 1, &list);
    WGPUBufferMapCallbackInfo info = WGPU_BUFFER_MAP_CALLBACK_INFO_INIT;
    info.mode = WGPUCallbackMode_WaitAnyOnly;
    info.callback = [](WGPUMapAsyncStatus, WGPUStringView, void*, void*) {};
    std::vector<uint8_t> out;
    if (!wait(wgpuBufferMapAsync(out_buffer.Get(), WGPUMapMode_Read, 0, bd.size, info)))
        return out;
    const auto* mapped =
        static_cast<const uint8_t*>(wgpuBufferGetConstMappedRange(out_buffer.Get(), 0, bd.size));
    for (uint32_t y = 0; mapped && y < height; ++y)
        out.insert(out.end(), mapped + size_t{y} * pitch, mapped + size_t{y} * pitch + row);
    wgpuBufferUnmap(out_buffer.Get());
    return out;
}

GxLayouts make_gx_layouts(WGPUDevice device) {
    GxLayouts l;
    WGPUBindGroupLayoutEntry storage[2] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                           WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    for (uint32_t i = 0; i < 2; ++i) {
        storage[i].binding = i;
        storage[i].visibility = WGPUShaderStage_Vertex;
        storage[i].buffer.type = WGPUBufferBindingType_ReadOnlyStorage;
    }
    WGPUBindGroupLayoutDescriptor d = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    d.entryCount = 2;
    d.entries = storage;
    l.storage = wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &d));

    WGPUBindGroupLayoutEntry uniform = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    uniform.binding = 0;
    uniform.visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
    uniform.buffer.type = WGPUBufferBindingType_Uniform;
    uniform.buffer.hasDynamicOffset = true;
    d.entryCount = 1;
    d.entries = &uniform;
    l.uniform = wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &d));

    WGPUBindGroupLayoutEntry textures[16];
    for (uint32_t i = 0; i < 16; ++i) {
        textures[i] = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
        textures[i].binding = i;
        textures[i].visibility = WGPUShaderStage_Fragment;
        if (i % 2 == 0) {
            textures[i].texture.sampleType = WGPUTextureSampleType_Float;
            textures[i].texture.viewDimension = WGPUTextureViewDimension_2D;
        } else {
            textures[i].sampler.type = WGPUSamplerBindingType_Filtering;
        }
    }
    d.entryCount = 16;
    d.entries = textures;
    l.textures = wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &d));

    const WGPUBindGroupLayout groups[3] = {l.storage.Get(), l.uniform.Get(), l.textures.Get()};
    WGPUPipelineLayoutDescriptor pd = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pd.bindGroupLayoutCount = 3;
    pd.bindGroupLayouts = groups;
    l.pipeline = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(device, &pd));
    return l;
}

wgpu::RenderPipeline make_gx_pipeline(WGPUDevice device, const GxLayouts& layouts,
                                      WGPUShaderModule module, const prism::gx::PipelineConfig& key,
                                      const std::string& label) {
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = kColorFormat;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fragment = WGPU_FRAGMENT_STATE_INIT;
    fragment.module = module;
    fragment.entryPoint = {"fs_main", 7};
    fragment.targetCount = 1;
    fragment.targets = &target;
    WGPUDepthStencilState depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    depth.format = kDepthFormat;
    depth.depthWriteEnabled = WGPUOptionalBool_True;
    depth.depthCompare = WGPUCompareFunction_Always;
    WGPURenderPipelineDescriptor desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    desc.label = {label.c_str(), label.size()};
    desc.layout = layouts.pipeline.Get();
    desc.vertex.module = module;
    desc.vertex.entryPoint = {"vs_main", 7};
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.primitive.frontFace = WGPUFrontFace_CW;
    desc.primitive.cullMode = WGPUCullMode_None;
    desc.depthStencil = &depth;
    desc.multisample.count = key.sample_count ? key.sample_count : 1;
    desc.fragment = &fragment;
    return wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(device, &desc));
}

} // namespace gxprobe
