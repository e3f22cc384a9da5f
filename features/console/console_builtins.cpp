// The nine built-in commands: help, stat, panels, toggles, get, set, unset, clear, echo.
#include "features/console/console.h"
#include "features/stats/stats.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void cmd_help(int argc, const char* const* argv) {
    const int32_t n = jbx_console_command_count();
    if (argc < 2) {
        jbx_console_print("commands:");
        for (int32_t i = 0; i < n; ++i) {
            const jbx_console_command* row = jbx_console_command_at(i);
            jbx_console_print("  %-10s %s", row->name, row->help);
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const jbx_console_command* row = jbx_console_command_at(i);
        if (strcmp(row->name, argv[1]) == 0) {
            jbx_console_print("%s -- %s", row->name, row->help);
            return;
        }
    }
    jbx_console_print("no such command '%s'", argv[1]);
}

void print_panel_list() {
    jbx_console_print("  stat none           drop every overlay");
    for (int32_t i = 1; i <= JBX_STAT_PANELS; ++i)
        jbx_console_print("  stat %-14s%s", jbx_stat_panel_name(i),
                          jbx_stat_panel_is_up(i) ? " <- ON" : "");
    jbx_console_print("  overlays stay up when this bar closes -- that is the point.");
}

void cmd_stat(int argc, const char* const* argv) {
    if (argc < 2) {
        jbx_console_print("stat: %d overlay(s) up", jbx_stat_panel_count());
        print_panel_list();
        return;
    }
    const int32_t panel = jbx_stat_panel_from_name(argv[1]);
    if (panel == 0) {
        jbx_stat_panels_clear();
        jbx_console_print("stat none -- every overlay dropped");
    } else if (panel > 0) {
        const int32_t up = jbx_stat_panel_toggle(panel);
        jbx_console_print("stat %s %s", jbx_stat_panel_name(panel), up ? "ON" : "off");
    } else {
        jbx_console_print("stat: unknown panel '%s'", argv[1]);
        print_panel_list();
    }
}

void cmd_panels(int, const char* const*) {
    print_panel_list();
}

void print_lever(int32_t i) {
    char env[16];
    if (jbx_lever_was_read(i))
        snprintf(env, sizeof env, "%d", jbx_lever_env_value(i));
    else
        snprintf(env, sizeof env, "unread");
    const bool over = jbx_lever_overridden(i) != 0;
    jbx_console_print("  %-15s env(%s)=%s override=%s  <- %s", jbx_lever_name(i),
                      jbx_lever_env_name(i), env, over ? "set" : "-", over ? "console" : "env");
}

void cmd_toggles(int, const char* const*) {
    jbx_console_print("runtime levers (console setter beats the env latch):");
    for (int32_t i = 0; i < JBX_LEVER_COUNT; ++i)
        print_lever(i);
    jbx_console_print("  env-only (read inside a decomp patch, not settable here):");
    jbx_console_print("    JBX_OM_CENSUS  JBX_DRAW_CENSUS  JBX_DRAW_CENSUS_OBJ");
}

// The lever named by argv[1], or -1 after printing why not.
int32_t lever_arg(int argc, const char* const* argv, int need, const char* usage) {
    if (argc < need) {
        jbx_console_print("%s", usage);
        return -1;
    }
    const int32_t i = jbx_lever_from_name(argv[1]);
    if (i < 0)
        jbx_console_print("no such lever '%s' -- try 'toggles'", argv[1]);
    return i;
}

void cmd_get(int argc, const char* const* argv) {
    const int32_t i = lever_arg(argc, argv, 2, "usage: get <lever>");
    if (i < 0)
        return;
    print_lever(i);
    jbx_console_print("  %s", jbx_lever_help(i));
}

// A whole base-10 number within the 32-bit signed range.
bool parse_i32(const char* text, int32_t* out) {
    if (!*text)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long v = strtoll(text, &end, 10);
    if (errno || *end || v < INT32_MIN || v > INT32_MAX)
        return false;
    // strtoll takes leading white space and an empty number after a sign as well.
    if (*text == ' ' || *text == '\t' || end == text)
        return false;
    *out = static_cast<int32_t>(v);
    return true;
}

void cmd_set(int argc, const char* const* argv) {
    const int32_t i = lever_arg(argc, argv, 3, "usage: set <lever> <int>");
    if (i < 0)
        return;
    int32_t v = 0;
    if (!parse_i32(argv[2], &v) || !jbx_lever_set_override(i, v)) {
        jbx_console_print("set %s: '%s' is not an integer in [%d, %d]", jbx_lever_name(i), argv[2],
                          jbx_lever_min(i), jbx_lever_max(i));
        return;
    }
    print_lever(i);
}

void cmd_unset(int argc, const char* const* argv) {
    const int32_t i = lever_arg(argc, argv, 2, "usage: unset <lever>");
    if (i < 0)
        return;
    jbx_lever_clear_override(i);
    print_lever(i);
}

void cmd_clear(int argc, const char* const* argv) {
    bool log = argc == 1, stats = argc == 1;
    if (argc == 2) {
        log = strcmp(argv[1], "log") == 0;
        stats = strcmp(argv[1], "stats") == 0;
    }
    if (!log && !stats) {
        jbx_console_print("usage: clear [log|stats]");
        return;
    }
    if (log)
        jbx_console_clear();
    if (stats)
        jbx_stat_panels_clear();
}

void cmd_echo(int argc, const char* const* argv) {
    char text[200];
    size_t len = 0;
    text[0] = '\0';
    for (int i = 1; i < argc && len < sizeof text - 1; ++i) {
        const size_t piece = strlen(argv[i]) + (i > 1 ? 1 : 0);
        if (len + piece > sizeof text - 1)
            break;
        len += static_cast<size_t>(
            snprintf(text + len, sizeof text - len, "%s%s", i > 1 ? " " : "", argv[i]));
    }
    jbx_console_print("%s", text);
}

} // namespace

extern "C" void jbx_console_register_builtins(void) {
    static bool done;
    if (done)
        return;
    done = true;
    jbx_console_register("help", "help [command] -- list commands, or explain one", cmd_help);
    jbx_console_register("stat", "stat <panel>|none -- toggle a persistent overlay (see 'panels')",
                         cmd_stat);
    jbx_console_register("panels", "panels -- list the stat overlays and which are up", cmd_panels);
    jbx_console_register(
        "toggles", "toggles -- every runtime lever, its env value and its override", cmd_toggles);
    jbx_console_register("get", "get <lever> -- one lever's value and provenance", cmd_get);
    jbx_console_register("set", "set <lever> <int> -- override a lever at runtime", cmd_set);
    jbx_console_register("unset", "unset <lever> -- drop the override, env wins again", cmd_unset);
    jbx_console_register("clear", "clear [log|stats] -- clear console output and stat panels",
                         cmd_clear);
    jbx_console_register("echo", "echo <text> -- print text into the ring", cmd_echo);
}
