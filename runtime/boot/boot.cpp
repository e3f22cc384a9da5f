// The program's main routine: start-up checks, the command line, the graphics layer,
// the launcher, then the game's main routine on its own low stack.
#include "runtime/boot/boot.h"

#include "features/features.h"
#include "features/framedump/framedump.h"
#include "graphics/prism.h"
#include "runtime/memory/arena.h"
#include "runtime/boot/boot_content.h"
#include "runtime/boot/boot_graphics.h"
#include "runtime/config/config.h"
#include "runtime/config/display_choice.h"
#include "runtime/config/enhancements.h"
#include "runtime/host/host.h"
#include "runtime/host/host_section.h"
#include "runtime/frame/input_script.h"
#include "runtime/frame/run_state.h"
#include "runtime/frame/tick_pacing.h"
#include "runtime/host/stop_signals.h"
#include "runtime/config/window_policy.h"
#include "src/game/game_main.h"
#include "src/null/shims_manual.h"
#include "ui/launcher.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
// The C library writes through this buffer: a save-state restore must not copy it back.
JBX_HOST_BSS char s_stdout_buf[4096];
const char kAppName[] = "dezodevev [jbx-native]";

struct command_line {
    bool budget_given = false;
    bool script_given = false;
    int32_t budget = 0;
    std::string ignored; // the arguments not understood, quoted, comma-separated
};

bool parse_budget(const char* arg, int32_t* out) {
    if (!*arg)
        return false;
    char* end = nullptr;
    errno = 0;
    long v = strtol(arg, &end, 10);
    if (*end != '\0' || errno == ERANGE || v < 1 || v > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

bool numeric_looking(const char* arg) {
    auto digit = [](char c) { return isdigit(static_cast<unsigned char>(c)) != 0; };
    return digit(arg[0]) || ((arg[0] == '+' || arg[0] == '-') && digit(arg[1]));
}

// False after printing the refusal of a bad budget or of a script with no step.
bool read_command_line(int argc, char* argv[], command_line* cl) {
    int script_steps = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        if (strcmp(arg, "--input-script") == 0 && i + 1 < argc) {
            script_steps = input_script_parse(argv[++i]);
            cl->script_given = true;
            continue;
        }
        int32_t budget;
        if (parse_budget(arg, &budget)) {
            cl->budget = budget;
            cl->budget_given = true;
            continue;
        }
        if (numeric_looking(arg)) {
            fprintf(stderr, "[BOOT] invalid tick budget '%s' (expected 1..%d)\n", arg, INT32_MAX);
            return false;
        }
        cl->ignored += (cl->ignored.empty() ? "'" : ", '") + std::string(arg) + "'";
    }
    // A scripted run that would press nothing is not the run that was asked for.
    if (cl->script_given && script_steps == 0) {
        fprintf(stderr, "[BOOT] the input script holds no valid step (see the input-script "
                        "lines above); nothing was started\n");
        return false;
    }
    return true;
}

// With the log redirected the terminal would show nothing: it gets where the log goes
// and the arguments that were not understood.
void terminal_first_line(const command_line& cl) {
    const char* log = host_log_path();
    if (!log)
        return;
    std::string line = std::string("jbx: writing the log to ") + log;
    if (!cl.ignored.empty())
        line += " (arguments not understood, ignored: " + cl.ignored +
                "; the program takes a tick budget 1.." + std::to_string(INT32_MAX) +
                " and --input-script \"script\")";
    host_terminal_note(line.c_str());
}

void fatal_image_check() {
    fprintf(stderr, "[FATAL] jbx boot: the game image (code + static data) is NOT proven "
                    "entirely below 4GB -- the u32<->pointer model requires it (code addresses "
                    "live in jmp_buf.lr and OSModuleHeader prolog/epilog; game/memory "
                    "BLOCK_CHECK tests the high bit). Verify tools/build still links with "
                    "--image-base=0x10000000 and --no-dynamicbase (ASLR off).\n");
    fflush(stderr);
    jbx_exit(1);
}

void run_game(void*) {
    GameMain();
}

void shut_down_before_game(const char* line) {
    printf("%s\n", line);
    fflush(stdout);
    jbx_ui_shutdown();
    prism_shutdown();
}
} // namespace

extern "C" void boot_stdout_line_buffered(void) {
    setvbuf(stdout, s_stdout_buf, _IOLBF, sizeof s_stdout_buf);
}

extern "C" int jbx_main(int argc, char* argv[]) {
    log_redirect_init();
    boot_stdout_line_buffered();
    crash_handler_install();
    stop_signals_install();
    if (!host_image_below_4gb())
        fatal_image_check();

    command_line cl;
    bool command_line_ok = read_command_line(argc, argv, &cl);
    terminal_first_line(cl);
    if (!command_line_ok)
        return 2;
    jbx_no_budget = cl.budget_given ? 0 : 1;
    if (cl.budget_given)
        jbx_tick_budget = cl.budget;

    int32_t menu_requested = 0;
    int32_t launcher_active =
        load_launcher_config(cl.budget_given, cl.script_given, &menu_requested);
    jbx_enh_latch();

    if (jbx_no_budget)
        printf("[BOOT] jbxnative starting (Prism GX/VI/PAD backend) -- no tick budget, runs until "
               "the window is closed\n");
    else
        printf("[BOOT] jbxnative starting (Prism GX/VI/PAD backend) -- tick budget %d\n",
               jbx_tick_budget);
    fflush(stdout);

    prism_init_config config{};
    config.app_name = kAppName;
    char* cache_dir = gpu_cache_dir_create(kAppName);
    if (!cache_dir) {
        fprintf(stderr, "[BOOT] failed to prepare graphics cache\n");
        return 2;
    }
    config.cache_dir = cache_dir;

    boot_window_size_override(&config);
    config.backend = launcher_active ? config_backend_id() : PRISM_BACKEND_AUTO;
    if (launcher_active) {
        config.vsync = config_vsync() ? 1 : 0;
    } else {
        const char* vsync = getenv("JBX_VSYNC");
        config.vsync = vsync && vsync[0] == '1';
    }
    uint32_t fxaa = boot_aa_choice(&config);
    boot_gpu_levers(&config);

    config.log_callback = prism_log_sink;
    config.log_level = 1;
    config.window_x = -1;
    config.window_y = -1;
    int32_t x, y;
    if (display_choose(launcher_active, config.window_width, config.window_height, &x, &y)) {
        config.window_x = x;
        config.window_y = y;
    }

    printf("[BOOT] calling prism_initialize() before GameMain() reaches the game's GXInit\n");
    fflush(stdout);
    prism_init_info info{};
    const uint32_t requested_backend = config.backend;
    prism_initialize(&info, argc, argv, &config);
    boot_gpu_backend_report(requested_backend, info.backend);
    free(cache_dir);
    SDL_Window* window = info.window;
    if (!window) {
        // Headless: every window call below takes null and does nothing with it.
        printf("[BOOT] prism_initialize() reported no window -- running headless (no present, "
               "no window placement)\n");
        fflush(stdout);
    }

    prism_set_fxaa(fxaa);
    // The picture may go straight into the window's surface; frame dumps read it from its
    // own target, so their settings, read now, turn that off.
    prism_set_draw_to_surface(true);
    jbx_framedump_config();
    window_resize_policy(window);
    vsync_command_register(config.vsync);
    window_place_after_create();
    debug_console_reposition(window);

    if (launcher_active) {
        jbx_ui_init(window);
        if (!menu_requested && !jbx_launcher_has_content()) {
            printf("[LAUNCHER] no game content found -- opening the menu (launcher.skip "
                   "overridden for onboarding)\n");
            menu_requested = 1;
        }
        if (menu_requested && run_launcher_menu(window)) {
            shut_down_before_game(
                "[BOOT] launcher menu: quit before game boot -- shutting down Prism, exiting 0");
            return 0;
        }
        // The configuration may set another tick rate: it is chosen anew.
        tick_hz_env_reset();
        jbx_launcher_apply_content_root();
    }

    if (!boot_content_ready(launcher_active)) {
        shut_down_before_game("[BOOT] no game content -- shutting down Prism, exiting 1");
        return 1;
    }
    widescreen_setting_set(jbx_enh_widescreen());
    content_aspect_policy(config_aspect_lock());
    os_clock_init();
    jbx_arena_init();
    printf("[BOOT] calling GameMain() (game/main's main(), renamed)\n");
    fflush(stdout);
    boot_run_on_low_stack(run_game, nullptr);

    shut_down_before_game(
        "[BOOT] GameMain() returned unexpectedly -- shutting down Prism, exiting 0");
    return 0;
}
