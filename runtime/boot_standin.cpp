// Stand-in for boot until the boot sequence, frame boundary and game main loop are
// built: the start-up checks, an optional tick budget, then paced ticks until the
// budget ends the run.
#include "runtime/boot.h"

#include "features/features.h"
#include "runtime/host.h"
#include "runtime/run_state.h"
#include "runtime/tick_pacing.h"
#include "src/null/shims_manual.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {
char s_stdout_buf[4096];
}

extern "C" int jbx_main(int argc, char* argv[]) {
    log_redirect_init();
    setvbuf(stdout, s_stdout_buf, _IOLBF, sizeof s_stdout_buf);
    crash_handler_install();
    if (!host_image_below_4gb()) {
        fprintf(stderr, "[FATAL] jbx boot: the game image (code + static data) is NOT proven "
                        "entirely below 4GB -- the u32<->pointer model requires it (code addresses "
                        "live in jmp_buf.lr and OSModuleHeader prolog/epilog; game/memory "
                        "BLOCK_CHECK tests the high bit). Verify tools/build still links with "
                        "--image-base=0x10000000 and --no-dynamicbase (ASLR off).\n");
        fflush(stderr);
        jbx_exit(1);
    }
    jbx_no_budget = 1;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        errno = 0;
        long v = strtol(argv[i], &end, 10);
        if (*argv[i] && *end == '\0' && errno == 0 && v >= 1 && v <= 2147483647) {
            jbx_tick_budget = static_cast<int32_t>(v);
            jbx_no_budget = 0;
        }
    }
    if (jbx_no_budget)
        printf("[BOOT] jbxnative starting (Prism GX/VI/PAD backend) -- no tick budget, runs until "
               "the window is closed\n");
    else
        printf("[BOOT] jbxnative starting (Prism GX/VI/PAD backend) -- tick budget %d\n",
               jbx_tick_budget);
    fflush(stdout);
    os_clock_init();
    for (;;) {
        tick_pace();
        tick_rate_lines();
        frame_counts_bump(1, 1);
        if (vi_tick_watchdog()) {
            printf("[BOOT] reached %ld VIWaitForRetrace ticks (limit %d) -- shutting down Prism, "
                   "exiting 0\n",
                   static_cast<long>(jbx_tick_count), jbx_tick_budget);
            jbx_exit(0);
        }
    }
}
