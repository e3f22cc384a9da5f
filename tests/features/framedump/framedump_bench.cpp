// Presents per second of a 640 x 480 window on SwiftShader while every present is dumped
// (a whole-frame readback and a file write each), against the same run's presents per
// second without dumping; the goal is at least half the rate. The two are measured in
// turns, three rounds each, and the best round of each is compared.
#include "features/features.h"
#include "features/framedump/framedump.h"
#include "graphics/frame/render_worker.h"
#include "graphics/prism.h"
#include "tests/graphics/cpu_adapter.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFrames = 120, kRounds = 3;

bool start_layer() {
    const std::string display = xvfb_display();
    if (display.empty())
        return false;
    setenv("DISPLAY", display.c_str(), 1);
    jbx_test::select_cpu_adapter(jbx_test::CpuAdapter::Vulkan);
    prism_init_config config{};
    config.app_name = "bench_framedump";
    config.backend = 4;
    config.allow_cpu_adapter = 1;
    config.msaa_samples = 1;
    config.ssaa_factor = 1;
    config.window_width = 640;
    config.window_height = 480;
    prism_init_info info{};
    prism_initialize(&info, 0, nullptr, &config);
    return info.window != nullptr;
}

double presents_per_second(bool dump) {
    const auto t0 = Clock::now();
    int presented = 0;
    for (int i = 0; i < kFrames; ++i) {
        prism_update();
        if (!prism_begin_frame())
            continue;
        prism_end_frame();
        ++presented;
        if (dump)
            jbx_framedump_present(0);
    }
    prism::gfx::render_worker::sync();
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return presented / s;
}

} // namespace

int main() {
    if (!start_layer()) {
        fprintf(stderr, "bench_framedump: no window\n");
        return 1;
    }
    const fs::path dir = fs::temp_directory_path() / ("bench_framedump_" + std::to_string(getpid()));
    setenv("JBX_FRAME_DUMP", dir.c_str(), 1);
    setenv("JBX_FRAME_DUMP_COUNT", "100000", 1);
    for (int i = 0; i < 10; ++i)
        presents_per_second(false);
    double plain = 0, dumped = 0;
    for (int r = 0; r < kRounds; ++r) {
        plain = std::max(plain, presents_per_second(false));
        dumped = std::max(dumped, presents_per_second(true));
        // Each round's files go before the next: the disk holds one round at a time.
        jbx_framedump_finish("round done");
        jbx_framedump_reset_for_test();
        fs::remove_all(dir);
    }
    const double ratio = dumped / plain;
    printf("bench_framedump: 640x480 presents/s without dumping %.1f, dumping every present "
           "%.1f: %.2fx (goal >= 0.5x) %s\n",
           plain, dumped, ratio, ratio >= 0.5 ? "MET" : "MISSED");
    prism_shutdown();
    return 0;
}
