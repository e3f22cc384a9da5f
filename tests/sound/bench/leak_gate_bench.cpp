// The leak gate: the program on the content pack with each stress thread for 60 s of
// real-time ticks under the dummy audio driver; the resident set's growth after the
// first 10 s (goal: under 1 MB each). One run at a time: each renders on the CPU.
#include "tests/support/xvfb.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kSeconds = 60, kSettle = 10;

struct Run {
    const char* lever;
    const char* value;
    pid_t pid = -1;
    long rss_settled = -1, rss_last = -1, rss_peak = -1;
    int status = 0;
    bool alive = false;
};

// VmRSS of a process in KiB, -1 once it is gone.
long rss_kib(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/status", pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (fgets(line, sizeof line, f))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kib = strtol(line + 6, nullptr, 10);
    fclose(f);
    return kib;
}

pid_t start(const Run& r, const std::string& dir) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(dir.c_str()) != 0)
        _exit(127);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    for (const char* name :
         {"JBX_LAUNCHER", "JBX_AUTO_START_TICKS", "JBX_AUDIO_WAV_DUMP",
          "JBX_AUDIO_SELFTEST_STREAMS", "JBX_AUDIO_SELFTEST_SE", "JBX_AUDIO_LEAKTEST_STREAM",
          "JBX_AUDIO_LEAKTEST_SE", "JBX_AUDIO_LEAKTEST_GRPSWAP", "JBX_AUDIO_TIMELINE"})
        unsetenv(name);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("JBX_TICK_HZ", "60", 1);
    setenv("JBX_GPU_CACHE_PATH", (dir + "/cache").c_str(), 1);
    setenv(r.lever, r.value, 1);
    // More ticks than the run lasts: the gate stops it.
    execl(JBX_PROGRAM_PATH, JBX_PROGRAM_PATH, "100000000", static_cast<char*>(nullptr));
    _exit(127);
}
// Samples the run once a second for the gate's time, then stops it.
void measure(Run& r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int s = 1; s <= kSeconds; ++s) {
        std::this_thread::sleep_until(t0 + std::chrono::seconds(s));
        const long kib = rss_kib(r.pid);
        if (kib < 0 || waitpid(r.pid, &r.status, WNOHANG) == r.pid) {
            r.alive = false;
            return;
        }
        if (s == kSettle)
            r.rss_settled = kib;
        if (s >= kSettle) {
            r.rss_last = kib;
            r.rss_peak = kib > r.rss_peak ? kib : r.rss_peak;
        }
    }
    r.alive = true;
    kill(r.pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(r.pid, &r.status, WNOHANG) != r.pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(r.pid, &r.status, WNOHANG) == 0) {
        kill(r.pid, SIGKILL);
        waitpid(r.pid, &r.status, 0);
    }
}
} // namespace

int main() {
    std::vector<Run> runs = {{"JBX_AUDIO_LEAKTEST_STREAM", "66"},
                             {"JBX_AUDIO_LEAKTEST_SE", "7"},
                             {"JBX_AUDIO_LEAKTEST_GRPSWAP", "50,51"}};
    char tmpl[] = "/tmp/jbx_leak_gate.XXXXXX";
    if (!mkdtemp(tmpl)) {
        perror("leak_gate: mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    xvfb_graphics_env_for_child();
    int failed = 0;
    for (Run& r : runs) {
        r.pid = start(r, dir);
        measure(r);
        const bool ok = r.alive && r.rss_settled > 0;
        const double growth = (r.rss_last - r.rss_settled) / 1024.0;
        const double peak = (r.rss_peak - r.rss_settled) / 1024.0;
        printf("leak_gate: %s=%-6s RSS growth %d..%d s %8.3f MB (peak %.3f MB over %.1f MB)%s\n",
               r.lever, r.value, kSettle, kSeconds, growth, peak, r.rss_settled / 1024.0,
               !ok            ? " -- RUN ENDED EARLY"
               : growth < 1.0 ? ""
                              : " -- ABOVE 1 MB");
        fflush(stdout);
        failed += !ok;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return failed ? 1 : 0;
}
