// Save-state capture and restore at heap scale 1 and 4: milliseconds, raw and compressed
// megabytes and megabytes a second, beside a plain compress2 at level 1 of the same bytes
// in the same run. Goal: capture within 1.3x of that baseline. Each scale runs in a child
// of its own (the arena is reserved once per process). Prints figures; never fails.
#include "features/savestate/savestate.h"
#include "runtime/memory/arena.h"
#include "runtime/memory/coro_arena.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

void sleeper(KYPROCESS*) {
    for (;;)
        coro_arena_switch(nullptr);
}

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Game-like contents: the first eighth of the arena holds records of small counters,
// flags and floats; the rest stays zero, as free heap space does.
void fill_arena() {
    auto* w = static_cast<uint32_t*>(jbx_arena_base());
    size_t words = jbx_arena_bytes() / 8 / 4;
    uint32_t x = 12345;
    for (size_t i = 0; i < words; ++i) {
        x = x * 1664525u + 1013904223u;
        switch (i % 4) {
        case 0: w[i] = x >> 24; break;
        case 1: w[i] = 0x3F800000u + ((x >> 12) & 0xFFFF); break;
        case 2: w[i] = 0x80000000u + (static_cast<uint32_t>(i) & 0xFFFFF) * 16; break;
        default: w[i] = 0; break;
        }
    }
}

int run_scale(const char* scale) {
    setenv("JBX_ENH_HEAP_SCALE", scale, 1);
    freopen("/dev/null", "w", stdout);
    jbx_arena_init();
    coro_arena_switch(coro_arena_create(sleeper, nullptr, 0x8000));
    fill_arena();
    char dir[] = "/tmp/bench_savestate.XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    std::string path = std::string(dir) + "/b.jbxstate";

    auto t = std::chrono::steady_clock::now();
    int rc = jbx_savestate_capture(path.c_str());
    double capture_ms = ms_since(t);
    t = std::chrono::steady_clock::now();
    int rc2 = jbx_savestate_restore(path.c_str());
    double restore_ms = ms_since(t);

    jbx_savestate_region table[JBX_SAVESTATE_MAX_REGIONS];
    uint64_t raw = 0;
    int n = jbx_savestate_enumerate_regions(table, &raw);
    std::vector<uint8_t> all;
    all.reserve(raw);
    for (int i = 0; i < n; ++i) {
        const auto* p = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(table[i].address));
        all.insert(all.end(), p, p + table[i].size);
    }
    std::vector<uint8_t> out(compressBound(all.size()));
    uLongf out_len = out.size();
    t = std::chrono::steady_clock::now();
    compress2(out.data(), &out_len, all.data(), all.size(), 1);
    double base_ms = ms_since(t);

    FILE* f = fopen(path.c_str(), "rb");
    long file_bytes = 0;
    if (f) {
        fseek(f, 0, SEEK_END);
        file_bytes = ftell(f);
        fclose(f);
    }
    unlink(path.c_str());
    rmdir(dir);
    const double mb = static_cast<double>(raw) / 1048576.0;
    fprintf(stderr,
            "heap scale %s: %d regions, %.1f MB raw -> %.2f MB file (capture %d, restore %d)\n"
            "  capture  %8.1f ms  %7.1f MB/s\n"
            "  restore  %8.1f ms  %7.1f MB/s\n"
            "  compress2 level 1 of the same bytes: %8.1f ms  %7.1f MB/s -> %.2f MB\n"
            "  capture / baseline: %.2fx (goal: 1.3x or less)\n",
            scale, n, mb, file_bytes / 1048576.0, rc, rc2, capture_ms, mb / (capture_ms / 1000),
            restore_ms, mb / (restore_ms / 1000), base_ms, mb / (base_ms / 1000),
            out_len / 1048576.0, capture_ms / base_ms);
    return 0;
}

} // namespace

int main() {
    for (const char* scale : {"1", "4"}) {
        fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0)
            _exit(run_scale(scale));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return 0;
}
