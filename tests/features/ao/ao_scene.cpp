// The ambient-occlusion tests' scene: a custom draw that fills the EFB pass with a grey
// floor and a wall standing on it, colour and reversed depth, and its camera record.
#include "tests/features/ao/ao_scene.h"

#include "graphics/frame/custom_draws.h"
#include "graphics/gx_back/conversion_pass.h"

#include <string>

namespace gfx = prism::gfx;

namespace {

// Grey everywhere; reversed depth of a floor 10 below the eye and a wall 60 ahead of it
// (fov 60, aspect 4:3, near 1, far 1000, as `ao_scene_camera()` says).
constexpr const char* kSceneWgsl = R"(
struct Out {
    @location(0) color: vec4f,
    @builtin(frag_depth) depth: f32,
};

@vertex
fn vs_main(@builtin(vertex_index) i: u32) -> @builtin(position) vec4f {
    var c = array<vec2f, 3>(vec2f(-1.0, 1.0), vec2f(-1.0, -3.0), vec2f(3.0, 1.0));
    return vec4f(c[i], 0.0, 1.0);
}

fn raw(z: f32) -> f32 {
    if (z <= 0.0) {
        return 0.0;
    }
    return 1.0 - 1000.0 * (z - 1.0) / (z * 999.0);
}

@fragment
fn fs_main(@builtin(position) frag: vec4f) -> Out {
    let t = 0.57735;
    let ndc = frag.xy / vec2f(@@SIZE@@) * 2.0 - 1.0;
    var z = 0.0;
    if (ndc.y > 0.05) {
        z = 10.0 / (ndc.y * t);
    }
    let wx = ndc.x * 1.33333 * t * 60.0;
    let wy = -ndc.y * t * 60.0;
    if (abs(wx) < 12.0 && wy > -10.0 && wy < 10.0 && (z == 0.0 || z > 60.0)) {
        z = 60.0;
    }
    var o: Out;
    o.color = vec4f(0.5, 0.5, 0.5, 1.0);
    o.depth = raw(z);
    return o;
}
)";

wgpu::RenderPipeline g_scene;

void draw_scene(const gfx::CustomDrawContext& c, WGPURenderPassEncoder pass, const void*, uint32_t,
                void*) {
    if (!g_scene) {
        std::string source = kSceneWgsl;
        const std::string size = std::to_string(c.width) + ".0, " + std::to_string(c.height) + ".0";
        source.replace(source.find("@@SIZE@@"), 8, size);
        const wgpu::ShaderModule module = gfx::make_shader_module(c.device, "scene", source);
        WGPUColorTargetState target = WGPU_COLOR_TARGET_STATE_INIT;
        target.format = static_cast<WGPUTextureFormat>(c.color_format);
        WGPUFragmentState fs = WGPU_FRAGMENT_STATE_INIT;
        fs.module = module.Get();
        fs.entryPoint = {"fs_main", WGPU_STRLEN};
        fs.targetCount = 1;
        fs.targets = &target;
        WGPUDepthStencilState ds = WGPU_DEPTH_STENCIL_STATE_INIT;
        ds.format = static_cast<WGPUTextureFormat>(c.depth_format);
        ds.depthWriteEnabled = WGPUOptionalBool_True;
        ds.depthCompare = WGPUCompareFunction_Always;
        WGPURenderPipelineDescriptor d = WGPU_RENDER_PIPELINE_DESCRIPTOR_INIT;
        d.vertex.module = module.Get();
        d.vertex.entryPoint = {"vs_main", WGPU_STRLEN};
        d.depthStencil = &ds;
        d.multisample.count = c.sample_count;
        d.fragment = &fs;
        g_scene = wgpu::RenderPipeline::Acquire(wgpuDeviceCreateRenderPipeline(c.device, &d));
    }
    wgpuRenderPassEncoderSetViewport(pass, 0, 0, c.width, c.height, 0, 1);
    wgpuRenderPassEncoderSetScissorRect(pass, 0, 0, c.width, c.height);
    wgpuRenderPassEncoderSetPipeline(pass, g_scene.Get());
    wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
}

} // namespace

jbx_ao_frame_params ao_scene_camera() {
    jbx_ao_frame_params f{};
    f.tan_half_fov = 0.57735f;
    f.aspect = 1.33333f;
    f.near = 1.0f;
    f.far = 1000.0f;
    f.viewport[2] = f.viewport[3] = 1.0f;
    f.scissor[2] = f.scissor[3] = 1.0f;
    f.depth_near = 0.0f;
    f.depth_far = 1.0f;
    return f;
}

uint64_t ao_scene_register() {
    gfx::DrawTypeDescriptor d;
    d.name = "scene";
    d.callback = draw_scene;
    return gfx::register_draw_type(d);
}

void ao_scene_unregister(uint64_t type) {
    g_scene = nullptr;
    gfx::unregister_draw_type(type);
}
