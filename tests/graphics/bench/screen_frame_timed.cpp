// The program with a recorder on its per-tick sampler, for screen_frame_bench: once the
// screen named by JBX_BENCH_SCREEN (filesel, mdsel, board) has settled, it times a run of
// frames there, then the same number with the offscreen passes and EFB copies left out,
// then one run for each range of a frame's draws in JBX_BENCH_SKIP_DRAWS ("15-16,17-20":
// those draws hidden, as JBX_SKIP_DRAWS hides them), all of it JBX_BENCH_ROUNDS times
// (default 1), prints a line of figures for each run (JBX_BENCH_ADAPTER names the adapter
// in them) and ends. JBX_BENCH_SURFACE_COPY=1 measures the frames with the picture copied
// into the surface. JBX_BENCH_UNFOLDED=1 adds a run of each round with every draw recorded
// as it comes (no draw folded into its pass's clear); =all keeps folding off throughout,
// for frame dumps to compare against.
#include "features/console/console.h"
#include "features/features.h"
#include "graphics/frame/frame_execution.h"
#include "graphics/frame/frame_lifecycle.h"
#include "graphics/frame/present.h"
#include "graphics/gx_back/clear_fold.h"
#include "graphics/prism.h"
#include "graphics/sdl3_adapter/sdl3.h"
#include "runtime/boot/boot.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/frame/run_state.h"
#include "src/game/overlay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
// A screen still opening builds the pipelines of what comes in (each a wait of tens of
// milliseconds on a CPU adapter, which would pass for the frames' own cost): timing starts
// once none was built for a while, or at the latest after the longest settling.
constexpr int kQuietTicks = 60;
constexpr int kSettleTicksMax = 400;
constexpr int kGapTicks = 10; // frames already queued when a run's setting changes
constexpr int kFrames = 200;

struct Screen {
    const char* name;
    int32_t overlay;
    const char* ready_event; // null: the overlay running is enough
    int settle_ticks;        // the fade-in and first uploads; file select's boxes come in later
};
constexpr Screen kScreens[] = {
    {"filesel", 3, nullptr, 240}, {"mdsel", 93, nullptr, 90}, {"board", 123, "board.step", 90}};

double clock_ms(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Sums over a run of frames.
struct Run {
    int frames = 0;
    double wall = 0, main_cpu = 0, process_cpu = 0, worker_cpu = 0, worker_adapter_cpu = 0,
           game = 0, end_frame = 0;
    double passes = 0, offscreen = 0, draws = 0, copies = 0, copy_pixels = 0, copy_texels = 0,
           clears = 0, uploads = 0, upload_bytes = 0, in_surface = 0;
    uint64_t pipelines_at_start = 0, groups_at_start = 0, pipelines = 0, groups = 0;
    uint64_t group_ns_at_start = 0, group_ns = 0;
    uint64_t folded_at_start = 0, folded = 0;
};

// What a run leaves out: the offscreen work, or the draws low..high of each frame.
struct RunSetting {
    std::string name; // after the adapter in the run's line
    bool skip_offscreen = false;
    int32_t low = -1, high = -1;
    bool unfolded = false;
};

struct Recorder {
    const Screen* screen = nullptr;
    const char* adapter = "?";
    int settled = 0, gap = 0, quiet = 0;
    uint64_t pipelines_seen = 0;
    int phase = 0; // 0 settling, 1 a run's frames, 2 the gap before the next run
    int rounds = 1;
    bool unfolded_throughout = false;
    std::vector<RunSetting> settings;
    std::vector<Run> runs; // one for each setting of each round, in order
    double last_wall = -1, last_main = 0, last_process = 0;
    uint64_t last_worker_ns = 0, last_worker_adapter_ns = 0;
};
Recorder s_rec;

void print_run(const Run& r, const RunSetting& setting) {
    const std::string& what = setting.name;
    const double n = r.frames > 0 ? r.frames : 1;
    // The worker's submit and present calls are the adapter's work done on our thread.
    const double ours = (r.main_cpu + r.worker_cpu - r.worker_adapter_cpu) / n;
    const double adapter = (r.process_cpu - r.main_cpu - r.worker_cpu + r.worker_adapter_cpu) / n;
    const prism::gfx::FrameStats* fs = prism::gfx::get_frame_stats();
    printf("%s %s%s: %.1f fps, ours %.2f ms, adapter %.2f ms, dropped %llu\n", s_rec.screen->name,
           s_rec.adapter, what.c_str(), r.wall > 0 ? r.frames * 1e3 / r.wall : 0.0, ours, adapter,
           static_cast<unsigned long long>(fs ? fs->dropped_draws : 0));
    printf("  a frame: wall %.2f ms, tick %.2f ms, end of frame %.2f ms, main thread %.2f ms, "
           "worker %.2f ms CPU (in submit and present %.2f ms); passes %.1f (offscreen %.1f), "
           "draws %.1f, EFB copies %.1f%s "
           "(%.0f px into %.0f texels), clears %.1f (draws folded into them %.1f), uploads %.1f "
           "(%.0f B); over %d frames "
           "pipelines built %llu, bind groups made %llu (in %.2f ms); drawn in the surface %.0f; "
           "settled %d ticks\n",
           r.wall / n, r.game / n, r.end_frame / n, r.main_cpu / n, r.worker_cpu / n,
           r.worker_adapter_cpu / n, r.passes / n, r.offscreen / n, r.draws / n, r.copies / n,
           // The counts are of the frames the game asks for; this run leaves those out.
           setting.skip_offscreen ? " asked, none made" : "", r.copy_pixels / n, r.copy_texels / n,
           r.clears / n, static_cast<double>(r.folded) / n, r.uploads / n, r.upload_bytes / n,
           r.frames, static_cast<unsigned long long>(r.pipelines),
           static_cast<unsigned long long>(r.groups), static_cast<double>(r.group_ns) / 1e6,
           r.in_surface, s_rec.settled);
}

[[noreturn]] void report() {
    for (size_t i = 0; i < s_rec.runs.size(); ++i)
        print_run(s_rec.runs[i], s_rec.settings[i % s_rec.settings.size()]);
    printf("%s %s: draws folded into clears since the start %llu\n", s_rec.screen->name,
           s_rec.adapter, static_cast<unsigned long long>(prism::gx::get_folded_clear_count()));
    fflush(stdout);
    // The program's own way out: a bare exit ran static destructors under the render
    // worker and the adapter's threads, which now and then faulted after the figures.
    jbx_shutdown("screen_frame_bench figures printed");
}

void apply(const RunSetting& setting) {
    prism::gfx::set_skip_offscreen_work(setting.skip_offscreen);
    if (!s_rec.unfolded_throughout)
        prism::gx::set_clear_folding(!setting.unfolded);
    if (setting.low < 0) {
        jbx_lever_clear_override(JBX_LEVER_SKIPDRAWLO);
        jbx_lever_clear_override(JBX_LEVER_SKIPDRAWHI);
    } else {
        jbx_lever_set_override(JBX_LEVER_SKIPDRAWLO, setting.low);
        jbx_lever_set_override(JBX_LEVER_SKIPDRAWHI, setting.high);
    }
}

// The runs of a round: the whole frames, those without offscreen work, then one for each
// "low-high" range in `ranges` (separated by commas), then with nothing folded if asked.
std::vector<RunSetting> run_settings(const char* ranges, bool unfolded) {
    std::vector<RunSetting> settings = {{"", false},
                                        {" without EFB copies and offscreen passes", true}};
    if (unfolded) {
        RunSetting setting;
        setting.name = " with every draw drawn";
        setting.unfolded = true;
        settings.push_back(setting);
    }
    for (const char* p = ranges; p && *p;) {
        char* end = nullptr;
        const long low = strtol(p, &end, 10);
        long high = low;
        if (end != p && *end == '-') {
            const char* second = end + 1;
            high = strtol(second, &end, 10);
            if (end == second)
                high = -1;
        }
        if (end == p || low < 0 || high < low || (*end && *end != ',')) {
            printf("screen_frame_bench: draw range '%s' not in 'low-high' form -- ignored\n", p);
            break;
        }
        RunSetting setting;
        setting.name = " without draws " + std::to_string(low) + "-" + std::to_string(high);
        setting.low = static_cast<int32_t>(low);
        setting.high = static_cast<int32_t>(high);
        settings.push_back(setting);
        p = *end ? end + 1 : end;
    }
    return settings;
}

bool on_screen() {
    const Screen& s = *s_rec.screen;
    return omCurrentOvlGet() == s.overlay && (!s.ready_event || event_seq_of(s.ready_event));
}

void start_run(Run& r) {
    const prism::gfx::FrameStats* fs = prism::gfx::get_frame_stats();
    r.pipelines_at_start = fs->pipelines_built;
    r.groups_at_start = fs->bind_groups_created;
    r.group_ns_at_start = fs->bind_group_create_ns;
    r.folded_at_start = prism::gx::get_folded_clear_count();
}

void add_frame(Run& r, double wall, double main_cpu, double process_cpu, double worker_cpu,
               double worker_adapter_cpu, int64_t game_ns, int64_t endframe_ns) {
    const prism::gfx::FrameStats* fs = prism::gfx::get_frame_stats();
    ++r.frames;
    r.wall += wall;
    r.main_cpu += main_cpu;
    r.process_cpu += process_cpu;
    r.worker_cpu += worker_cpu;
    r.worker_adapter_cpu += worker_adapter_cpu;
    r.game += static_cast<double>(game_ns) / 1e6;
    r.end_frame += static_cast<double>(endframe_ns) / 1e6;
    r.passes += fs->passes;
    r.offscreen += fs->offscreen_passes;
    r.draws += fs->draws;
    r.copies += fs->efb_copies;
    r.copy_pixels += fs->efb_copy_pixels;
    r.copy_texels += fs->efb_copy_texels;
    r.clears += fs->clears;
    r.uploads += fs->texture_uploads;
    r.upload_bytes += fs->texture_upload_bytes;
    r.in_surface += prism::present::last_present_was_drawn_in_surface() ? 1 : 0;
    r.pipelines = fs->pipelines_built - r.pipelines_at_start;
    r.groups = fs->bind_groups_created - r.groups_at_start;
    r.group_ns = fs->bind_group_create_ns - r.group_ns_at_start;
    r.folded = prism::gx::get_folded_clear_count() - r.folded_at_start;
}

void sample(int64_t game_ns, int64_t endframe_ns) {
    const double wall = clock_ms(CLOCK_MONOTONIC), main_cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID),
                 process_cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t worker_ns = prism::gfx::get_frame_stats()->worker_cpu_ns;
    const uint64_t worker_adapter_ns = prism::gfx::get_frame_stats()->worker_adapter_cpu_ns;
    const bool first = s_rec.last_wall < 0;
    const double d_wall = wall - s_rec.last_wall, d_main = main_cpu - s_rec.last_main,
                 d_process = process_cpu - s_rec.last_process,
                 d_worker = static_cast<double>(worker_ns - s_rec.last_worker_ns) / 1e6,
                 d_worker_adapter =
                     static_cast<double>(worker_adapter_ns - s_rec.last_worker_adapter_ns) / 1e6;
    s_rec.last_wall = wall;
    s_rec.last_main = main_cpu;
    s_rec.last_process = process_cpu;
    s_rec.last_worker_ns = worker_ns;
    s_rec.last_worker_adapter_ns = worker_adapter_ns;
    if (first || !s_rec.screen)
        return;
    switch (s_rec.phase) {
    case 0: {
        if (!on_screen())
            return;
        const uint64_t built = prism::gfx::get_frame_stats()->pipelines_built;
        s_rec.quiet = built == s_rec.pipelines_seen ? s_rec.quiet + 1 : 0;
        s_rec.pipelines_seen = built;
        ++s_rec.settled;
        if ((s_rec.settled >= s_rec.screen->settle_ticks && s_rec.quiet >= kQuietTicks) ||
            s_rec.settled >= kSettleTicksMax) {
            s_rec.phase = 1;
            s_rec.runs.emplace_back();
            start_run(s_rec.runs.back());
        }
        return;
    }
    case 1: {
        add_frame(s_rec.runs.back(), d_wall, d_main, d_process, d_worker, d_worker_adapter, game_ns,
                  endframe_ns);
        if (s_rec.runs.back().frames < kFrames)
            return;
        if (s_rec.runs.size() == s_rec.settings.size() * static_cast<size_t>(s_rec.rounds))
            report();
        apply(s_rec.settings[s_rec.runs.size() % s_rec.settings.size()]);
        s_rec.gap = 0;
        s_rec.phase = 2;
        return;
    }
    default:
        if (++s_rec.gap >= kGapTicks) {
            s_rec.phase = 1;
            s_rec.runs.emplace_back();
            start_run(s_rec.runs.back());
        }
        return;
    }
}

void choose_screen() {
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    const char* name = getenv("JBX_BENCH_SCREEN");
    for (const Screen& s : kScreens)
        if (name && strcmp(name, s.name) == 0)
            s_rec.screen = &s;
    if (const char* adapter = getenv("JBX_BENCH_ADAPTER"))
        s_rec.adapter = adapter;
    const char* unfolded = getenv("JBX_BENCH_UNFOLDED");
    s_rec.unfolded_throughout = unfolded && strcmp(unfolded, "all") == 0;
    if (s_rec.unfolded_throughout)
        prism::gx::set_clear_folding(false);
    s_rec.settings =
        run_settings(getenv("JBX_BENCH_SKIP_DRAWS"), unfolded && strcmp(unfolded, "1") == 0);
    if (const char* rounds = getenv("JBX_BENCH_ROUNDS"); rounds && atoi(rounds) > 0)
        s_rec.rounds = atoi(rounds);
    // The picture stays out of the surface until the present copies it there.
    if (const char* copy = getenv("JBX_BENCH_SURFACE_COPY"); copy && strcmp(copy, "1") == 0)
        prism_set_draw_to_surface(false);
}
} // namespace

extern "C" {
void __real_jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns,
                                 int64_t seal_ns, int64_t vipost_ns, int64_t late_ns,
                                 int64_t slack_ns);

// Called once a tick at its frame boundary.
void __wrap_jbx_stat_sample_tick(int64_t game_ns, int64_t endframe_ns, int64_t ui_ns,
                                 int64_t seal_ns, int64_t vipost_ns, int64_t late_ns,
                                 int64_t slack_ns) {
    __real_jbx_stat_sample_tick(game_ns, endframe_ns, ui_ns, seal_ns, vipost_ns, late_ns, slack_ns);
    choose_screen();
    sample(game_ns, endframe_ns);
}
}

int main(int, char**) {
    return SDL_RunApp(0, nullptr, jbx_main, nullptr);
}
