// Known lines of the game's report output, turned into events.
#include "runtime/frame/event_log.h"

#include <cstdlib>
#include <cstring>

namespace {
enum class take {
    none,
    number,
    number_ovl_name,
    up_to_dot,
    up_to_blank,
    up_to_newline,
    up_to_blank_or_newline
};

struct report_pattern {
    const char* prefix;
    const char* key;
    take what;
};

const report_pattern kPatterns[] = {
    {"++++++++++++++++++++ Start New OVL ", "ovl.start", take::number_ovl_name},
    {"objman>Call New Ovl ", "ovl.call", take::number_ovl_name},
    {"objman>Ovl Return ", "ovl.return", take::number},
    {"OvlKill ", "ovl.kill", take::number},
    {"objman>ObjectSetup end", "ovl.setup_end", take::none},
    {"Search:dll/", "dll.search", take::up_to_dot},
    {"objdll>Link DLL:dll/", "dll.link", take::up_to_dot},
    {"objdll>End DLL:dll/", "dll.end", take::up_to_dot},
    {"[BOOT] OSLink: bound ", "dll.bound", take::up_to_blank},
    {"SMinit:", "selmenu.ready", take::none},
    {"mgNo=", "selmenu.confirm", take::number},
    {"[JBX-DIAG-WARN] BootWarningExec input-wait", "boot.warning_ready", take::none},
    {"[JBX-BOOT-ROUTE] ", "boot.route", take::up_to_newline},
    {"******* Boot ObjectSetup", "boot.setup", take::none},
    {"[W01] ", "w01", take::up_to_blank_or_newline},
};

// The rest of the line up to the stop character, the end of the line or 39 characters.
void take_rest(const char* p, char stop, char* out) {
    size_t n = 0;
    while (n < 39 && p[n] && p[n] != '\r' && p[n] != '\n' && p[n] != stop)
        ++n;
    memcpy(out, p, n);
    out[n] = '\0';
}
} // namespace

extern "C" void event_classify_report(const char* line) {
    if (!line)
        return;
    for (const report_pattern& pat : kPatterns) {
        size_t len = strlen(pat.prefix);
        if (strncmp(line, pat.prefix, len) != 0)
            continue;
        const char* rest = line + len;
        char value[40];
        switch (pat.what) {
        case take::none:
            event_emit(pat.key, 0, nullptr);
            break;
        case take::number:
            event_emit(pat.key, static_cast<int32_t>(strtol(rest, nullptr, 10)), nullptr);
            break;
        case take::number_ovl_name: {
            int32_t n = static_cast<int32_t>(strtol(rest, nullptr, 10));
            event_emit(pat.key, n, ovl_name(n));
            break;
        }
        case take::up_to_dot:
            take_rest(rest, '.', value);
            event_emit(pat.key, 0, value);
            break;
        case take::up_to_blank:
        case take::up_to_blank_or_newline:
            take_rest(rest, ' ', value);
            event_emit(pat.key, 0, value);
            break;
        case take::up_to_newline:
            take_rest(rest, '\n', value);
            event_emit(pat.key, 0, value);
            break;
        }
        return;
    }
}
