// A front end just initialised with its power-on state decoded, and an open frame
// whose recording the tests read.
#pragma once

#include "graphics/frame/frame_services.h"
#include "graphics/gx_back/gx_backend.h"
#include "graphics/gx_front/command_processor.h"
#include "graphics/pipeline_cache/pipeline_cache.h"
#include "tests/gx_front/gx_fixture.h"
#include "tests/gx_front/gx_stream_bytes.h"

#include <vector>

namespace gxtest {

class Decode : public ::testing::Test {
  protected:
    void SetUp() override {
        // Forgets the pipelines earlier tests built: every key a test draws is built again.
        prism::gfx::shutdown_pipeline_cache();
        prism::gfx::set_render_target_size(640, 480);
        prism::gfx::begin_frame();
        GXInit(nullptr, 0);
        prism::gx::flush_dirty_state();
        prism::gx::fifo::flush();
    }
    void TearDown() override {
        prism::gx::fifo::set_capture_hook(nullptr, nullptr);
        GXEnd();
        prism::gx::fifo::reset();
        prism::gfx::finish();
        prism::gfx::end_frame();
    }

    static prism::gfx::FramePacket& packet() { return *prism::gfx::recording().packet; }
    static std::vector<prism::gfx::GxDraw> draws() {
        std::vector<prism::gfx::GxDraw> out;
        for (const prism::gfx::RenderPass& pass : packet().passes)
            for (const prism::gfx::Command& c : pass.commands)
                if (c.type == prism::gfx::CommandType::Draw &&
                    c.payload.draw.type == prism::gfx::ShaderType::GX)
                    out.push_back(c.payload.draw.gx);
        return out;
    }
    // The EFB copies of the frame so far, each with the clears of the pass after it.
    struct Copy {
        prism::gfx::PendingEfbCopy copy;
        bool clears_color, clears_depth;
    };
    static std::vector<Copy> copies() {
        std::vector<Copy> out;
        const auto& passes = packet().passes;
        for (size_t i = 0; i + 1 < passes.size(); ++i)
            if (passes[i].pending_copy.destination)
                out.push_back({passes[i].pending_copy, passes[i + 1].clear_color_flag != 0,
                               passes[i + 1].clear_depth_flag != 0});
        return out;
    }
    static std::vector<uint16_t> indices(const prism::gfx::GxDraw& d) {
        const uint8_t* p = packet().indices.data() + d.index_range.offset();
        std::vector<uint16_t> v(d.index_range.size() / 2);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = static_cast<uint16_t>(p[2 * i] | p[2 * i + 1] << 8);
        return v;
    }
    static Bytes vertex_bytes(const prism::gfx::GxDraw& d) {
        const uint8_t* p = packet().vertices.data() + d.vertex_range.offset();
        return Bytes(p, p + d.vertex_range.size());
    }
    static void quad_xyz(float x0, float y0) {
        GXPosition3f32(x0, y0, 0);
        GXPosition3f32(x0 + 1, y0, 0);
        GXPosition3f32(x0 + 1, y0 + 1, 0);
        GXPosition3f32(x0, y0 + 1, 0);
    }
    static void position_format() {
        GXClearVtxDesc();
        GXSetVtxAttrFmt(0, 9, 1, 4, 0);
    }
};

} // namespace gxtest
