// The overlay's update with the eight stat panels up (a markup refresh every 15 game
// frames) against updates with nothing shown, in the same run: microseconds a frame, and
// allocations on the frames without a refresh.
#include "features/stats/stats.h"
#include "graphics/rmlui/rmlui.h"
#include "runtime/host/host.h"
#include "src/game/game_main.h"
#include "tests/support/allocation_count.h"
#include "tests/support/test_paths.h"
#include "ui/rml/rml.h"
#include "ui/screens/overlay.h"
#include "ui/toolkit/toolkit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Figure {
    double update_us;     // the overlay's update alone
    double frame_us;      // with the engine's layout and styling of the frame
    double idle_allocations; // the update of a frame without a refresh
    double idle_engine_allocations; // the engine's update of such a frame
    int idle_frames;
};

Rml::HeadlessSystemInterface* g_system;

Figure run(jbx::ui::Overlay& overlay, Rml::Context* context, int frames) {
    Figure f{};
    int64_t update_ns = 0, frame_ns = 0;
    long idle_allocations = 0, idle_engine = 0;
    for (int i = 0; i < frames; ++i) {
        ++KyPassCount;
        // The engine's clock at 60 frames a second, so that fades run and end.
        g_system->SetElapsedTime(g_system->GetElapsedTime() + 1.0 / 60);
        const bool refresh = KyPassCount % 15 == 0;
        allocation_count_start();
        const int64_t t0 = host_monotonic_ns();
        overlay.update();
        const int64_t t1 = host_monotonic_ns();
        const long allocations = allocation_count_stop();
        allocation_count_start();
        context->Update();
        const int64_t t2 = host_monotonic_ns();
        const long engine = allocation_count_stop();
        update_ns += t1 - t0;
        frame_ns += t2 - t0;
        if (!refresh) {
            idle_allocations += allocations;
            idle_engine += engine;
            ++f.idle_frames;
        }
    }
    f.update_us = double(update_ns) / 1e3 / frames;
    f.frame_us = double(frame_ns) / 1e3 / frames;
    f.idle_allocations = f.idle_frames ? double(idle_allocations) / f.idle_frames : 0;
    f.idle_engine_allocations = f.idle_frames ? double(idle_engine) / f.idle_frames : 0;
    return f;
}

int lines(const char* text) {
    int n = 0;
    for (const char* p = text; p && *p; ++p)
        n += *p == '\n';
    return n;
}

} // namespace

int main() {
    Rml::HeadlessSystemInterface system;
    Rml::NullRenderInterface render;
    Rml::SetSystemInterface(&system);
    g_system = &system;
    Rml::SetRenderInterface(&render);
    Rml::Initialise();
    Rml::Context* context = Rml::CreateContext("main", Rml::Vector2i(1280, 960));
    prism::rmlui::attach_context(context);
    const std::string res = std::string(jbx_test_binary_dir()) + "/bin/res";
    jbx::ui::reset_resource_root_for_tests(res.c_str());

    jbx::ui::Overlay overlay;
    overlay.show();
    jbx_stat_overlay_enable(1);
    const int frames = 150;
    run(overlay, context, frames); // warm-up
    const Figure empty = run(overlay, context, frames);
    // The panels come up on a frame that is a multiple of 15, as their refreshes then are.
    KyPassCount = 15 * 100 - 1;
    for (int32_t n = 1; n <= JBX_STAT_PANELS; ++n)
        jbx_stat_panel_set(n, 1);
    run(overlay, context, frames);
    const Figure panels = run(overlay, context, frames);
    int total_lines = 0;
    for (int32_t n = 1; n <= JBX_STAT_PANELS; ++n)
        total_lines += lines(jbx_stat_build_text(n));

    printf("overlay_bench: nothing shown: update %.3f us/frame, with the engine's update %.3f "
           "us/frame; allocations a frame: update %.2f, engine %.2f\n",
           empty.update_us, empty.frame_us, empty.idle_allocations, empty.idle_engine_allocations);
    printf("overlay_bench: eight panels up (%d text lines in all), refresh every 15 frames: "
           "update %.3f us/frame (goal < 100), with the engine's update %.3f us/frame; "
           "allocations a frame without a refresh (%d frames): update %.2f (goal 0), engine %.2f\n",
           total_lines, panels.update_us, panels.frame_us, panels.idle_frames,
           panels.idle_allocations, panels.idle_engine_allocations);
    jbx_stat_overlay_enable(0);
    prism::rmlui::attach_context(nullptr);
    Rml::Shutdown();
    return 0;
}
