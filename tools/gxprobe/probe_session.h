// A headless device of a CPU adapter with the frame pipeline and the GX back end's GPU
// modules started on it, for the probe's copy, palette and depth-peek commands and
// their tests. Textures are made in RGBA8 and can be read back.
#pragma once

#include "graphics/frame/frame_packet.h"
#include "graphics/gx_back/texture_objects.h"
#include "tests/graphics/cpu_adapter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gxprobe {

class ProbeSession {
  public:
    ProbeSession() = default;
    ProbeSession(const ProbeSession&) = delete;
    ProbeSession& operator=(const ProbeSession&) = delete;
    ~ProbeSession();

    // The device gets the core feature set where the adapter has it; `device_chain`
    // extends its descriptor (Dawn toggles, say).
    bool start(jbx_test::CpuAdapter adapter, const WGPUChainedStruct* device_chain = nullptr);
    void stop();

    // A texture of the given format and usage, its level 0 written from `rgba` when that
    // is not empty.
    wgpu::Texture make_texture(uint32_t width, uint32_t height, WGPUTextureFormat format,
                               WGPUTextureUsage usage, const std::vector<uint8_t>& bytes = {},
                               uint32_t bytes_per_texel = 4, uint32_t samples = 1);
    static wgpu::TextureView view_of(const wgpu::Texture& texture);
    // A TextureRef over a texture made here, as the back end's creators fill it.
    static prism::gfx::TextureHandle wrap(const wgpu::Texture& texture, uint32_t width,
                                          uint32_t height, WGPUTextureFormat format);

    // A copy-only pass with the EFB copy of the rectangle (x, y, w, h) of a SW x SH colour
    // source into the destination pending; its UV transform sits at offset 0 of the shared
    // uniform buffer.
    prism::gfx::RenderPass copy_pass(const wgpu::Texture& source, uint32_t sw, uint32_t sh,
                                     uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                                     uint32_t format, prism::gfx::TextureHandle destination);
    // Writes bytes into the shared uniform buffer at the offset.
    void write_uniform(uint32_t offset, const void* data, size_t size);
    // Records with a fresh command encoder, here or on the render worker, then submits
    // and lets the queue finish.
    void record(const std::function<void(WGPUCommandEncoder)>& fn, bool on_worker = false);
    // Processes the instance's events on the render worker.
    void process_events();
    // Starts mapping the depth-peek read-backs on the render worker, as the present step
    // does, and processes events there until a result arrives (5 s at most).
    bool map_depth_peeks();
    // Every level, level 0 first.
    std::vector<uint8_t> read_levels(const prism::gfx::TextureRef& texture);
    // Prints the device's errors to standard error; true when there were none.
    bool report_errors();

    jbx_test::HeadlessDevice gpu;

  private:
    bool started_ = false;
};

} // namespace gxprobe
