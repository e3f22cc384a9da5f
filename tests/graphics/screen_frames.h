// The game's 640 x 480 screen on a CPU adapter: GX drawn in real frames over a known
// clear colour, and the EFB read back, for checks at exact pixels.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_front/gx.h"
#include "tools/gxprobe/headless_frames.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jbx_test {

class ScreenFrames {
  public:
    static constexpr uint32_t kWidth = 640, kHeight = 480;
    using Rgba = std::array<uint8_t, 4>;

    // The device, the frame pipeline and the front end, with `clear` as the EFB clear
    // colour of every later frame; false without a device.
    bool start(CpuAdapter adapter, GXColor clear);
    void stop();
    ~ScreenFrames() { stop(); }

    // Records `draw` (then flushes the FIFO) in frames until one frame drew all of it: a
    // draw whose pipeline is still being built is skipped, so that frame is one that
    // neither queued nor built a pipeline. Reads that frame back; false when no frame
    // within `max_frames` was whole.
    bool draw(const std::function<void()>& draw, int max_frames = 60);

    const std::vector<uint8_t>& picture() const { return picture_; }
    Rgba at(uint32_t x, uint32_t y) const;
    // The picture as a binary PPM (ImageMagick converts it), for looking at it.
    void save_ppm(const std::string& path) const;
    // Device errors so far (the first line of each).
    const std::vector<std::string>& errors() const { return frames_.gpu.errors; }

  private:
    gxprobe::HeadlessFrames frames_;
    prism::gx::DrawState saved_;
    std::vector<uint8_t> picture_;
    bool started_ = false;
};

} // namespace jbx_test
