// The placeholder for an absent module: one tick of black screen, then back to the
// most recent screen in the history that exists (mode select when none does). Also
// the test lever that calls any overlay by name once the game runs.
#include "runtime/disc/module_binding.h"

#include "features/features.h"
#include "runtime/host/env.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/event_log.h"
#include "runtime/frame/frame_boundary.h"
#include "runtime/memory/process.h"
#include "runtime/frame/run_state.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Game data: a save state captures and restores these.
char mgstub_module_name[MGSTUB_MODULE_NAME_BYTES] = "(unknown)";
int32_t mgstub_placeholder_active;
int32_t mgstub_skipped;
int32_t dllstub_test_overlay = -1;

namespace {
int32_t s_dllstub_test_done;
// Installed by the overlay system at start-up: port state.
JBX_HOST_BSS const module_overlay_hooks* s_ovl;

enum { OVERLAY_MODE_SELECT = 93, HISTORY_LEVELS_SEARCHED = 15 };
} // namespace

extern "C" bool mgstub_overlay_supported(int32_t overlay) {
    return overlay == 3 || overlay == 91 || overlay == 93 || overlay == 118 || overlay == 123;
}

extern "C" int32_t mgstub_prolog(void) {
    printf("[STUB] module '%s' not yet available -- returning to the previous supported "
           "screen.\n",
           mgstub_module_name);
    fflush(stdout);
    mgstub_placeholder_active = 1;
    if (!KyPrcChildCreate(mgstub_process, 256, 4096, 0, KyPrcSelf())) {
        mgstub_placeholder_active = 0;
        fprintf(stderr, "[STUB] could not allocate the minigame placeholder process\n");
        // Without the process nothing ever leaves this screen.
        fprintf(stderr,
                "[FATAL] module placeholder: no way back from '%s' -- ending the run instead "
                "of hanging on a blank screen\n",
                mgstub_module_name);
        fflush(stderr);
        jbx_exit(1);
    }
    return 1;
}

extern "C" void mgstub_process(void) {
    KyPrcYield();
    mgstub_skip_to_supported();
    for (;;)
        KyPrcYield();
}

extern "C" void mgstub_skip_to_supported(void) {
    mgstub_skipped = 1;
    if (!s_ovl)
        return;
    int32_t depth = s_ovl->history_depth();
    for (int32_t level = 1; level <= depth && level <= HISTORY_LEVELS_SEARCHED; ++level) {
        int32_t overlay = s_ovl->history_overlay(level);
        if (overlay >= 0 && mgstub_overlay_supported(overlay)) {
            event_emit("overlay.skipped", overlay, "return");
            s_ovl->return_levels(static_cast<int16_t>(level), 1);
            return;
        }
    }
    s_ovl->history_set_depth(0);
    s_ovl->history_change(0, OVERLAY_MODE_SELECT, 0, 0);
    event_emit("overlay.skipped", OVERLAY_MODE_SELECT, "mode select");
    s_ovl->jump(OVERLAY_MODE_SELECT, 1, 0, 0);
}

extern "C" int32_t mgstub_epilog(void) {
    printf("[STUB] minigame '%s' epilog -- clearing black-screen placeholder\n",
           mgstub_module_name);
    fflush(stdout);
    mgstub_placeholder_active = 0;
    return 0;
}

extern "C" int32_t mgstub_skipped_take(void) {
    int32_t was = mgstub_skipped ? 1 : 0;
    mgstub_skipped = 0;
    return was;
}

// The lever's name without "dll/", lower-cased, without ".rel"; false when it is too long.
extern "C" bool dllstub_test_name(const char* wanted, char* name) {
    if (strncmp(wanted, "dll/", 4) == 0)
        wanted += 4;
    size_t n = strlen(wanted);
    name[0] = 0;
    if (n > 63)
        return false;
    for (size_t i = 0; i <= n; ++i)
        name[i] = static_cast<char>(tolower(static_cast<unsigned char>(wanted[i])));
    if (n > 4 && strcmp(name + n - 4, ".rel") == 0)
        name[n - 4] = 0;
    return true;
}

extern "C" int32_t dllstub_test_overlay_for(const char* wanted) {
    char name[64];
    if (!wanted || !dllstub_test_name(wanted, name))
        return -2;
    for (int32_t i = 0; s_ovl && i < s_ovl->count; ++i)
        if (const char* candidate = ovl_name(i); candidate && strcasecmp(candidate, name) == 0)
            return i;
    return -1;
}

extern "C" void dllstub_test_start(void) {
    if (s_dllstub_test_done)
        return;
    const char* wanted = jbx_env_text("JBX_TEST_LOAD_DLL");
    if (!wanted) {
        s_dllstub_test_done = 1;
        return;
    }
    int32_t current = s_ovl ? s_ovl->current() : -1;
    if (current == -1 || current == 1)
        return;
    s_dllstub_test_done = 1;
    int32_t overlay = dllstub_test_overlay_for(wanted);
    if (overlay == -1) {
        char name[64];
        dllstub_test_name(wanted, name);
        fprintf(stderr, "[DLLSTUB-TEST] unknown overlay: %s\n", name);
        fflush(stderr);
        return;
    }
    if (overlay < 0)
        return;
    dllstub_test_overlay = overlay;
    if (!KyPrcChildCreate(dllstub_test_process, 256, 8192, 0, KyPrcSelf())) {
        fprintf(stderr, "[DLLSTUB-TEST] could not create test process\n");
        fflush(stderr);
    }
}

extern "C" void dllstub_test_process(void) {
    while (s_ovl->current() < 0 || s_ovl->pending() >= 0)
        KyPrcYield();
    printf("[DLLSTUB-TEST] calling overlay %d through omOvlCallEx\n", dllstub_test_overlay);
    fflush(stdout);
    if (!getenv("JBX_TEST_LOAD_DLL_HOLD")) {
        jbx_tick_budget = static_cast<int32_t>(jbx_tick_count) + 600;
        jbx_no_budget = 0;
    }
    s_ovl->call(dllstub_test_overlay, 1, 0, 0);
    for (;;)
        KyPrcYield();
}

extern "C" void module_set_overlay_hooks(const module_overlay_hooks* hooks) {
    s_ovl = hooks;
}

namespace {
bool placeholder_shown() {
    return mgstub_placeholder_active != 0;
}

// From the program's start the boundary blanks the placeholder's frames and the
// scheduler gives the test lever its start at each pass.
__attribute__((constructor)) void install_placeholder_hooks() {
    frame_boundary_set_blank_query(placeholder_shown);
    prc_set_pass_hook(dllstub_test_start);
}
} // namespace
