// The UI renderer on a headless CPU-adapter device: frames whose UI goes into a target of
// its own, read back as stored. For the probe's pictures, the renderer's device tests and
// its bench.
#pragma once

#include "graphics/rmlui/render_interface.h"
#include "tools/gxprobe/headless_frames.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rmlprobe {

class UiFrames {
  public:
    // The frame pipeline on the adapter and a UI target of the size and format; false
    // without a device.
    bool start(jbx_test::CpuAdapter adapter, uint32_t width, uint32_t height,
               WGPUTextureFormat format = WGPUTextureFormat_RGBA8Unorm);
    // One frame: `record` runs between the renderer's frame begin and end. With a
    // backdrop the game picture is that colour and the UI is drawn over it. Returns the
    // labels of the passes the UI recorded, in order.
    std::vector<std::string> frame(const std::function<void()>& record,
                                   std::optional<std::array<uint8_t, 3>> backdrop = std::nullopt);
    // The target's texels as stored, four bytes a texel, rows top to bottom.
    std::vector<uint8_t> read_target();
    void stop();
    ~UiFrames() { stop(); }

    prism::rmlui::WebGPURenderInterface& renderer() { return *renderer_; }
    // What the renderer's frame end answered for the last frame.
    bool drew = false;
    gxprobe::HeadlessFrames frames;
    prism::gpu::RenderTexture target;

  private:
    std::unique_ptr<prism::rmlui::WebGPURenderInterface> renderer_;
    prism::gpu::RenderTexture present_;
};

} // namespace rmlprobe
