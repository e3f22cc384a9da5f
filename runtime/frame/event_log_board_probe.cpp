// The first board's probe: counts its ticks and draws and announces when it is live
// and when it first renders.
#include "runtime/frame/event_log.h"

#include <cstdio>

namespace {
struct board_probe {
    int32_t disabled;
    uint32_t ticks, draws;
    bool live, rendered;
};
board_probe s_probe;
constexpr uint32_t kLiveTicks = 120;
} // namespace

extern "C" void w01_probe_reset(int32_t disabled) {
    s_probe = board_probe{disabled, 0, 0, false, false};
}

extern "C" void w01_probe_tick(void) {
    if (s_probe.disabled)
        return;
    ++s_probe.ticks;
    if (s_probe.ticks >= kLiveTicks && !s_probe.live) {
        s_probe.live = true;
        printf("[W01] live tick=%u\n", s_probe.ticks);
        fflush(stdout);
        event_emit("w01.live", static_cast<int32_t>(s_probe.ticks), nullptr);
    }
}

extern "C" void w01_probe_draw(void) {
    if (s_probe.disabled)
        return;
    ++s_probe.draws;
    if (s_probe.live && !s_probe.rendered) {
        s_probe.rendered = true;
        printf("[W01] render tick=%u draws=%u\n", s_probe.ticks, s_probe.draws);
        fflush(stdout);
        event_emit("w01.render", static_cast<int32_t>(s_probe.draws), nullptr);
    }
}

extern "C" int32_t w01_probe_disabled(void) {
    return s_probe.disabled;
}
extern "C" uint32_t w01_probe_ticks(void) {
    return s_probe.ticks;
}
extern "C" uint32_t w01_probe_draws(void) {
    return s_probe.draws;
}
extern "C" int32_t w01_probe_zero_a(void) {
    return 0;
}
extern "C" int32_t w01_probe_zero_b(void) {
    return 0;
}
