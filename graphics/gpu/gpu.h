// The WebGPU device for one backend: instance, window surface, adapter, device, queue,
// surface format and present mode, and the render targets the frame is drawn into.
#pragma once

#include "graphics/prism.h"
#include "graphics/webgpu/wgpu.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace prism::gpu {

struct RenderTexture {
    wgpu::Texture texture;
    wgpu::TextureView view;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth_or_layers = 1;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    wgpu::Sampler sampler;
};

struct GraphicsConfig {
    WGPUSurfaceConfiguration surface;
    WGPUTextureFormat depth_format;
    uint32_t msaa_samples;
    uint16_t max_anisotropy;
};

bool initialize(prism_backend backend, bool allow_cpu_adapter);
bool configure_surface(bool recreate);
void resize_targets(uint32_t fb_width, uint32_t fb_height, uint32_t surface_width,
                    uint32_t surface_height, bool force);
void release_surface();
// Lets go of the surface handle without unconfiguring it: after an acquisition error
// the surface is not trusted with more calls. The next frame makes a new one.
void drop_surface();
// The surface belongs to the main thread, which reads it unlocked: called on the render
// worker, the two above only ask, and the worker presents to nothing from then on. The
// main thread carries the request out at its next frame start (or surface change).
void settle_surface();
void shutdown();
RenderTexture create_render_texture(uint32_t width, uint32_t height, bool multisampled);

WGPUInstance instance();
WGPUDevice device();
WGPUQueue queue();
WGPUSurface surface();
// The surface the render worker may present to: none once it asked for it to go.
WGPUSurface presentable_surface();
// True while the null backend draws for a window without a native surface.
bool headless();
WGPUBackendType backend_type();
GraphicsConfig& graphics_config();
float ssaa_scale();
// The supersampling factor the next target rebuild uses.
void set_ssaa_scale(float factor);
uint32_t max_texture_dimension_2d();
bool core_features_enabled();
bool bc_textures_supported();
bool astc_textures_supported();
bool texture_swizzle_supported();
bool timestamps_supported();
RenderTexture& color_target();
// Empty without MSAA.
RenderTexture& resolve_target();
RenderTexture& depth_target();
RenderTexture& present_target();
// The resolve target under MSAA, otherwise the colour target.
RenderTexture& present_source();

// The platform surface source for the window (X11 or Wayland), or none.
std::shared_ptr<WGPUChainedStruct> surface_source_from_window(SDL_Window* window);

// The Dawn toggles the device is made with (validation and robustness off), for tools
// that measure on a device of their own.
WGPUDawnTogglesDescriptor device_toggles();

// The choices initialize makes, over the adapter's offers.
WGPUTextureFormat choose_surface_format(std::span<const WGPUTextureFormat> offered);
WGPUPresentMode choose_present_mode(std::span<const WGPUPresentMode> offered, bool vsync,
                                    WGPUBackendType backend);
struct RequiredLimits {
    WGPULimits limits;
    WGPUCompatibilityModeLimits compat;
};
RequiredLimits required_limits(const WGPULimits& adapter);
// The render-target size for an fb of width x height with the supersampling factor,
// kept within max_dim when it is known (non-zero).
struct TargetSize {
    uint32_t width, height;
};
TargetSize supersampled_size(uint32_t width, uint32_t height, float factor, uint32_t max_dim);

// Under OpenGL ES: makes the device's context current nowhere, so that another thread
// can take it (call after the device was used).
void release_gl_context();
// Makes the context the last release let go of current on this thread again.
void acquire_gl_context();
// The same for the EGL context of any device (a tool's headless one), whatever the
// layer's own backend.
// A taker waits while another thread holds the context; one held longer than the limit
// (five seconds for the plain form) ends the run with a line naming the holder.
void release_egl_context();
void acquire_egl_context();
void acquire_egl_context_within(std::chrono::milliseconds limit);
// Whether this thread has an EGL context current.
bool egl_context_current_here();

// wgpuDeviceCreate*Pipeline, but a blob from Dawn's cache that Dawn refuses during the
// build is a miss: its rows go, with a warning, and the pipeline is built again.
WGPURenderPipeline create_render_pipeline(WGPUDevice device,
                                          const WGPURenderPipelineDescriptor* desc);
WGPUComputePipeline create_compute_pipeline(WGPUDevice device,
                                            const WGPUComputePipelineDescriptor* desc);
// Where the shaders compile in this process (a CPU adapter): large blocks are mapped
// and unmapped on their own, so that freed compiler scratch leaves the resident set.
void keep_large_scratch_out_of_the_heap();
// Gives the C library's free pages back when a pipeline build since the last time it did
// was left without (builds in a burst trim at most a few times a second); called as a
// frame ends.
void return_owed_free_pages();

// The device callbacks: warnings while the device is being made, fatal afterwards; the
// device our own shutdown destroys is no loss.
void on_uncaptured_error(uint32_t type, WGPUStringView message);
void on_device_lost(WGPUDeviceLostReason reason, WGPUStringView message);

} // namespace prism::gpu
