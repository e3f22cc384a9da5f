// The program with a recorder on its per-tick sampler, for board_party_bench: the main
// thread's CPU time of every tick, sorted by the screen it ran on, is reported once the
// party is over and mode select has run a while, and the program then ends.
#include "features/features.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/boot/boot.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "src/game/overlay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr int32_t kBoardOverlay = 123;
constexpr size_t kWarningTicks = 100; // the script waits 120 on the warning screen
constexpr size_t kAfterTicks = 300;   // of mode select after the party

struct Recorder {
    double lastCpu = -1;
    uint32_t warningSeq = 0, warningOvl = 0;
    bool boardSeen = false;
    std::vector<double> board, warning, modeSelect;
    double worstUs = -1;
    uint32_t worstTick = 0;
    std::string worstAfter; // the event line before the worst tick
    double totalUs = 0, firstWallUs = 0;
    uint32_t firstTick = 0;
};
Recorder s_rec;

double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double wall_us() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

double percentile99(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, v.size() * 99 / 100)];
}

[[noreturn]] void report() {
    const std::vector<double>& us = s_rec.board;
    const double seconds = s_rec.totalUs / 1e6, wall = (wall_us() - s_rec.firstWallUs) / 1e6;
    const uint32_t ticks = jbx_tick_count - s_rec.firstTick;
    printf("board_party_bench: %u ticks unpaced in %.1f s: %.0f ticks/s (%.1f s of main-thread "
           "CPU)\n",
           ticks, wall, wall > 0 ? ticks / wall : 0.0, seconds);
    printf("board_party_bench: board tick CPU %.1f us mean, %.1f us 99th percentile over %zu "
           "ticks (goal 300 us)\n",
           mean(us), percentile99(us), us.size());
    if (!us.empty())
        printf("board_party_bench: worst board tick %.1f us at tick %u, after \"%s\" (goal 2000 "
               "us)\n",
               s_rec.worstUs, s_rec.worstTick, s_rec.worstAfter.c_str());
    printf("board_party_bench: empty warning screen tick %.1f us mean over %zu ticks; mode "
           "select %.1f us mean over %zu ticks\n",
           mean(s_rec.warning), s_rec.warning.size(), mean(s_rec.modeSelect),
           s_rec.modeSelect.size());
    fflush(stdout);
    jbx_exit(0);
}
} // namespace

extern "C" {
void __real_jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns,
                                 int64_t seal_ns, int64_t vipost_ns, int64_t late_ns,
                                 int64_t slack_ns);

// Called once a tick at its frame boundary: the CPU time since the last call is the tick's.
void __wrap_jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns,
                                 int64_t seal_ns, int64_t vipost_ns, int64_t late_ns,
                                 int64_t slack_ns) {
    __real_jbx_stat_sample_tick(game_ns, endframe_ns, ui_ns, seal_ns, vipost_ns, late_ns,
                                slack_ns);
    const double now = thread_cpu_us();
    const double us = s_rec.lastCpu < 0 ? 0 : now - s_rec.lastCpu;
    if (s_rec.lastCpu < 0) {
        s_rec.firstTick = jbx_tick_count;
        s_rec.firstWallUs = wall_us();
    }
    s_rec.lastCpu = now;
    s_rec.totalUs += us;
    if (!s_rec.warningSeq && event_seq_of("boot.warning_ready")) {
        s_rec.warningSeq = event_seq_of("boot.warning_ready");
        s_rec.warningOvl = event_seq_of("ovl.start");
    } else if (s_rec.warningSeq && s_rec.warning.size() < kWarningTicks &&
               event_seq_of("ovl.start") == s_rec.warningOvl && !s_rec.boardSeen) {
        s_rec.warning.push_back(us);
    }
    if (omCurrentOvlGet() == kBoardOverlay) {
        s_rec.boardSeen = true;
        s_rec.board.push_back(us);
        if (us > s_rec.worstUs) {
            const char* last = event_ring_line(0);
            s_rec.worstUs = us;
            s_rec.worstTick = jbx_tick_count;
            s_rec.worstAfter = last ? last : "";
        }
    } else if (s_rec.boardSeen && event_matches("ovl.start", "mdseldll")) {
        s_rec.modeSelect.push_back(us);
        if (s_rec.modeSelect.size() >= kAfterTicks)
            report();
    }
}
}

int main(int, char**) { return SDL_RunApp(0, nullptr, jbx_main, nullptr); }
