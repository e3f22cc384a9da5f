// Whole GX frames at the console's 640 x 480 on a headless CPU adapter: game code draws
// through the FIFO, the command processor and the GX back end into an EFB target of the
// logical frame's own size (one render pixel per EFB pixel), read back afterwards.
#pragma once

#include "graphics/gx_back/draw_state.h"
#include "graphics/gx_back/texture_caches.h"
#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tools/gxprobe/headless_frames.h"
#include "tools/gxprobe/probe_gpu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace jbx_test {

using Rgba = std::array<uint8_t, 4>;

class GxFrameGpu : public ::testing::TestWithParam<CpuAdapter> {
  protected:
    static constexpr uint32_t kWidth = 640, kHeight = 480;

    // The colour every frame opens with; no picture under test uses it.
    static constexpr GXColor kClear{32, 64, 96, 255};

    void SetUp() override {
        saved_state = prism::gx::draw_state;
        ASSERT_TRUE(frames.start(GetParam(), kWidth, kHeight)) << "no device";
        // A frame opens with the clear colour decoded before it.
        frames.frame([] {
            GXInit(nullptr, 0);
            GXSetCopyClear(kClear, 0xFFFFFF);
            prism::gx::flush_dirty_state();
            prism::gx::fifo::flush();
        });
    }
    void TearDown() override {
        // Textures of this device must not be found by the next test's.
        for (prism::gx::TextureBind& b : prism::gx::draw_state.texture_binds)
            b = prism::gx::TextureBind{};
        prism::gx::clear_texture_caches();
        frames.stop();
        prism::gx::draw_state = saved_state;
        EXPECT_TRUE(frames.gpu.errors.empty()) << frames.gpu.errors.front();
    }

    // The EFB after one frame of `record`'s drawing.
    std::vector<uint8_t> frame(const std::function<void()>& record) {
        frames.frame([&] {
            record();
            prism::gx::fifo::flush();
        });
        return gxprobe::read_rgba8(frames.gpu, frames.color(), kWidth, kHeight);
    }
    // A draw is skipped while its pipeline is being built: frames of `record` until the
    // pixel at (x, y) no longer shows the clear colour, or a few frames after every
    // requested pipeline has been built (however long the builds take under load).
    std::vector<uint8_t> frame_drawn_at(const std::function<void()>& record, uint32_t x,
                                        uint32_t y) {
        std::vector<uint8_t> px;
        for (int attempt = 0, idle = 0; attempt < 2000 && idle < 5; ++attempt) {
            px = frame(record);
            if (px.size() == size_t{kWidth} * kHeight * 4 && at(px, x, y) != clear_rgba())
                break;
            uint32_t queued = 0, created = 0;
            prism::gfx::pipeline_stats(queued, created);
            idle = queued ? 0 : idle + 1;
        }
        return px;
    }

    static Rgba at(const std::vector<uint8_t>& px, uint32_t x, uint32_t y) {
        const size_t i = (size_t{y} * kWidth + x) * 4;
        return {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    static Rgba clear_rgba() { return {kClear.r, kClear.g, kClear.b, kClear.a}; }
    static std::string text(const Rgba& c) {
        return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
               std::to_string(c[2]) + ", " + std::to_string(c[3]) + ")";
    }

    gxprobe::HeadlessFrames frames;
    prism::gx::DrawState saved_state;
};

inline std::string adapter_param_name(const ::testing::TestParamInfo<CpuAdapter>& info) {
    return cpu_adapter_name(info.param);
}

} // namespace jbx_test
