#include "graphics/imgui/imgui_wgpu_renderer.h"

#include "graphics/frame/frame_device.h"
#include "graphics/gpu/gpu.h"
#include "graphics/imgui/imgui_textures.h"

#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace prism::imgui::wgpu_renderer {

struct DeviceObjects {
    wgpu::RenderPipeline pipeline;
    wgpu::BindGroupLayout common_layout, texture_layout;
    wgpu::Buffer uniforms;
    wgpu::Sampler sampler;
    wgpu::BindGroup common;
    UploadedTexture font;
    // Texture bind groups by view; touched only by the drawing thread.
    std::unordered_map<WGPUTextureView, wgpu::BindGroup> texture_groups;
};

namespace {

constexpr char kShader[] = R"(
struct Uniforms {
    mvp : mat4x4<f32>,
};
@group(0) @binding(0) var<uniform> uniforms : Uniforms;
@group(0) @binding(1) var image_sampler : sampler;
@group(1) @binding(0) var image : texture_2d<f32>;

struct VertexOut {
    @builtin(position) position : vec4<f32>,
    @location(0) color : vec4<f32>,
    @location(1) uv : vec2<f32>,
};

@vertex
fn vs_main(@location(0) position : vec2<f32>, @location(1) uv : vec2<f32>,
           @location(2) color : vec4<f32>) -> VertexOut {
    var out : VertexOut;
    out.position = uniforms.mvp * vec4<f32>(position, 0.0, 1.0);
    out.color = color;
    out.uv = uv;
    return out;
}

@fragment
fn fs_main(in : VertexOut) -> @location(0) vec4<f32> {
    return in.color * textureSample(image, image_sampler, in.uv);
}
)";

struct FrameBuffers {
    wgpu::Buffer vertices, indices;
    uint64_t vertex_capacity = 0, index_capacity = 0;
};

struct State {
    InitInfo info{};
    bool initialized = false;
    std::mutex mutex; // guards `objects` between the main thread and the worker
    std::shared_ptr<DeviceObjects> objects;
    std::atomic<uint32_t> creations{0};
    // Worker only.
    std::vector<FrameBuffers> frames;
    uint32_t frame_index = 0;
};

State& state() {
    static State* s = new State;
    return *s;
}

WGPUStringView text(const char* s) {
    return {s, std::strlen(s)};
}

uint64_t align4(uint64_t n) {
    return (n + 3) & ~uint64_t{3};
}

wgpu::BindGroupLayout make_layout(WGPUDevice device, const WGPUBindGroupLayoutEntry* entries,
                                  size_t count) {
    WGPUBindGroupLayoutDescriptor desc = WGPU_BIND_GROUP_LAYOUT_DESCRIPTOR_INIT;
    desc.entryCount = count;
    desc.entries = entries;
    return wgpu::BindGroupLayout::Acquire(wgpuDeviceCreateBindGroupLayout(device, &desc));
}

wgpu::RenderPipeline make_pipeline(const InitInfo& info, const DeviceObjects& o) {
    WGPUShaderSourceWGSL wgsl = WGPU_SHADER_SOURCE_WGSL_INIT;
    wgsl.code = {kShader, sizeof kShader - 1};
    WGPUShaderModuleDescriptor md = WGPU_SHADER_MODULE_DESCRIPTOR_INIT;
    md.nextInChain = &wgsl.chain;
    md.label = text("Dear ImGui shader");
    auto module = wgpu::ShaderModule::Acquire(wgpuDeviceCreateShaderModule(info.device, &md));

    WGPUBindGroupLayout layouts[] = {o.common_layout.Get(), o.texture_layout.Get()};
    WGPUPipelineLayoutDescriptor pld = WGPU_PIPELINE_LAYOUT_DESCRIPTOR_INIT;
    pld.bindGroupLayoutCount = 2;
    pld.bindGroupLayouts = layouts;
    auto layout = wgpu::PipelineLayout::Acquire(wgpuDeviceCreatePipelineLayout(info.device, &pld));

    WGPUVertexAttribute attributes[3] = {};
    attributes[0] = {nullptr, WGPUVertexFormat_Float32x2, offsetof(ImDrawVert, pos), 0};
    attributes[1] = {nullptr, WGPUVertexFormat_Float32x2, offsetof(ImDrawVert, uv), 1};
    attributes[2] = {nullptr, WGPUVertexFormat_Unorm8x4, offsetof(ImDrawVert, col), 2};
    WGPUVertexBufferLayout vertex = WGPU_VERTEX_BUFFER_LAYOUT_INIT;
    vertex.arrayStride = sizeof(ImDrawVert);
    vertex.stepMode = WGPUVertexStepMode_Vertex;
    vertex.attributeCount = 3;
    vertex.attributes = attributes;

    // Straight alpha: colour over the picture by its alpha, alpha accumulated.
    WGPUBlendState blend = WGPU_BLEND_STATE_INIT;
    blend.color = {WGPUBlendOperation_Add, WGPUBlendFactor_SrcAlpha,
                   WGPUBlendFactor_OneMinusSrcAlpha};
    blend.alpha = {WGPUBlendOperation_Add, WGPUBlendFactor_One, WGPUBlendFactor_OneMinusSrcAlpha};
    WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
    target.format = info.render_target_format;
    target.blend = &blend;
    target.writeMask = WGPUColorWriteMask_All;
    WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
    fs.module = module.Get();
    fs.entryPoint = text("fs_main");
    fs.targetCount = 1;
    fs.targets = &target;

    WGPUDepthStencilState depth = WGPU_DEPTH_STENCIL_STATE_INIT;
    depth.format = info.depth_stencil_format;
    depth.depthWriteEnabled = WGPUOptionalBool_False;
    depth.depthCompare = WGPUCompareFunction_Always;

    WGPURenderPipelineDescriptor desc = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
    desc.label = text("Dear ImGui pipeline");
    desc.layout = layout.Get();
    desc.vertex.module = module.Get();
    desc.vertex.entryPoint = text("vs_main");
    desc.vertex.bufferCount = 1;
    desc.vertex.buffers = &vertex;
    desc.primitive.topology = WGPUPrimitiveTopology_TriangleList;
    desc.primitive.cullMode = WGPUCullMode_None;
    desc.depthStencil = info.depth_stencil_format == WGPUTextureFormat_Undefined ? nullptr : &depth;
    desc.multisample = info.multisample;
    desc.fragment = &fs;
    return wgpu::RenderPipeline::Acquire(gpu::create_render_pipeline(info.device, &desc));
}

std::shared_ptr<DeviceObjects> make_objects(const InitInfo& info) {
    auto o = std::make_shared<DeviceObjects>();
    gfx::DeviceContextScope context;
    WGPUBindGroupLayoutEntry common[2] = {WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT,
                                          WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT};
    common[0].binding = 0;
    common[0].visibility = WGPUShaderStage_Vertex | WGPUShaderStage_Fragment;
    common[0].buffer.type = WGPUBufferBindingType_Uniform;
    common[0].buffer.minBindingSize = 64;
    common[1].binding = 1;
    common[1].visibility = WGPUShaderStage_Fragment;
    common[1].sampler.type = WGPUSamplerBindingType_Filtering;
    o->common_layout = make_layout(info.device, common, 2);
    WGPUBindGroupLayoutEntry image = WGPU_BIND_GROUP_LAYOUT_ENTRY_INIT;
    image.binding = 0;
    image.visibility = WGPUShaderStage_Fragment;
    image.texture.sampleType = WGPUTextureSampleType_Float;
    image.texture.viewDimension = WGPUTextureViewDimension_2D;
    o->texture_layout = make_layout(info.device, &image, 1);
    o->pipeline = make_pipeline(info, *o);

    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.label = text("Dear ImGui uniform buffer");
    bd.size = 64;
    bd.usage = WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst;
    o->uniforms = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(info.device, &bd));
    WGPUSamplerDescriptor sd = WGPU_SAMPLER_DESCRIPTOR_INIT;
    sd.label = text("Dear ImGui sampler");
    sd.minFilter = WGPUFilterMode_Linear;
    sd.magFilter = WGPUFilterMode_Linear;
    sd.mipmapFilter = WGPUMipmapFilterMode_Linear;
    sd.addressModeU = sd.addressModeV = sd.addressModeW = WGPUAddressMode_ClampToEdge;
    sd.maxAnisotropy = 1;
    o->sampler = wgpu::Sampler::Acquire(wgpuDeviceCreateSampler(info.device, &sd));
    WGPUBindGroupEntry entries[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
    entries[0].binding = 0;
    entries[0].buffer = o->uniforms.Get();
    entries[0].size = 64;
    entries[1].binding = 1;
    entries[1].sampler = o->sampler.Get();
    WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    gd.label = text("Dear ImGui common bind group");
    gd.layout = o->common_layout.Get();
    gd.entryCount = 2;
    gd.entries = entries;
    o->common = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(info.device, &gd));
    return o;
}

WGPUBindGroup texture_group(const State& s, DeviceObjects& o, WGPUTextureView view) {
    auto it = o.texture_groups.find(view);
    if (it != o.texture_groups.end())
        return it->second.Get();
    WGPUBindGroupEntry entry = WGPU_BIND_GROUP_ENTRY_INIT;
    entry.binding = 0;
    entry.textureView = view;
    WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
    gd.label = text("Dear ImGui texture bind group");
    gd.layout = o.texture_layout.Get();
    gd.entryCount = 1;
    gd.entries = &entry;
    auto group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(s.info.device, &gd));
    return o.texture_groups.emplace(view, std::move(group)).first->second.Get();
}

void ensure_capacity(const State& s, wgpu::Buffer& buffer, uint64_t& capacity, uint64_t needed,
                     WGPUBufferUsage usage, const char* label) {
    if (buffer && capacity >= needed)
        return;
    capacity = align4(std::max<uint64_t>(needed + needed / 2, 4096));
    WGPUBufferDescriptor bd = WGPU_BUFFER_DESCRIPTOR_INIT;
    bd.label = text(label);
    bd.size = capacity;
    bd.usage = usage | WGPUBufferUsage_CopyDst;
    buffer = wgpu::Buffer::Acquire(wgpuDeviceCreateBuffer(s.info.device, &bd));
}

void setup_render_state(WGPURenderPassEncoder pass, DeviceObjects& o, const FrameBuffers& fb,
                        float vw, float vh) {
    wgpuRenderPassEncoderSetViewport(pass, 0, 0, vw, vh, 0, 1);
    wgpuRenderPassEncoderSetVertexBuffer(pass, 0, fb.vertices.Get(), 0, fb.vertex_capacity);
    wgpuRenderPassEncoderSetIndexBuffer(pass, fb.indices.Get(),
                                        sizeof(ImDrawIdx) == 2 ? WGPUIndexFormat_Uint16
                                                               : WGPUIndexFormat_Uint32,
                                        0, fb.index_capacity);
    wgpuRenderPassEncoderSetPipeline(pass, o.pipeline.Get());
    wgpuRenderPassEncoderSetBindGroup(pass, 0, o.common.Get(), 0, nullptr);
    const WGPUColor zero{0, 0, 0, 0};
    wgpuRenderPassEncoderSetBlendConstant(pass, &zero);
}

} // namespace

bool init(const InitInfo& info) {
    State& s = state();
    s.info = info;
    s.frames.assign(std::max<uint32_t>(1, info.frames_in_flight), FrameBuffers{});
    s.frame_index = 0;
    s.initialized = info.device != nullptr;
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "prism_wgpu";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return s.initialized;
}

void shutdown() {
    invalidate_device_objects();
    State& s = state();
    drop_on_worker(std::move(s.frames));
    s.frames.clear();
    s.initialized = false;
    s.info = InitInfo{};
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    }
}

void create_device_objects() {
    State& s = state();
    if (!s.initialized)
        return;
    invalidate_device_objects();
    std::shared_ptr<DeviceObjects> objects;
    // Made on the worker: under OpenGL ES the context is current on one thread at a time.
    run_on_worker([&] { objects = make_objects(s.info); });
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    objects->font =
        upload_texture(s.info.device, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                       pixels, "Dear ImGui font texture", "Dear ImGui font texture view");
    io.Fonts->SetTexID(objects->font.view.Get());
    {
        std::lock_guard lock(s.mutex);
        s.objects = std::move(objects);
    }
    s.creations.fetch_add(1);
}

void invalidate_device_objects() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.objects)
        drop_on_worker(std::move(s.objects));
    s.objects.reset();
    if (ImGui::GetCurrentContext())
        ImGui::GetIO().Fonts->SetTexID(nullptr);
}

std::shared_ptr<DeviceObjects> current_objects() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.objects;
}

uint32_t device_object_creations() {
    return state().creations.load();
}

void render_draw_data(const ImDrawData& data, WGPURenderPassEncoder pass,
                      const std::shared_ptr<DeviceObjects>& objects, uint32_t surface_width,
                      uint32_t surface_height) {
    State& s = state();
    if (!objects || !s.initialized || s.frames.empty())
        return;
    const float fb_w = data.DisplaySize.x * data.FramebufferScale.x;
    const float fb_h = data.DisplaySize.y * data.FramebufferScale.y;
    if (!(fb_w > 0) || !(fb_h > 0) || data.TotalVtxCount <= 0)
        return;
    DeviceObjects& o = *objects;
    FrameBuffers& fb = s.frames[s.frame_index];
    s.frame_index = (s.frame_index + 1) % s.frames.size();

    const uint64_t vertex_bytes = uint64_t(data.TotalVtxCount) * sizeof(ImDrawVert);
    const uint64_t index_bytes = uint64_t(data.TotalIdxCount) * sizeof(ImDrawIdx);
    ensure_capacity(s, fb.vertices, fb.vertex_capacity, vertex_bytes, WGPUBufferUsage_Vertex,
                    "Dear ImGui vertex buffer");
    ensure_capacity(s, fb.indices, fb.index_capacity, index_bytes, WGPUBufferUsage_Index,
                    "Dear ImGui index buffer");
    std::vector<uint8_t> vertices(align4(vertex_bytes)), indices(align4(index_bytes));
    uint64_t vo = 0, io = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        const size_t vb = size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert);
        const size_t ib = size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx);
        if (vb)
            std::memcpy(vertices.data() + vo, list->VtxBuffer.Data, vb);
        if (ib)
            std::memcpy(indices.data() + io, list->IdxBuffer.Data, ib);
        vo += vb;
        io += ib;
    }
    WGPUQueue queue = gfx::frame_device().queue.Get();
    wgpuQueueWriteBuffer(queue, fb.vertices.Get(), 0, vertices.data(), vertices.size());
    if (!indices.empty())
        wgpuQueueWriteBuffer(queue, fb.indices.Get(), 0, indices.data(), indices.size());

    // Orthographic projection of the display rectangle onto clip space.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    const float mvp[4][4] = {
        {2.0f / (r - l), 0.0f, 0.0f, 0.0f},
        {0.0f, 2.0f / (t - b), 0.0f, 0.0f},
        {0.0f, 0.0f, 0.5f, 0.0f},
        {(r + l) / (l - r), (t + b) / (b - t), 0.5f, 1.0f},
    };
    wgpuQueueWriteBuffer(queue, o.uniforms.Get(), 0, mvp, sizeof mvp);

    const float vw = std::min(fb_w, float(surface_width));
    const float vh = std::min(fb_h, float(surface_height));
    setup_render_state(pass, o, fb, vw, vh);
    const ImVec2 clip_off = data.DisplayPos;
    const ImVec2 clip_scale = data.FramebufferScale;
    uint32_t global_vtx = 0, global_idx = 0;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList* list = data.CmdLists[n];
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) {
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    setup_render_state(pass, o, fb, vw, vh);
                else
                    cmd.UserCallback(list, &cmd);
                continue;
            }
            // The clip rectangle in framebuffer pixels, kept within the surface.
            const float x0 = std::max(0.0f, (cmd.ClipRect.x - clip_off.x) * clip_scale.x);
            const float y0 = std::max(0.0f, (cmd.ClipRect.y - clip_off.y) * clip_scale.y);
            const float x1 = std::min(vw, (cmd.ClipRect.z - clip_off.x) * clip_scale.x);
            const float y1 = std::min(vh, (cmd.ClipRect.w - clip_off.y) * clip_scale.y);
            if (!(x1 > x0) || !(y1 > y0) || cmd.ElemCount == 0)
                continue;
            const auto sx = static_cast<uint32_t>(x0), sy = static_cast<uint32_t>(y0);
            const auto sx1 = static_cast<uint32_t>(std::ceil(x1)),
                       sy1 = static_cast<uint32_t>(std::ceil(y1));
            wgpuRenderPassEncoderSetScissorRect(pass, sx, sy, sx1 - sx, sy1 - sy);
            auto view = static_cast<WGPUTextureView>(cmd.TextureId);
            if (!view)
                continue;
            wgpuRenderPassEncoderSetBindGroup(pass, 1, texture_group(s, o, view), 0, nullptr);
            wgpuRenderPassEncoderDrawIndexed(pass, cmd.ElemCount, 1, cmd.IdxOffset + global_idx,
                                             static_cast<int32_t>(cmd.VtxOffset + global_vtx), 0);
        }
        global_idx += static_cast<uint32_t>(list->IdxBuffer.Size);
        global_vtx += static_cast<uint32_t>(list->VtxBuffer.Size);
    }
    const auto full_w = static_cast<uint32_t>(vw), full_h = static_cast<uint32_t>(vh);
    wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, full_w, full_h);
}

} // namespace prism::imgui::wgpu_renderer
