// The program's peak resident set, read from its high-water mark when it ends, in a
// window on the bench's Xvfb, one run at a time (each renders on the CPU):
// - `jbx 600` on the content pack, its first screens, once on each CPU adapter;
// - the repository's party (the party script from the party menu, with the levers that
//   make it the same every run, unpaced) up to a tick, on llvmpipe and the null backend.
//   The default tick is past the board's start and its first turn's end; `party N`
//   names another (about 78000 plays the whole party to mode select) and runs only that.
// `program PATH` measures another build's program, for a figure before a change.
#include "tests/board/board_party_script.h"
#include "tests/support/program_child.h"
#include "tests/support/xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kFirstScreensGoalMiB = 200;
constexpr double kPartyGoalMiB = 300;
constexpr long kPartyTicks = 16000;

// Runs the program with the backend, the arguments and the variables; its peak resident
// set in KiB, -1 when it failed.
long peak_kib(const char* program, const char* backend, const std::string& dir,
              const std::vector<std::string>& args, const std::vector<std::string>& env) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        for (const char* name : {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_BOOT_TO",
                                 "JBX_WINDOW_SIZE", "JBX_VSYNC", "JBX_MSAA", "JBX_SSAA", "JBX_FXAA",
                                 "JBX_TICK_HZ", "JBX_WIDESCREEN", "JBX_ENH_AA", "JBX_GPU_TIMINGS",
                                 "JBX_CLOCK_START", "JBX_AUDIO_TICK_MIX"})
            unsetenv(name);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("JBX_GPU_BACKEND", backend, 1);
        setenv("JBX_GPU_CACHE_PATH", (dir + "/cache").c_str(), 1);
        exec_program(program, args, env);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void print(const char* what, const char* adapter, long kib, double goal_mib) {
    if (kib < 0)
        std::printf("peak RSS, %s (%s): the run failed\n", what, adapter);
    else if (goal_mib > 0)
        std::printf("peak RSS, %s (%s): %.1f MiB (goal under %.0f MiB)\n", what, adapter,
                    double(kib) / 1024.0, goal_mib);
    else
        std::printf("peak RSS, %s (%s): %.1f MiB\n", what, adapter, double(kib) / 1024.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::string given = JBX_PROGRAM_PATH;
    long party_ticks = kPartyTicks;
    bool only_party = false;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "program") == 0) {
            given = argv[i + 1];
        } else if (std::strcmp(argv[i], "party") == 0) {
            party_ticks = std::atol(argv[i + 1]);
            only_party = true;
        }
    }
    // The runs start in a folder of their own.
    const std::string path = std::filesystem::absolute(given).string();
    const char* program = path.c_str();
    char tmpl[] = "/tmp/jbx_memory_bench.XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("program_memory_bench: mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    xvfb_graphics_env_for_child();
    int failed = 0;
    if (!only_party) {
        for (const auto& [name, backend] :
             {std::pair{"swiftshader", "vulkan"}, std::pair{"llvmpipe", "opengles"}}) {
            const long kib = peak_kib(program, backend, dir, {"600"}, {});
            print("jbx 600", name, kib, kFirstScreensGoalMiB);
            failed += kib < 0;
        }
    }
    const std::string script = board_party_script();
    if (script.empty()) {
        std::printf("peak RSS, party: no party script\n");
        ++failed;
    } else {
        std::vector<std::string> env = board_party_levers();
        env.push_back("JBX_BOOT_TO=mdparty");
        env.push_back("JBX_TICK_HZ=0");
        const std::string what = "party to tick " + std::to_string(party_ticks);
        for (const auto& [name, backend, goal] :
             {std::tuple{"llvmpipe", "opengles", kPartyGoalMiB}, std::tuple{"null", "null", 0.0}}) {
            const long kib = peak_kib(program, backend, dir,
                                      {std::to_string(party_ticks), "--input-script", script}, env);
            print(what.c_str(), name, kib, goal);
            failed += kib < 0;
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return failed ? 1 : 0;
}
