// The 3D manager's frame headless: 200 duplicates of a mesh under 4 cameras encoded into
// the FIFO by Ky3DFrameStart + Ky3DExec, against a memcpy of the frame's FIFO bytes in
// the same run.
#include "tests/scene3d/draw/model_fixture.h"

#include "graphics/gx_front/gx.h"
#include "graphics/gx_front/gx_fifo.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace jbx::contentpack;

namespace {
using Clock = std::chrono::steady_clock;

double us_since(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

Vxm triangles500() {
    Vxm v = vxm_min();
    VxmFace f;
    f.corners = {{{0, 0, -1, 0}, {1, 1, -1, 1}, {2, 2, -1, 2}, {}}};
    v.faces[0].faces.assign(500, f);
    return v;
}

void run(const char* name, const Vxm& v) {
    draw_scene_start();
    Ky3DCameraCreate(0xF);
    int16_t first = draw_model(v);
    if (first < 0) {
        fprintf(stderr, "model creation refused\n");
        return;
    }
    for (int i = 1; i < 200; ++i)
        Ky3DModelDuplicate(first);
    std::vector<uint8_t> sink;
    double best = 1e30, best_copy = 1e30;
    uint32_t bytes = 0;
    for (int round = 0; round < 40; ++round) {
        prism::gx::fifo::reset();
        Clock::time_point t = Clock::now();
        draw_frame();
        double us = us_since(t);
        bytes = prism::gx::fifo::size();
        sink.resize(bytes);
        t = Clock::now();
        memcpy(sink.data(), prism::gx::fifo::data(), bytes);
        double copy = us_since(t);
        if (round >= 5) {
            best = std::min(best, us);
            best_copy = std::min(best_copy, copy);
        }
    }
    prism::gx::fifo::reset();
    printf("scene %s 200 models x 4 cameras: %.1f us, FIFO %u bytes, memcpy %.2f us, ratio %.1f\n",
           name, best, bytes, best_copy, best_copy > 0 ? best / best_copy : 0.0);
    fflush(stdout);
    draw_scene_stop();
}
} // namespace

int main() {
    GXInit(nullptr, 0);
    run("min.vxm", vxm_min());
    run("tri500", triangles500());
    return 0;
}
