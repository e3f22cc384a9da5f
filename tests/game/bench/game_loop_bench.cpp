// Prints the cost of one main-loop pass over the fake console, boot excluded. The
// boundary itself only runs the retrace callbacks (the pad read among them).
#include "tests/game/fake_console.h"

#include <chrono>
#include <cstdio>

namespace {
constexpr int32_t kBootBoundaries = 7;
constexpr int32_t kPasses = 200000;
std::chrono::steady_clock::time_point g_start, g_end;

void on_boundary(int32_t count) {
    if (count == kBootBoundaries)
        g_start = std::chrono::steady_clock::now();
    else if (count == kBootBoundaries + kPasses)
        g_end = std::chrono::steady_clock::now();
}
} // namespace

int main() {
    fake::reset();
    fake::fresh_arena();
    fake::get().pads[0].err = 0;
    fake::get().on_boundary = on_boundary;
    fake::get().stop_after = kBootBoundaries + kPasses;
    fake::run_game_main();
    double ns = std::chrono::duration<double, std::nano>(g_end - g_start).count() / kPasses;
    printf("game_loop_bench: one headless main-loop pass %.1f ns (%d passes, boot excluded)\n", ns,
           kPasses);
    return 0;
}
