// Searches between far corners of a 255-space grid with two-way links, against a plain
// breadth-first search of the same graph (the same link lists) in the same run.
#include "src/board/board_math.h"
#include "src/board/spaces/spaces.h"
#include "src/game/gamework.h"
#include "src/game/scene3d/scene_state.h"
#include "tests/runtime/memory/game_heaps_setup.h"
#include "tools/contentpack/space_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

double best_us(int rounds, int reps, const std::function<void()>& fn) {
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t = Clock::now();
        for (int i = 0; i < reps; ++i)
            fn();
        best = std::min(best,
                        std::chrono::duration<double, std::micro>(Clock::now() - t).count() / reps);
    }
    return best;
}

int s_bfsEntered;
volatile int s_sink;

// Steps from start to target, every space entered once.
int bfs(int start, int target) {
    int16_t dist[256];
    std::fill(std::begin(dist), std::end(dist), int16_t{-1});
    int16_t queue[256];
    int head = 0, tail = 0;
    queue[tail++] = static_cast<int16_t>(start);
    dist[start] = 0;
    s_bfsEntered = 1;
    while (head < tail) {
        const int u = queue[head++];
        if (u == target)
            return dist[u];
        int16_t list[8];
        const int n = tqMasuLinkList(u, list);
        for (int i = 0; i < n; ++i)
            if (dist[list[i]] < 0) {
                dist[list[i]] = static_cast<int16_t>(dist[u] + 1);
                queue[tail++] = list[i];
                ++s_bfsEntered;
            }
    }
    return 9999;
}

void report(const char* what, int from, int to, const std::function<int()>& search) {
    const int got = search();
    const tqMasuSearchWork* w = tqMasuSearchWorkGet();
    const unsigned entered = w->entered, reached = w->reached;
    const double us = best_us(7, 200, [&] { s_sink = search(); });
    const int want = bfs(from, to);
    const int bfsEntered = s_bfsEntered;
    const double bfsUs = best_us(7, 200, [&] { s_sink = bfs(from, to); });
    std::printf("masu_bench: %s %d->%d = %d (BFS %d): %.2f us/search, %u entered, %u reached; "
                "BFS %.2f us, %d entered (%.2fx BFS)\n",
                what, from, to, got, want, us, entered, reached, bfsUs, bfsEntered, us / bfsUs);
}
} // namespace

int main() {
    game_heaps_setup();
    Ky3DInit();
    tqSinTblInit();
    GwSystem.mode = 1;
    std::vector<SpaceFileSpace> grid = space_file_grid();
    grid.back().type = 3; // the far corner is the only type-3 space
    const std::vector<uint8_t> file = space_file_encode(grid);
    // The load lines go nowhere.
    std::fflush(stdout);
    const int out = dup(1);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    tqMasuInit(0xFFFF0000u);
    const int32_t ok = tqMasuDataLoad(file.data(), static_cast<uint32_t>(file.size()), 0xD70000);
    std::fflush(stdout);
    dup2(out, 1);
    close(quiet);
    close(out);
    if (!ok)
        return 1;
    int16_t path[256];
    report("tqMasuDistType", 1, 255, [] { return tqMasuDistType(1, 3); });
    report("tqMasuPathTo", 1, 255, [&] { return tqMasuPathTo(1, 255, path) - 1; });
    report("tqMasuPathTo", 15, 241, [&] { return tqMasuPathTo(15, 241, path) - 1; });
    report("tqMasuPathTo", 255, 2, [&] { return tqMasuPathTo(255, 2, path) - 1; });
    tqMasuKill();
    return 0;
}
