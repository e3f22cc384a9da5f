// The real screens' frames in the program at its default window on this machine's Xvfb,
// unpaced: file select and mode select (booted straight to them) and the board once a
// player's turn is on (the repository's party script from the party menu), each on
// SwiftShader, llvmpipe and the null backend, one program run at a time (the board's party
// with the party levers, so that every run times the same turn). The program
// (screen_frame_timed) prints per screen and adapter the frame rate, our CPU time (main
// thread and render worker, but for the worker's submit and present calls), the
// adapter's (those calls and the rest of the process's CPU time), the dropped draws and
// the counts behind them, then the same without EFB copies and
// offscreen passes. The adapters run at their own thread counts, not the tests'. A screen
// or adapter may be named as arguments to run only those; `--skip-draws 15-16,17-20` adds
// a run for each range of a frame's draws hidden, and `--rounds N` repeats a program's
// runs N times in turn (the same frames alternated under the same load); `--unfolded` adds
// a run with every draw recorded as it comes, none folded into its pass's clear
// (JBX_BENCH_UNFOLDED=all in the environment: none in any run, for frame dumps).
#include "tests/board/board_party_script.h"
#include "tests/support/program_child.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kSeconds = 900; // ends a run gone astray

struct Adapter {
    const char* name;
    const char* backend;
};
constexpr Adapter kAdapters[] = {
    {"swiftshader", "vulkan"}, {"llvmpipe", "opengles"}, {"null", "null"}};
constexpr const char* kScreens[] = {"filesel", "mdsel", "board"};

// Whether `name` (one of `names`) runs: every one does unless the arguments name some.
template <typename Names, typename NameOf>
bool wanted(const char* name, const Names& names, NameOf name_of, int argc, char** argv) {
    bool named = false;
    for (int i = 1; i < argc; ++i)
        for (const auto& n : names)
            if (strcmp(argv[i], name_of(n)) == 0) {
                named = true;
                if (strcmp(argv[i], name) == 0)
                    return true;
            }
    return !named;
}

// The value after the option `name` among the arguments, or null.
const char* option(const char* name, int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return nullptr;
}

// JBX_BENCH_UNFOLDED=all from the caller (folding off throughout, for frame dumps).
const char* passed_unfolded() {
    const char* value = getenv("JBX_BENCH_UNFOLDED");
    return value && strcmp(value, "all") == 0 ? value : "";
}

bool flag(const char* name, int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return true;
    return false;
}

void run(const char* screen, const Adapter& adapter, const std::string& script,
         const char* skip_draws, const char* rounds, bool unfolded) {
    const std::string dir = make_temp_dir("screen_frame_bench");
    const std::string program = std::string(JBX_BINARY_DIR) + "/bin/screen_frame_timed";
    const bool board = strcmp(screen, "board") == 0;
    std::vector<std::string> args = {"8000000"};
    if (board) {
        args.push_back("--input-script");
        args.push_back(script);
    }
    std::vector<std::string> env = {
        "DISPLAY=" + xvfb_display(),
        std::string("JBX_BOOT_TO=") + (board ? "mdparty" : screen),
        std::string("JBX_GPU_BACKEND=") + adapter.backend,
        std::string("JBX_BENCH_SCREEN=") + screen,
        std::string("JBX_BENCH_ADAPTER=") + adapter.name,
        "SDL_AUDIODRIVER=dummy",
        "JBX_TICK_HZ=0",
        "JBX_TICK_RATE_LOG=1",
        "JBX_GPU_CACHE_PATH=" + dir + "/cache",
        std::string("JBX_BENCH_SKIP_DRAWS=") + (skip_draws ? skip_draws : ""),
        std::string("JBX_BENCH_ROUNDS=") + (rounds ? rounds : "1"),
        std::string("JBX_BENCH_UNFOLDED=") + (unfolded ? "1" : passed_unfolded())};
    // The party levers: the same party, so the same board at the timed turn, in every run.
    if (board) {
        const std::vector<std::string> levers = board_party_levers();
        env.insert(env.end(), levers.begin(), levers.end());
    }
    ProgramChild child(program.c_str(), dir, args, env);
    const std::string first = std::string(screen) + " " + adapter.name;
    const bool done = child.wait_for("screen_frame_bench figures printed", 1, kSeconds);
    child.wait_exit(10);
    child.stop(SIGKILL);
    std::istringstream lines(child.output());
    bool in_figures = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(first, 0) == 0)
            in_figures = true;
        else if (line.rfind("  a frame:", 0) != 0)
            in_figures = false;
        if (in_figures)
            printf("%s\n", line.c_str());
    }
    if (!done)
        printf("%s: did not reach its figures within %d s\n", first.c_str(), kSeconds);
    fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    const std::string script = board_party_script();
    if (script.empty() || xvfb_display().empty()) {
        printf("screen_frame_bench: skipped (%s)\n",
               script.empty() ? "no party script" : "no Xvfb");
        return 0;
    }
    xvfb_graphics_env_for_child();
    adapters_at_their_own_threads_for_children();
    printf("screen_frame_bench: the CPU adapters at their own thread counts (%ld cores here)\n",
           sysconf(_SC_NPROCESSORS_ONLN));
    for (const char* screen : kScreens)
        for (const Adapter& adapter : kAdapters)
            if (wanted(
                    screen, kScreens, [](const char* s) { return s; }, argc, argv) &&
                wanted(
                    adapter.name, kAdapters, [](const Adapter& a) { return a.name; }, argc, argv))
                run(screen, adapter, script, option("--skip-draws", argc, argv),
                    option("--rounds", argc, argv), flag("--unfolded", argc, argv));
    remove_temp_dirs();
    return 0;
}
