// Per-frame sprite work (order build, walk, animation step) for 399 sprites in three
// groups, also in a frame that changed a priority, and validating plus building a 64 KiB
// ANM, each beside a plain pass over the same bytes.
#include "src/game/sprite.h"
#include "tests/data/sample_bytes.h"
#include "tests/gx_back/bench/seconds_per_call.h"
#include "tests/sprites/sprite_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace jbx::contentpack;

namespace {
double ns_per_run(const std::function<void()>& run) {
    return jbx_bench::seconds_per_call(run) * 1e9;
}

double ns_per_round(const std::function<void()>& run) {
    return jbx_bench::seconds_per_call(run, 1) * 1e9;
}

Anm big_anm() {
    Anm a = anm_solid(32, 32, 9, 9, 9, 255);
    a.banks.clear();
    for (int b = 0; b < 200; ++b) {
        AnmBank bank;
        for (int f = 0; f < 10; ++f)
            bank.frames.push_back({int16_t((b + f) % 200), 3});
        a.banks.push_back(bank);
    }
    AnmPattern p = a.patterns[0];
    p.layers.assign(4, p.layers[0]);
    a.patterns.assign(200, p);
    return a;
}
} // namespace

int main() {
    heap_use();
    KySprInit();
    void* src = anm_in_heap(write_anm(anm_with_times({3, 5, 2, 7})));
    KYANM* anim = KySprAnimRead(src);
    int16_t groups[3];
    for (int g = 0; g < 3; ++g) {
        groups[g] = KySprGrpCreate(133);
        for (int m = 0; m < 133; ++m)
            KySprGrpMemberSet(groups[g], int16_t(m), KySprCreate(anim, int16_t((m * 37) % 500), 0));
    }
    // Alternating rounds, the best of each: on a busy machine one long pass per figure
    // catches the other work unevenly.
    auto frame_run = [] {
        KySprOrderBuild();
        while (KySprCall())
            ;
        KySprExec();
    };
    // A frame in which one sprite's priority changed: the order is sorted anew.
    auto moved_run = [&] {
        KySprWork[1].pri ^= 1;
        frame_run();
    };
    // Each phase alone, to show where the frame's time goes.
    auto build_run = [] { KySprOrderBuild(); };
    auto walk_run = [] {
        KySprOrderBuild();
        while (KySprCall())
            ;
    };
    auto exec_run = [] { KySprExec(); };
    volatile float sink = 0;
    auto plain_run = [&] {
        float t = 0;
        for (int i = 1; i < KYSPR_MAX; ++i) {
            KySprWork[i].time += 1.0f;
            t += KySprWork[i].time + KySprWork[i].pri;
        }
        sink = t;
    };
    double frame = 1e30, moved = 1e30, build = 1e30, walk = 1e30, exec = 1e30, plain = 1e30;
    for (int round = 0; round < 9; ++round) {
        frame = std::min(frame, ns_per_round(frame_run));
        moved = std::min(moved, ns_per_round(moved_run));
        plain = std::min(plain, ns_per_round(plain_run));
        build = std::min(build, ns_per_round(build_run));
        walk = std::min(walk, ns_per_round(walk_run));
        exec = std::min(exec, ns_per_round(exec_run));
    }
    printf("sprite frame, 399 sprites in 3 groups\n");
    printf("  order build + walk + KySprExec: %10.0f ns\n", frame);
    printf("  plain loop over the records:    %10.0f ns  (ratio %.1f)\n", plain, frame / plain);
    printf("  of which order build %.0f ns, walk %.0f ns, KySprExec %.0f ns\n", build, walk - build,
           exec);
    printf("  with one priority changed:      %10.0f ns  (ratio %.1f)\n", moved, moved / plain);

    std::vector<uint8_t> bytes = write_anm(big_anm());
    std::vector<uint8_t> copy(bytes.size());
    double load = ns_per_run([&] {
        KYANM* a = anm_native_load_keep(bytes.data(), uint32_t(bytes.size()));
        KySprAnimKill(a);
    });
    double mem = ns_per_run([&] {
        memcpy(copy.data(), bytes.data(), bytes.size());
        sink = copy[bytes.size() / 2];
    });
    printf("ANM of %zu bytes (200 banks x 10 frames, 200 patterns x 4 layers)\n", bytes.size());
    printf("  validate + build + release:     %10.0f ns\n", load);
    printf("  memcpy of the same bytes:       %10.0f ns  (ratio %.1f)\n", mem, load / mem);
    return 0;
}
