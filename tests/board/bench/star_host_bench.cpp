// One turn's route planning of the star host (reach 20) on a ladder of 64 rungs, whose
// walks of the planning's depth number 2^30, against a plain depth-first walk of the same
// links in the same run that stops at its 64th path of that depth.
#include "src/board/board_math.h"
#include "src/board/players/turns.h"
#include "src/board/spaces/spaces.h"
#include "src/board/stars/star_host.h"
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
constexpr int kRungs = 64;
constexpr int kReach = 20;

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

volatile int s_sink;

// Paths of the given depth walked depth first, the walk ending at the 64th.
int plain_walk(int from, int depth) {
    struct Frame {
        int space, next;
    } stack[64];
    int top = 0, paths = 0;
    stack[0] = {from, 0};
    while (top >= 0) {
        Frame& f = stack[top];
        if (top == depth) {
            if (++paths == 64)
                return paths;
            --top;
            continue;
        }
        if (f.next >= tqMasuLinkNumGet(f.space)) {
            --top;
            continue;
        }
        const int d = tqMasuLinkGet(f.space, f.next++);
        if (!tqJunctionSpaceCheck(d))
            continue;
        stack[++top] = {d, 0};
    }
    return paths;
}
} // namespace

int main() {
    game_heaps_setup();
    Ky3DInit();
    tqSinTblInit();
    GwSystem.mode = 1;
    // Row A is spaces 1..64, row B 65..128; each links to its successor and across.
    std::vector<SpaceFileSpace> ladder(2 * kRungs);
    for (int i = 0; i < kRungs; ++i)
        for (int row = 0; row < 2; ++row) {
            SpaceFileSpace& s = ladder[static_cast<size_t>(row * kRungs + i)];
            s.pos[0] = 400.0f * static_cast<float>(i);
            s.pos[2] = 400.0f * static_cast<float>(row);
            if (i + 1 < kRungs)
                s.links = {row * kRungs + i + 2, (1 - row) * kRungs + i + 2};
        }
    ladder[0].flag = 0x8000;
    const std::vector<uint8_t> file = space_file_encode(ladder);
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
    for (int p = 0; p < 4; ++p)
        GwPlayer[p].space = static_cast<int16_t>(5 + 3 * p);
    int16_t route[TQ_STAR_HOST_ROUTE_MAX];
    const int total = tqStarHostRoutePlan(1, kReach, 0.5f, route);
    const double us = best_us(5, 20, [&] { s_sink = tqStarHostRoutePlan(1, kReach, 0.5f, route); });
    const double plainUs = best_us(5, 20, [] { s_sink = plain_walk(1, kReach + 10); });
    std::printf("star_host_bench: route planning, reach %d on a %d-rung ladder = %d steps: "
                "%.2f us/plan; plain walk to its 64th path %.2f us (%.2fx plain walk)\n",
                kReach, kRungs, total, us, plainUs, us / plainUs);
    tqMasuKill();
    return 0;
}
