// Sprite and wipe drawing read back from the FIFO decoded into the frame's draws, with
// a render width of the test's choosing.
#pragma once

#include "tests/gx_front/gx_decode_fixture.h"
#include "tests/sprites/sprite_fixture.h"

#include <cstring>
#include <vector>

extern int32_t g_render_width;

namespace drawtest {

inline float be_f32(const uint8_t* p) {
    uint32_t u = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    float f;
    memcpy(&f, &u, 4);
    return f;
}

class Draw : public gxtest::Decode {
  protected:
    void SetUp() override {
        g_render_width = 640;
        heap_use();
        gxtest::Decode::SetUp();
    }
    // Every vertex of the frame's draws, in order, as stride-byte records.
    static std::vector<std::vector<uint8_t>> vertices(size_t stride) {
        prism::gx::fifo::flush();
        std::vector<std::vector<uint8_t>> out;
        for (const prism::gfx::GxDraw& d : draws()) {
            gxtest::Bytes b = vertex_bytes(d);
            for (size_t at = 0; at + stride <= b.size(); at += stride)
                out.emplace_back(b.begin() + at, b.begin() + at + stride);
        }
        return out;
    }
};

} // namespace drawtest
