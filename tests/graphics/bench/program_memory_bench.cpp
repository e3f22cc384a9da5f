// The program's peak resident set on its first screen: `jbx 600` on the content pack in a
// window on the bench's Xvfb, once on each CPU adapter, its high-water mark read when it
// ends. One run at a time: each renders on the CPU. Another build's program may be named
// as the argument, for a figure before a change.
#include "tests/support/xvfb.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr double kGoalMiB = 200;

// Runs the program with the backend; its peak resident set in KiB, -1 when it failed.
long peak_kib(const char* program, const char* backend, const std::string& dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int null_fd = open("/dev/null", O_WRONLY);
        dup2(null_fd, 1);
        dup2(null_fd, 2);
        for (const char* name : {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_BOOT_TO",
                                 "JBX_WINDOW_SIZE", "JBX_VSYNC", "JBX_MSAA", "JBX_SSAA", "JBX_FXAA",
                                 "JBX_TICK_HZ", "JBX_WIDESCREEN", "JBX_ENH_AA", "JBX_GPU_TIMINGS"})
            unsetenv(name);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("JBX_GPU_BACKEND", backend, 1);
        setenv("JBX_GPU_CACHE_PATH", (dir + "/cache").c_str(), 1);
        execl(program, program, "600", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    // The runs start in a folder of their own.
    const std::string given =
        argc > 1 ? std::filesystem::absolute(argv[1]).string() : std::string(JBX_PROGRAM_PATH);
    const char* program = given.c_str();
    char tmpl[] = "/tmp/jbx_memory_bench.XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("program_memory_bench: mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    xvfb_graphics_env_for_child();
    int failed = 0;
    for (const auto& [name, backend] :
         {std::pair{"swiftshader", "vulkan"}, std::pair{"llvmpipe", "opengles"}}) {
        const long kib = peak_kib(program, backend, dir);
        if (kib < 0) {
            std::printf("peak RSS, jbx 600 (%s): the run failed\n", name);
            ++failed;
        } else {
            std::printf("peak RSS, jbx 600 (%s): %.1f MiB (goal under %.0f MiB)\n", name,
                        double(kib) / 1024.0, kGoalMiB);
        }
        std::fflush(stdout);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return failed ? 1 : 0;
}
