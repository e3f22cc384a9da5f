// The console's command registry, the execution of a typed line and its history.
#include "features/console/console.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {
enum { kRows = 32, kHistory = 32, kHistoryBytes = 128, kWords = 8, kWordBytes = 64 };

struct console_registry {
    jbx_console_command row[kRows];
    int32_t count;
};
console_registry g_reg;

struct console_history {
    char line[kHistory][kHistoryBytes];
    int32_t head, count;
};
console_history g_hist;

// The built-ins register themselves once, so they always hold the first rows.
void ensure_builtins() {
    jbx_console_register_builtins();
}

void remember(const char* line) {
    if (g_hist.count > 0) {
        const char* last = g_hist.line[(g_hist.head - 1 + kHistory) % kHistory];
        if (strcmp(last, line) == 0)
            return;
    }
    snprintf(g_hist.line[g_hist.head], kHistoryBytes, "%s", line);
    g_hist.head = (g_hist.head + 1) % kHistory;
    if (g_hist.count < kHistory)
        ++g_hist.count;
}

bool blank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

extern "C" int32_t jbx_console_register(const char* name, const char* help,
                                        jbx_console_handler handler) {
    ensure_builtins();
    if (!name || !*name || strlen(name) > 63 || !handler)
        return 0;
    for (int32_t i = 0; i < g_reg.count; ++i) {
        if (strcmp(g_reg.row[i].name, name) == 0) {
            g_reg.row[i].help = help ? help : "";
            g_reg.row[i].handler = handler;
            return 1;
        }
    }
    if (g_reg.count >= kRows)
        return 0;
    jbx_console_command& row = g_reg.row[g_reg.count++];
    snprintf(row.name, sizeof row.name, "%s", name);
    row.help = help ? help : "";
    row.handler = handler;
    return 1;
}

extern "C" int32_t jbx_console_command_count(void) {
    ensure_builtins();
    return g_reg.count;
}
extern "C" const jbx_console_command* jbx_console_command_at(int32_t i) {
    ensure_builtins();
    return i >= 0 && i < g_reg.count ? &g_reg.row[i] : nullptr;
}
extern "C" const char* jbx_console_command_help(int32_t i) {
    const jbx_console_command* row = jbx_console_command_at(i);
    return row ? row->help : nullptr;
}

extern "C" int32_t jbx_console_execute(const char* line) {
    ensure_builtins();
    if (!line || !*line)
        return 0;
    char words[kWords][kWordBytes];
    const char* argv[kWords];
    int argc = 0;
    for (const char* p = line; *p && argc < kWords;) {
        while (blank(*p))
            ++p;
        if (!*p)
            break;
        const char* start = p;
        while (*p && !blank(*p))
            ++p;
        size_t n = static_cast<size_t>(p - start);
        if (n > kWordBytes - 1)
            n = kWordBytes - 1;
        memcpy(words[argc], start, n);
        words[argc][n] = '\0';
        argv[argc] = words[argc];
        ++argc;
    }
    if (argc == 0)
        return 0;
    remember(line);
    for (int32_t i = 0; i < g_reg.count; ++i) {
        if (strcmp(g_reg.row[i].name, argv[0]) == 0) {
            g_reg.row[i].handler(argc, argv);
            return 1;
        }
    }
    jbx_console_print("unknown command '%s' -- try 'help'", argv[0]);
    return 0;
}

extern "C" int32_t jbx_console_history_count(void) {
    return g_hist.count;
}
extern "C" const char* jbx_console_history(int32_t i) {
    if (i < 0 || i >= g_hist.count)
        return nullptr;
    return g_hist.line[(g_hist.head - 1 - i + kHistory) % kHistory];
}

extern "C" void jbx_console_history_reset_for_tests(void) {
    g_hist.head = g_hist.count = 0;
}
