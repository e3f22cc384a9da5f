// Shader commands over pipeline-key files (2772 bytes each): shader-info, wgsl, compile
// and render.
#include "graphics/frame/bind_group_cache.h"
#include "graphics/frame/frame_device.h"
#include "graphics/frame/frame_resources.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_back/gx_bind_groups.h"
#include "graphics/gx_back/gx_pipeline.h"
#include "graphics/gx_back/gx_shaders.h"
#include "graphics/gx_back/texture_objects.h"
#include "graphics/gx_back/uniform_layout.h"
#include "tools/gxprobe/gxprobe.h"
#include "tools/gxprobe/probe_gpu.h"
#include "tools/gxprobe/texture_readback.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <xxhash.h>

namespace gxprobe {
using prism::gx::PipelineConfig;

bool read_key(const std::string& path, PipelineConfig& key) {
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes))
        return false;
    if (bytes.size() != sizeof key) {
        fprintf(stderr, "gxprobe: %s has %zu bytes, a pipeline key has %zu\n", path.c_str(),
                bytes.size(), sizeof key);
        return false;
    }
    std::memcpy(static_cast<void*>(&key), bytes.data(), sizeof key);
    return true;
}

namespace {
std::string shader_hash(const PipelineConfig& key) {
    return fmt::format("{:x}", XXH3_64bits(&key.shader_config, sizeof key.shader_config));
}

ProbeGpu* g_gpu;
} // namespace

int shader_info(const Args& args) {
    uint32_t align = 256;
    size_t at = 0;
    if (args.size() == 3 && args[0] == "--align") {
        if (!parse_u32(args[1], align) || align == 0 || (align & (align - 1)) != 0)
            return usage();
        at = 2;
    } else if (args.size() != 1) {
        return usage();
    }
    PipelineConfig key;
    if (!read_key(args[at], key))
        return kRefused;
    prism::gfx::frame_device().uniform_alignment = align;
    const prism::gx::ShaderInfo info = prism::gfx::gx::build_shader_info(key.shader_config);
    const std::pair<const char*, uint64_t> sets[] = {
        {"sampled_tex_coords", info.sampled_tex_coords},
        {"sampled_textures", info.sampled_textures},
        {"sampled_kcolors", info.sampled_kcolors},
        {"sampled_color_channels", info.sampled_color_channels},
        {"loads_tev_reg", info.loads_tev_reg},
        {"writes_tev_reg", info.writes_tev_reg},
        {"uses_pt_tex_mtx", info.uses_pt_tex_mtx},
        {"uses_tex_mtx", info.uses_tex_mtx},
        {"indexed_or_matrix_attrs", info.indexed_or_matrix_attrs},
        {"used_ind_stages", info.used_ind_stages},
        {"ind_sampled_textures", info.ind_sampled_textures},
        {"uses_ind_mtx", info.uses_ind_mtx}};
    std::string out;
    for (const auto& [name, value] : sets)
        out += fmt::format("{}=0x{:x}\n", name, value);
    out += fmt::format("uniform_size={}\nflags=0x{:x}\n", info.uniform_size, info.flags);
    const prism::gx::UniformLayout layout =
        prism::gx::uniform_layout(info, key.shader_config.chan_ctrl);
    for (uint32_t i = 0; i < layout.count; ++i)
        out += fmt::format("member {} {} {}\n",
                           prism::gx::uniform_member_name(layout.members[i].field),
                           layout.members[i].offset, layout.members[i].size);
    fputs(out.c_str(), stdout);
    return kDone;
}

int wgsl(const Args& args) {
    if (args.size() != 1)
        return usage();
    PipelineConfig key;
    if (!read_key(args[0], key))
        return kRefused;
    fputs(prism::gfx::gx::generate_shader_source(key.shader_config).c_str(), stdout);
    return kDone;
}

int compile(const Args& args) {
    jbx_test::CpuAdapter adapter;
    if (args.size() < 3 || args[0] != "--adapter" || !parse_adapter(args[1], adapter))
        return usage();
    ProbeGpu gpu;
    if (!gpu.open(adapter)) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return kRefused;
    }
    start_gx_pipelines(gpu);
    const uint64_t modules_before = prism::gfx::gx::shader_modules_created();
    uint32_t ok = 0, total = 0;
    int result = kDone;
    for (size_t i = 2; i < args.size(); ++i) {
        ++total;
        PipelineConfig key;
        if (!read_key(args[i], key)) {
            result = kRefused;
            continue;
        }
        wgpu::RenderPipeline pipeline;
        std::string error = gpu.scoped([&] { pipeline = prism::gx::create_pipeline(key); });
        if (error.empty() && !pipeline)
            error = "no pipeline";
        if (error.empty()) {
            ++ok;
            printf("ok %s GX Shader %s\n", args[i].c_str(), shader_hash(key).c_str());
            printf("pipeline %s %s\n", args[i].c_str(), prism::gx::pipeline_label(key).c_str());
        } else {
            printf("error %s %s\n", args[i].c_str(), error.c_str());
        }
    }
    printf(
        "compiled %u of %u, modules %llu\n", ok, total,
        static_cast<unsigned long long>(prism::gfx::gx::shader_modules_created() - modules_before));
    stop_gx_pipelines();
    return ok == total ? result : kRefused;
}

namespace {
struct TexArg {
    uint32_t map, width, height, mode0 = 0, mode1 = 0;
    std::string file;
};

bool parse_tex(const std::string& text, TexArg& out) {
    const size_t eq = text.find('='), x = text.find('x', eq), colon = text.find(':', x);
    if (eq == std::string::npos || x == std::string::npos || colon == std::string::npos)
        return false;
    if (!parse_u32(text.substr(0, eq), out.map, 7) ||
        !parse_u32(text.substr(eq + 1, x - eq - 1), out.width, 4096) ||
        !parse_u32(text.substr(x + 1, colon - x - 1), out.height, 4096) || !out.width ||
        !out.height)
        return false;
    std::vector<std::string> rest;
    size_t from = colon + 1;
    for (;;) {
        const size_t next = text.find(':', from);
        rest.push_back(text.substr(from, next == std::string::npos ? next : next - from));
        if (next == std::string::npos)
            break;
        from = next + 1;
    }
    if (rest.empty() || rest.size() > 3 || rest[0].empty())
        return false;
    out.file = rest[0];
    return (rest.size() < 2 || parse_u32(rest[1], out.mode0)) &&
           (rest.size() < 3 || parse_u32(rest[2], out.mode1));
}

void write_now(const void* data, uint32_t bytes_per_row, uint32_t rows,
               prism::gfx::TexelCopyTexture&& destination, const prism::gfx::Extent3D& extent) {
    write_upload_now(g_gpu->queue.Get(), data, bytes_per_row, rows, destination, extent);
}
} // namespace

int render(const Args& args) {
    jbx_test::CpuAdapter adapter;
    if (args.size() < 6 || args[0] != "--adapter" || !parse_adapter(args[1], adapter))
        return usage();
    const std::string key_file = args[2], uniform_file = args[3], verts_file = args[4],
                      out_file = args[5];
    std::string arrays_file;
    uint32_t count = 0, instances = 1;
    bool count_given = false;
    std::vector<TexArg> textures;
    for (size_t i = 6; i < args.size(); i += 2) {
        if (i + 1 >= args.size())
            return usage();
        const std::string& name = args[i];
        const std::string& value = args[i + 1];
        if (name == "--arrays") {
            arrays_file = value;
        } else if (name == "--count") {
            if (!parse_u32(value, count))
                return usage();
            count_given = true;
        } else if (name == "--instances") {
            if (!parse_u32(value, instances))
                return usage();
        } else if (name == "--tex") {
            TexArg t;
            if (!parse_tex(value, t))
                return usage();
            textures.push_back(t);
        } else {
            return usage();
        }
    }
    PipelineConfig key;
    std::vector<uint8_t> uniform, verts, arrays(4, 0);
    if (!read_key(key_file, key) || !read_file(uniform_file, uniform) ||
        !read_file(verts_file, verts) || (!arrays_file.empty() && !read_file(arrays_file, arrays)))
        return kRefused;
    const uint32_t expansion = key.shader_config.flags & 3;
    if (!count_given && expansion == 0) {
        if (!key.shader_config.vertex_stride) {
            fprintf(stderr, "gxprobe: the key has no vertex stride: give --count\n");
            return kRefused;
        }
        count = static_cast<uint32_t>(verts.size() / key.shader_config.vertex_stride);
    }

    ProbeGpu gpu;
    if (!gpu.open(adapter)) {
        fprintf(stderr, "gxprobe: no %s device\n", jbx_test::cpu_adapter_name(adapter));
        return kRefused;
    }
    g_gpu = &gpu;
    WGPUDevice device = gpu.device.Get();
    start_gx_pipelines(gpu);
    prism::gfx::set_texture_device({device, prism::gfx::TextureCaps{}, WGPUTextureFormat_BGRA8Unorm,
                                    write_now, WGPUTextureUsage_None});
    int result = kRefused;
    std::vector<uint8_t> pixels;
    const prism::gx::DrawState saved_binds = prism::gx::draw_state;
    std::string error = gpu.scoped([&] {
        PipelineConfig drawn = key;
        drawn.sample_count = 1;
        const wgpu::RenderPipeline pipeline = prism::gx::create_pipeline(drawn);
        if (!pipeline)
            return;

        const wgpu::Buffer vbuf = gpu.buffer(verts.data(), verts.size(), WGPUBufferUsage_Storage);
        const wgpu::Buffer abuf = gpu.buffer(arrays.data(), arrays.size(), WGPUBufferUsage_Storage);
        std::vector<uint8_t> ubytes = uniform;
        ubytes.resize((ubytes.size() + 15) & ~size_t{15});
        const wgpu::Buffer ubuf = gpu.buffer(ubytes.data(), ubytes.size(), WGPUBufferUsage_Uniform);
        const uint16_t corners[6] = {0, 1, 3, 3, 2, 0};
        const wgpu::Buffer ibuf = gpu.buffer(corners, sizeof corners, WGPUBufferUsage_Index);

        const prism::gfx::FrameResources& frame = prism::gfx::frame_resources();
        WGPUBindGroupEntry se[2] = {WGPU_BIND_GROUP_ENTRY_INIT, WGPU_BIND_GROUP_ENTRY_INIT};
        se[0].binding = 0;
        se[0].buffer = vbuf.Get();
        se[0].size = wgpuBufferGetSize(vbuf.Get());
        se[1].binding = 1;
        se[1].buffer = abuf.Get();
        se[1].size = wgpuBufferGetSize(abuf.Get());
        WGPUBindGroupDescriptor gd = WGPU_BIND_GROUP_DESCRIPTOR_INIT;
        gd.layout = frame.static_layout.Get();
        gd.entryCount = 2;
        gd.entries = se;
        auto storage_group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device, &gd));
        WGPUBindGroupEntry ue = WGPU_BIND_GROUP_ENTRY_INIT;
        ue.binding = 0;
        ue.buffer = ubuf.Get();
        ue.size = ubytes.size();
        gd.layout = frame.uniform_layout.Get();
        gd.entryCount = 1;
        gd.entries = &ue;
        auto uniform_group = wgpu::BindGroup::Acquire(wgpuDeviceCreateBindGroup(device, &gd));

        // Group 2 as draws get it: the maps bound in the draw state, their samplers from
        // the mode words.
        for (prism::gx::TextureBind& b : prism::gx::draw_state.texture_binds)
            b = prism::gx::TextureBind{};
        for (const TexArg& t : textures) {
            std::vector<uint8_t> texels;
            if (!read_file(t.file, texels))
                return;
            prism::gx::TextureBind& b = prism::gx::draw_state.texture_binds[t.map];
            b.texture =
                prism::gfx::new_static_texture_2d(t.width, t.height, 1, prism::gfx::GX_TF_RGBA8_PC,
                                                  {texels.data(), texels.size()}, false, "probe");
            if (!b.texture)
                return;
            b.snapshot.mode0 = t.mode0;
            b.snapshot.mode1 = t.mode1;
        }
        const prism::gx::ShaderInfo info = prism::gfx::gx::build_shader_info(key.shader_config);
        const uint64_t group_id = prism::gx::build_texture_bind_group(info);
        const wgpu::BindGroup texture_group =
            group_id ? prism::gfx::get_bind_group_by_id(group_id) : wgpu::BindGroup{};

        WGPUTextureDescriptor td = WGPU_TEXTURE_DESCRIPTOR_INIT;
        td.size = {64, 64, 1};
        td.format = kColorFormat;
        td.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
        auto color = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
        auto color_view = wgpu::TextureView::Acquire(wgpuTextureCreateView(color.Get(), nullptr));
        td.format = kDepthFormat;
        td.usage = WGPUTextureUsage_RenderAttachment;
        auto depth = wgpu::Texture::Acquire(wgpuDeviceCreateTexture(device, &td));
        auto depth_view = wgpu::TextureView::Acquire(wgpuTextureCreateView(depth.Get(), nullptr));

        auto encoder =
            wgpu::CommandEncoder::Acquire(wgpuDeviceCreateCommandEncoder(device, nullptr));
        WGPURenderPassColorAttachment ca = WGPU_RENDER_PASS_COLOR_ATTACHMENT_INIT;
        ca.view = color_view.Get();
        ca.loadOp = WGPULoadOp_Clear;
        ca.storeOp = WGPUStoreOp_Store;
        ca.clearValue = {0, 0, 0, 0};
        WGPURenderPassDepthStencilAttachment da = WGPU_RENDER_PASS_DEPTH_STENCIL_ATTACHMENT_INIT;
        da.view = depth_view.Get();
        da.depthLoadOp = WGPULoadOp_Clear;
        da.depthStoreOp = WGPUStoreOp_Store;
        da.depthClearValue = 0.0f;
        WGPURenderPassDescriptor rp = WGPU_RENDER_PASS_DESCRIPTOR_INIT;
        rp.colorAttachmentCount = 1;
        rp.colorAttachments = &ca;
        rp.depthStencilAttachment = &da;
        auto pass =
            wgpu::RenderPassEncoder::Acquire(wgpuCommandEncoderBeginRenderPass(encoder.Get(), &rp));
        wgpuRenderPassEncoderSetViewport(pass.Get(), 0, 0, 64, 64, 0, 1);
        wgpuRenderPassEncoderSetPipeline(pass.Get(), pipeline.Get());
        wgpuRenderPassEncoderSetBindGroup(pass.Get(), 0, storage_group.Get(), 0, nullptr);
        const uint32_t offset = 0;
        wgpuRenderPassEncoderSetBindGroup(pass.Get(), 1, uniform_group.Get(), 1, &offset);
        wgpuRenderPassEncoderSetBindGroup(
            pass.Get(), 2, texture_group ? texture_group.Get() : prism::gx::empty_bind_group(), 0,
            nullptr);
        if (expansion) {
            wgpuRenderPassEncoderSetIndexBuffer(pass.Get(), ibuf.Get(), WGPUIndexFormat_Uint16, 0,
                                                sizeof corners);
            wgpuRenderPassEncoderDrawIndexed(pass.Get(), 6, instances, 0, 0, 0);
        } else {
            wgpuRenderPassEncoderDraw(pass.Get(), count, 1, 0, 0);
        }
        wgpuRenderPassEncoderEnd(pass.Get());
        auto commands =
            wgpu::CommandBuffer::Acquire(wgpuCommandEncoderFinish(encoder.Get(), nullptr));
        WGPUCommandBuffer list = commands.Get();
        wgpuQueueSubmit(gpu.queue.Get(), 1, &list);
        pixels = gpu.read_rgba8(color, 64, 64);
    });
    gpu.flush();
    for (const std::string& e : gpu.errors)
        fprintf(stderr, "gxprobe: device error: %s\n", e.c_str());
    if (!error.empty())
        fprintf(stderr, "gxprobe: %s\n", error.c_str());
    else if (pixels.size() == 64 * 64 * 4 && write_file(out_file, pixels.data(), pixels.size()))
        result = kDone;
    prism::gx::draw_state = saved_binds;
    prism::gfx::reset_texture_device();
    stop_gx_pipelines();
    g_gpu = nullptr;
    return result;
}

} // namespace gxprobe
