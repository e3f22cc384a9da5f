#include "tests/graphics/screen_frames.h"

#include "graphics/gx_front/command_processor.h"
#include "graphics/gx_front/gx_fifo.h"
#include "graphics/gx_front/gx_shadow.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tools/gxprobe/probe_gpu.h"

#include <cstdio>

namespace jbx_test {

bool ScreenFrames::start(CpuAdapter adapter, GXColor clear) {
    saved_ = prism::gx::draw_state;
    if (!frames_.start(adapter, kWidth, kHeight))
        return false;
    started_ = true;
    // The clear colour a frame opens with is the one decoded before it.
    frames_.frame([clear] {
        GXInit(nullptr, 0);
        GXSetCopyClear(clear, 0xFFFFFF);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    });
    return true;
}

void ScreenFrames::stop() {
    if (!started_)
        return;
    started_ = false;
    frames_.stop();
    prism::gx::draw_state = saved_;
}

bool ScreenFrames::draw(const std::function<void()>& draw, int max_frames) {
    for (int i = 0; i < max_frames; ++i) {
        uint32_t queued = 0, created = 0, queued_after = 0, created_after = 0;
        prism::gfx::pipeline_stats(queued, created);
        frames_.frame([&] {
            draw();
            prism::gx::fifo::flush();
        });
        prism::gfx::pipeline_stats(queued_after, created_after);
        if (queued == 0 && queued_after == 0 && created_after == created) {
            picture_ = gxprobe::read_rgba8(frames_.gpu, frames_.color(), kWidth, kHeight);
            return picture_.size() == size_t{kWidth} * kHeight * 4;
        }
    }
    return false;
}

ScreenFrames::Rgba ScreenFrames::at(uint32_t x, uint32_t y) const {
    const uint8_t* p = &picture_[(size_t{y} * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void ScreenFrames::save_ppm(const std::string& path) const {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%u %u\n255\n", kWidth, kHeight);
    for (size_t i = 0; i + 4 <= picture_.size(); i += 4)
        fwrite(&picture_[i], 1, 3, f);
    fclose(f);
}

} // namespace jbx_test
