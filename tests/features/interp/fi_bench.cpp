// Figures for frame interpolation: the seal (walk and pairing) in microseconds per MB of
// stream and per 1000 position loads, and the rebuild and replay append of a 2 MB,
// 5000-load tick in milliseconds, against a plain memcpy of the same bytes in the same
// run. Goal: a rebuild within the 0.52 ms margin at 60 Hz and under 4x the memcpy plus
// 1 us per load.
#include "tests/features/interp/fi_stream.h"

#include "features/interp/interp.h"
#include "graphics/gx_front/gx_fifo.h"
#include "runtime/host/host.h"
#include "src/game/scene3d/scene_state.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kLoads = 5000;
constexpr size_t kBytes = 2u << 20;
constexpr int kRuns = 20;

// kLoads moving objects, each a position matrix and a draw, padded with draws to kBytes.
fi_test::Stream tick_stream(float t) {
    fi_test::Stream s;
    for (int i = 0; i < kLoads; ++i)
        s.pos_mtx(static_cast<uint16_t>(i % 10), static_cast<float>(i) + t, t * 0.5f, 0).triangle();
    while (s.size() + 39 <= kBytes)
        s.triangle();
    while (s.size() < kBytes)
        s.u8(0);
    return s;
}

double seal_once(const fi_test::Stream& s) {
    const int64_t t0 = host_monotonic_ns();
    fi_test::record(s);
    for (int m = 0; m < kLoads / 10; ++m)
        fi_test::tag_model(m, 10);
    jbx_fi_seal_record();
    jbx_fi_snapshot_cameras();
    return static_cast<double>(host_monotonic_ns() - t0) / 1e3;
}

} // namespace

int main() {
    for (KY3DCAMERA& c : Ky3DCamera)
        c.fov = -1.0f;
    Ky3DCamera[0] = KY3DCAMERA{};
    Ky3DCamera[0].fov = 45.0f;
    Ky3DCamera[0].up = Vec3{0, 1, 0};
    jbx_fi_reset();
    jbx_fi_arm(1);
    const fi_test::Stream a = tick_stream(0), b = tick_stream(1);
    double seal_us = 0;
    for (int i = 0; i < kRuns; ++i)
        seal_us += seal_once(i % 2 ? b : a);
    seal_us /= kRuns;
    // The caches are grown by a first tick's build; the figures are those of the next tick.
    jbx_fi_build_frame(&g_fi.records[g_fi.sealed], &g_fi.records[g_fi.previous], 1, 0.25);
    seal_once(kRuns % 2 ? b : a);
    const jbx_fi_tick_record* sealed = &g_fi.records[g_fi.sealed];
    const jbx_fi_tick_record* prev = &g_fi.records[g_fi.previous];
    uint32_t paired = 0;
    for (uint32_t i = 0; i < sealed->load_count; ++i)
        paired += sealed->pairs[i] >= 0;

    std::vector<uint8_t> copy(kBytes);
    int64_t t0 = host_monotonic_ns();
    for (int i = 0; i < kRuns; ++i) {
        std::memcpy(copy.data(), a.bytes.data(), kBytes);
        __asm__ volatile("" : : "r"(copy.data()) : "memory");
    }
    const double memcpy_ms = static_cast<double>(host_monotonic_ns() - t0) / 1e6 / kRuns;

    // The first build of a tick decomposes; the later ones of the same tick reuse that.
    t0 = host_monotonic_ns();
    uint32_t length = jbx_fi_build_frame(sealed, prev, 1, 0.25);
    const double first_ms = static_cast<double>(host_monotonic_ns() - t0) / 1e6;
    t0 = host_monotonic_ns();
    for (int i = 0; i < kRuns; ++i)
        length = jbx_fi_build_frame(sealed, prev, 1, 0.5);
    const double build_ms = static_cast<double>(host_monotonic_ns() - t0) / 1e6 / kRuns;

    prism::gx::fifo::init();
    t0 = host_monotonic_ns();
    for (int i = 0; i < kRuns; ++i) {
        prism::gx::fifo::append_raw(jbx_fi_build_output(), length);
        prism::gx::fifo::reset();
    }
    const double append_ms = static_cast<double>(host_monotonic_ns() - t0) / 1e6 / kRuns;

    const double mb = static_cast<double>(kBytes) / (1 << 20);
    printf("bench_fi: stream %.2f MB, %d loads (%u paired), output %u bytes\n", mb, kLoads, paired,
           length);
    printf("  seal: %.1f us (%.1f us/MB, %.1f us/1000 loads)\n", seal_us, seal_us / mb,
           seal_us / (kLoads / 1000.0));
    printf("  build: first of a tick %.3f ms, then %.3f ms; replay append %.3f ms\n", first_ms,
           build_ms, append_ms);
    printf("  baseline memcpy %.3f ms; goal: build < 0.52 ms and < 4 x memcpy + 1 us/load = "
           "%.3f ms\n",
           memcpy_ms, 4 * memcpy_ms + kLoads * 1e-3);
    jbx_fi_arm(0);
    jbx_fi_reset();
    return 0;
}
