// The boot overlay from its set-up to the call of file select, START pressed every 30
// ticks, paced at 60 ticks a second, against the time its own frame waits add up to in
// the same run (each frame a wait of 1/60 s; the millisecond holds are made of them).
#include "runtime/frame/event_log.h"
#include "runtime/frame/run_state.h"
#include "src/game/overlay.h"
#include "src/null/shims_manual.h"
#include "tests/game/fake_console.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace {
using clock_type = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::nanoseconds(1000000000 / 60);

clock_type::time_point s_next, s_setup, s_call;
int32_t s_setup_frame = -1, s_call_frame = -1;

void on_boundary(int32_t count) {
    jbx_tick_count = static_cast<uint32_t>(count);
    std::this_thread::sleep_until(s_next);
    s_next += kTick;
    fake::get().pads[0].buttons = count % 30 == 0 ? 0x1000 : 0;
    if (s_setup_frame < 0 && event_seq_of("boot.setup") > 0) {
        s_setup_frame = count;
        s_setup = clock_type::now();
    }
    if (s_call_frame < 0 && omOvlPendingGet() == 3) {
        s_call_frame = count;
        s_call = clock_type::now();
        throw fake::stop_loop{};
    }
}
} // namespace

int main() {
    // The game writes its card files below the current folder: one of its own.
    char dir[] = "/tmp/boot_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0)
        return 1;
    fake::reset();
    fake::fresh_arena();
    os_clock_init();
    fake::get().pads[0].err = 0;
    fake::get().on_boundary = on_boundary;
    fake::get().stop_after = 60 * 600;
    s_next = clock_type::now() + kTick;
    // The game's own lines go to /dev/null, the figures to standard output.
    fflush(stdout);
    FILE* figures = fdopen(dup(1), "w");
    if (!figures || !freopen("/dev/null", "w", stdout))
        return 1;
    fake::run_game_main();
    if (s_setup_frame < 0 || s_call_frame < 0) {
        fprintf(figures, "boot_bench: file select was never called\n");
        return 1;
    }
    const double run = std::chrono::duration<double>(s_call - s_setup).count();
    const int32_t frames = s_call_frame - s_setup_frame;
    const double waits = frames / 60.0;
    fprintf(figures, "boot_bench: set-up to the call of file select: %.3f s over %d frames at "
                    "60 Hz; waits %.3f s (%.2fx waits)\n",
            run, frames, waits, run / waits);
    fflush(figures);
    return 0;
}
