// Prints the cost of one main-loop pass over the fake console, boot excluded, with the
// game heaps on the real arena placement. The boundary itself only runs the retrace
// callbacks (the pad read among them).
#include "runtime/memory/arena.h"
#include "tests/game/fake_console.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
constexpr int32_t kBootBoundaries = 7;
constexpr int32_t kPasses = 200000;
std::vector<double> g_pass_ns;
std::chrono::steady_clock::time_point g_last;

// One boundary per pass: the time between two boundaries is one pass.
void on_boundary(int32_t count) {
    auto now = std::chrono::steady_clock::now();
    if (count > kBootBoundaries)
        g_pass_ns.push_back(std::chrono::duration<double, std::nano>(now - g_last).count());
    g_last = now;
}
} // namespace

int main() {
    fake::reset();
    jbx_arena_init(); // where the program puts the arena: from 0x80000000 on
    fake::get().pads[0].err = 0;
    fake::get().on_boundary = on_boundary;
    fake::get().stop_after = kBootBoundaries + kPasses;
    g_pass_ns.reserve(kPasses);
    fake::run_game_main();
    std::sort(g_pass_ns.begin(), g_pass_ns.end());
    double median = g_pass_ns.empty() ? 0 : g_pass_ns[g_pass_ns.size() / 2];
    printf("game_loop_bench: one headless main-loop pass %.1f ns median (%zu passes, boot "
           "excluded)\n",
           median, g_pass_ns.size());
    return 0;
}
