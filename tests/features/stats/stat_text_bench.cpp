// Figures for the panel texts: microseconds per build of each panel with full rings,
// against formatting the same count of numbers with snprintf into one buffer in the same
// run, and the allocations a build makes (goal: none).
#include "features/stats/stat_samples.h"
#include "features/stats/stats.h"
#include "runtime/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Every allocation of the process passes here, the libraries' as well.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
long g_allocations;
}
extern "C" void* malloc(size_t n) {
    ++g_allocations;
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
    ++g_allocations;
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
    ++g_allocations;
    return __libc_realloc(p, n);
}

namespace {

void fill_samples() {
    jbx_stat_overlay_enable(1);
    jbx_stat_bar_set_mode(2);
    for (int i = 0; i < 8; ++i)
        jbx_stat_panel_set(i + 1, 1);
    for (int i = 0; i < STAT_PRESENT_RING; ++i)
        jbx_stat_sample_present(i % 3 == 0, 1);
    for (int i = 0; i < STAT_PRESENT_RING; ++i) // jittered intervals to sort
        g_stat.present[i].time_ns = i * 16000000LL + (i * 7919 % 1000) * 1000;
    for (int i = 0; i < 2 * STAT_WINDOW_TICKS + 10; ++i) {
        for (uint32_t e = 0; e < STAT_PROF_ENTRIES; ++e)
            jbx_stat_profile_process(0x80100000u + e * 64, 1000 + e * 10 + i);
        jbx_stat_count_primitive(0x90 + (i % 8) * 8, 30);
        jbx_stat_end_frame();
        jbx_stat_sample_tick(4000000 + i, 3000000, 500000, 200000, 100000, 0, 1000000);
    }
    for (int i = 0; i < STAT_RENDER_BANK; ++i)
        jbx_stat_accum_add(&g_stat.render_shown[i], 1.0 + i);
}

// snprintf of as many numbers as the text holds lines, three a line, into one buffer.
double reference_us(int lines, long n) {
    static char buf[16384];
    const int64_t t0 = host_monotonic_ns();
    for (long k = 0; k < n; ++k) {
        int len = 0;
        for (int i = 0; i < lines && len < 16000; ++i)
            len += snprintf(buf + len, sizeof buf - len, "R\t.\t0\tcounter %d\t%.2f\t%.2f\t%.2f\n",
                            i, 1.5 * i + k, 2.25 * i, 0.75 * i);
    }
    return static_cast<double>(host_monotonic_ns() - t0) / n / 1000.0;
}

} // namespace

int main() {
    fill_samples();
    const long n = 2000;
    printf("%-16s %10s %10s %7s %6s %12s\n", "panel", "build us", "snprintf us", "ratio", "lines",
           "allocations");
    for (int panel = 1; panel <= 8; ++panel) {
        int lines = 0;
        for (const char* p = jbx_stat_build_text(panel); *p; ++p)
            lines += *p == '\n';
        const long before = g_allocations;
        const int64_t t0 = host_monotonic_ns();
        for (long k = 0; k < n; ++k)
            jbx_stat_build_text(panel);
        const double us = static_cast<double>(host_monotonic_ns() - t0) / n / 1000.0;
        const long allocations = g_allocations - before;
        const double ref = reference_us(lines, n);
        printf("%-16s %10.2f %10.2f %6.2fx %6d %12ld\n", jbx_stat_panel_name(panel), us, ref,
               us / ref, lines, allocations);
    }
    return 0;
}
