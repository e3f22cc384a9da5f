// Interpolated presents: while the frame boundary waits for the next tick, the last
// sealed tick is rebuilt at the elapsed fraction of the period and replayed through the
// GX front end with its ambient-occlusion steps, the in-game interface and a present,
// as long as the time left covers the margin and what a replayed frame is expected to cost.
#include "features/interp/fi_state.h"

#include "graphics/gx_front/gx_fifo.h"
#include "graphics/prism.h"
#include "runtime/config/display_choice.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/host/env.h"
#include "runtime/host/host.h"
#include "ui/launcher.h"

#include "graphics/sdl3_adapter/sdl3.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The ambient-occlusion passes, when the program has them.
#pragma weak jbx_ao_begin_frame
#pragma weak jbx_ao_depth_pass
#pragma weak jbx_ao_encode_frame

namespace {

enum outcome {
    INACTIVE,
    NOSTREAM,
    CAP,
    DL_ENTRY,
    DL_SPACE,
    DL_SLEPT,
    BUILD,
    DL_BUILT,
    DL_PUMPED,
    BEGINFRAME,
    OK,
};
const char* const kOutcomeNames[JBX_FI_OUTCOMES] = {
    "inactive", "nostream", "cap",       "dl-entry",   "dl-space", "dl-slept",
    "build",    "dl-built", "dl-pumped", "beginframe", "ok"};

struct levers {
    bool read;
    int64_t margin_div;
    double scale_snap;
    int no_interp, no_scale_hold, no_residual;
};
levers g_levers;

int env_on(const char* name) {
    const char* text = jbx_env_text(name);
    return text && text[0] != '0';
}

const levers& read_levers() {
    levers& l = g_levers;
    if (l.read)
        return l;
    l.read = true;
    l.margin_div = 32;
    if (const char* text = jbx_env_text("JBX_FI_MARGIN_DIV")) {
        errno = 0;
        const long long v = strtoll(text, nullptr, 10);
        l.margin_div = v < 3 ? 2 : v > 512 ? 512 : v;
    }
    l.scale_snap = 0.03;
    if (const char* text = jbx_env_text("JBX_FI_SCALE_SNAP")) {
        const double v = strtod(text, nullptr);
        if (std::isfinite(v) && v > 0)
            l.scale_snap = v;
    }
    l.no_interp = env_on("JBX_FI_NO_INTERP");
    l.no_scale_hold = env_on("JBX_FI_NO_SCALE_HOLD");
    l.no_residual = env_on("JBX_FI_NO_RESIDUAL");
    return l;
}

int count(outcome o) {
    ++g_fi.outcomes[o];
    return 0;
}

int refuse_for_time(outcome o) {
    jbx_fi_cost_decay();
    return count(o);
}

int64_t sat_add(int64_t a, int64_t b) {
    int64_t r;
    return __builtin_add_overflow(a, b, &r) ? (b > 0 ? INT64_MAX : INT64_MIN) : r;
}

// The time left before the deadline covers the margin plus `need`.
bool time_left(int64_t deadline, int64_t now, int64_t margin, int64_t need) {
    if (deadline < now)
        return false;
    const int64_t left = deadline - now;
    return left >= margin && left - margin >= need;
}

double ms(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// Appends output bytes [from, to) of the last build to the GX stream.
void replay_bytes(const uint8_t* out, uint32_t from, uint32_t to) {
    if (to > from)
        prism::gx::fifo::append_raw(out + from, to - from);
}

void replay(uint32_t length) {
    const uint8_t* out = jbx_fi_build_output();
    uint32_t at = 0;
    bool skipping = false;
    for (uint32_t i = 0; i < jbx_fi_build_event_count(); ++i) {
        const jbx_fi_scene_event& e = *jbx_fi_build_event(i);
        const uint32_t to = e.position < length ? e.position : length;
        if (!skipping)
            replay_bytes(out, at, to);
        at = to > at ? to : at;
        const int32_t camera = static_cast<int32_t>(e.camera);
        switch (e.kind) {
        case JBX_FI_EVENT_AO_COMPOSITE:
            if (!skipping && jbx_ao_encode_frame) {
                jbx_ao_frame_params p;
                std::memcpy(&p, e.payload, sizeof p);
                jbx_ao_encode_frame(p);
            }
            break;
        case JBX_FI_EVENT_DEPTH_BEGIN:
        case JBX_FI_EVENT_DEPTH_END:
            if (!skipping && jbx_ao_depth_pass)
                jbx_ao_depth_pass(camera, e.kind == JBX_FI_EVENT_DEPTH_END);
            break;
        case JBX_FI_EVENT_FOLIAGE_BEGIN:
            if (!skipping && !jbx_ao_foliage_receiver_begin(camera))
                skipping = true;
            break;
        case JBX_FI_EVENT_FOLIAGE_END:
            if (!skipping)
                jbx_ao_foliage_receiver_end(camera);
            skipping = false;
            break;
        default:
            break;
        }
    }
    if (!skipping)
        replay_bytes(out, at, length);
}

} // namespace

extern "C" int jbx_fi_no_interp(void) {
    return read_levers().no_interp;
}
extern "C" int jbx_fi_scale_hold_off(void) {
    return read_levers().no_scale_hold;
}
extern "C" int jbx_fi_residual_off(void) {
    return read_levers().no_residual;
}
extern "C" double jbx_fi_scale_snap(void) {
    return read_levers().scale_snap;
}
extern "C" int64_t jbx_fi_margin_ns(int64_t period_ns) {
    return period_ns / read_levers().margin_div;
}

void jbx_fi_levers_reset_for_test(void) {
    g_levers = levers{};
}

extern "C" const char* jbx_fi_outcome_name(int32_t index) {
    return index >= 0 && index < JBX_FI_OUTCOMES ? kOutcomeNames[index] : "?";
}

extern "C" int64_t jbx_fi_cost_estimate(void) {
    return g_fi.cost_ns;
}

extern "C" void jbx_fi_cost_measured(int64_t measured) {
    if (g_fi.cost_ns < measured)
        g_fi.cost_ns = measured;
    else
        g_fi.cost_ns -= (g_fi.cost_ns - measured) / 4;
}

extern "C" void jbx_fi_cost_decay(void) {
    const int64_t c = g_fi.cost_ns - g_fi.cost_ns / 8;
    g_fi.cost_ns = c > 0 ? c : 0;
}

extern "C" void jbx_fi_cost_sample(int64_t build_ns, int64_t present_ns) {
    g_fi.build_total = sat_add(g_fi.build_total, build_ns);
    g_fi.present_total = sat_add(g_fi.present_total, present_ns);
    if (build_ns > g_fi.build_max)
        g_fi.build_max = build_ns;
    if (present_ns > g_fi.present_max)
        g_fi.present_max = present_ns;
    ++g_fi.cost_count;
}

extern "C" int jbx_fi_present_interpolated(int64_t deadline, int64_t period) {
    if (period <= 0 || !g_fi.armed || g_fi.sealed < 0)
        return count(INACTIVE);
    const jbx_fi_tick_record* sealed = &g_fi.records[g_fi.sealed];
    if (!sealed->sealed || !sealed->complete || sealed->length == 0) {
        if (jbx_fi_diag_level())
            ++g_fi.skipped;
        return count(NOSTREAM);
    }
    const bool sync = present_sync_on();
    if (sync && g_fi.tick_presents > 7)
        return count(CAP);
    const int64_t margin = jbx_fi_margin_ns(period);
    int64_t now = host_monotonic_ns();
    const int64_t slack = deadline > now ? deadline - now : 0;
    if (g_fi.slack_count == 0 || slack < g_fi.slack_min)
        g_fi.slack_min = slack;
    if (slack > g_fi.slack_max)
        g_fi.slack_max = slack;
    g_fi.slack_total = sat_add(g_fi.slack_total, slack);
    ++g_fi.slack_count;
    if (g_fi.cost_ns < 0 || !time_left(deadline, now, margin, g_fi.cost_ns))
        return refuse_for_time(DL_ENTRY);
    if (sync) {
        const int64_t earliest = sat_add(g_fi.last_present_ns, period / 9);
        if (now < earliest) {
            const int64_t spare = deadline - now - margin - g_fi.cost_ns;
            if (spare <= 0)
                return refuse_for_time(DL_SPACE);
            const int64_t wait = earliest - now < spare ? earliest - now : spare;
            if (wait > 250000)
                host_sleep_ns(wait);
        }
    }
    now = host_monotonic_ns();
    if (!time_left(deadline, now, margin, g_fi.cost_ns))
        return refuse_for_time(DL_SLEPT);
    // Never a timeout of 0 or below: the unsigned argument would wrap to forever.
    const int64_t pump = deadline - now - margin - g_fi.cost_ns;
    const int32_t pumped = prism_process_events(pump > 0 ? static_cast<uint64_t>(pump) : 0);
    if (pumped <= 0) {
        count(BEGINFRAME);
        return !sync && pumped == 0 ? -1 : 0;
    }
    const int64_t start = host_monotonic_ns();
    if (!time_left(deadline, start, margin, g_fi.cost_ns))
        return refuse_for_time(DL_SLEPT);

    const jbx_fi_tick_record* prev = g_fi.previous >= 0 ? &g_fi.records[g_fi.previous] : nullptr;
    const bool interp = prev && prev->sealed && prev->complete && sealed->load_count > 0 &&
                        !jbx_fi_no_interp();
    double alpha = static_cast<double>(start - g_fi.tick_start_ns) / static_cast<double>(period);
    alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
    const int32_t diag = jbx_fi_diag_level();
    const long vitick = static_cast<long>(g_fi.replays + g_fi.snaps + 1);
    if (diag >= 3)
        fprintf(stderr, "[JBX-FI] replay vitick=%ld tick=%ld prevTick=%ld alpha=%.3f interp=%d "
                        "pos=%u\n",
                vitick, sealed->tick, prev ? prev->tick : -1L, alpha, interp ? 1 : 0,
                sealed->load_count);
    const uint32_t length = jbx_fi_build_frame(sealed, interp ? prev : nullptr, interp, alpha);
    now = host_monotonic_ns();
    const int64_t build_ns = now - start;
    if (length == 0)
        return count(BUILD);
    auto left_after = [&](int64_t at) {
        const int64_t spent = at - start > 0 ? at - start : 0;
        const int64_t left = spent < g_fi.cost_ns ? g_fi.cost_ns - spent : 0;
        return time_left(deadline, at, margin, left);
    };
    if (!left_after(now))
        return refuse_for_time(DL_BUILT);
    SDL_PumpEvents();
    if (!left_after(host_monotonic_ns()))
        return refuse_for_time(DL_PUMPED);

    g_fi.replaying = true;
    if (!prism_begin_frame_replay()) {
        g_fi.replaying = false;
        count(BEGINFRAME);
        return sync ? 0 : -1;
    }
    if (jbx_ao_begin_frame)
        jbx_ao_begin_frame();
    jbx_ui_game_frame();
    replay(length);
    prism_end_frame();
    jbx_framedump_present(1);
    g_fi.replaying = false;
    frame_counts_add(1, 1);
    ++g_fi.tick_presents;
    if (interp)
        ++g_fi.replays;
    else
        ++g_fi.snaps;
    now = host_monotonic_ns();
    const int64_t measured = now - start;
    jbx_fi_cost_measured(measured);
    jbx_fi_cost_sample(build_ns, measured - build_ns);
    g_fi.last_present_ns = now;
    count(OK);
    return 1;
}

void jbx_fi_census_line(long tick) {
    char list[512];
    size_t used = 0;
    list[0] = '\0';
    int64_t calls = 0;
    for (int i = 0; i < JBX_FI_OUTCOMES; ++i) {
        const int64_t d = g_fi.outcomes[i] - g_fi.census_outcomes[i];
        if (d <= 0)
            continue;
        calls += d;
        if (used < sizeof list - 1) {
            const int n = snprintf(list + used, sizeof list - used, " %s=%ld", kOutcomeNames[i],
                                   static_cast<long>(d));
            used = n > 0 ? std::min(sizeof list - 1, used + static_cast<size_t>(n)) : used;
        }
    }
    if (calls == 0)
        snprintf(list, sizeof list, " (none)");
    const double n = g_fi.cost_count ? static_cast<double>(g_fi.cost_count) : 1.0;
    fprintf(stderr,
            "[JBX-FI-CENSUS] vitick=%ld tick=%ld calls=%ld |%s | slack(min=%.3fms avg=%.3fms "
            "max=%.3fms n=%ld) budget=%.3fms | cost-ms(build avg=%.3f max=%.3f, present avg=%.3f "
            "max=%.3f, n=%ld) | seals=%ld walkfail=%ld noprev=%ld\n",
            static_cast<long>(g_fi.replays + g_fi.snaps), tick, static_cast<long>(calls), list,
            ms(g_fi.slack_min),
            g_fi.slack_count ? ms(g_fi.slack_total) / static_cast<double>(g_fi.slack_count) : 0.0,
            ms(g_fi.slack_max), static_cast<long>(g_fi.slack_count), ms(g_fi.cost_ns),
            ms(g_fi.build_total) / n, ms(g_fi.build_max), ms(g_fi.present_total) / n,
            ms(g_fi.present_max), static_cast<long>(g_fi.cost_count), static_cast<long>(g_fi.seals),
            static_cast<long>(g_fi.walk_failures), static_cast<long>(g_fi.missing_previous));
    g_fi.slack_min = g_fi.slack_max = g_fi.slack_total = g_fi.slack_count = 0;
    g_fi.build_total = g_fi.build_max = g_fi.present_total = g_fi.present_max = 0;
    g_fi.cost_count = 0;
    g_fi.seals = g_fi.walk_failures = g_fi.missing_previous = 0;
    std::memcpy(g_fi.census_outcomes, g_fi.outcomes, sizeof g_fi.outcomes);
}

extern "C" void jbx_fi_stats_snapshot(jbx_fi_stats* s) {
    if (!s)
        return;
    *s = {};
    s->armed = g_fi.armed;
    s->outcome_count = JBX_FI_OUTCOMES;
    std::memcpy(s->outcomes, g_fi.outcomes, sizeof s->outcomes);
    s->slack_min_ns = g_fi.slack_min;
    s->slack_max_ns = g_fi.slack_max;
    s->slack_total_ns = g_fi.slack_total;
    s->slack_count = g_fi.slack_count;
    s->cost_ns = g_fi.cost_ns;
    s->build_total_ns = g_fi.build_total;
    s->build_max_ns = g_fi.build_max;
    s->present_total_ns = g_fi.present_total;
    s->present_max_ns = g_fi.present_max;
    s->cost_count = g_fi.cost_count;
    s->seals = g_fi.seals;
    s->walk_failures = g_fi.walk_failures;
    s->missing_previous = g_fi.missing_previous;
    s->replays = g_fi.replays;
    s->snaps = g_fi.snaps;
    s->skipped = g_fi.skipped;
    if (g_fi.sealed >= 0) {
        const jbx_fi_tick_record& r = g_fi.records[g_fi.sealed];
        s->stream_bytes = r.length;
        s->chunks = r.chunk_count;
        s->position_loads = r.load_count;
        s->complete = r.complete;
    }
}

extern "C" void jbx_fi_reset(void) {
    for (jbx_fi_tick_record& r : g_fi.records)
        jbx_fi_free_record(&r);
    jbx_fi_free_pair_tables();
    jbx_fi_free_build();
    g_fi.recording = g_fi.sealed = g_fi.previous = -1;
    g_fi.tick_presents = 0;
    g_fi.next_tick = 0;
    g_fi.tick_start_ns = g_fi.last_present_ns = 0;
    g_fi.cost_ns = 0;
    std::memset(jbx_fi_model_generations(), 0, JBX_FI_MODELS * sizeof(uint32_t));
    jbx_fi_reset_identity();
}
