// Tab completion: command names for the first word; panel, lever or command names for
// the second word of stat, get/set/unset and help. ASCII letters match in either case.
#include "features/console/console.h"
#include "features/stats/stats.h"

#include <cstdint>
#include <cstring>

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool prefix_of(const char* partial, size_t n, const char* name) {
    for (size_t i = 0; i < n; ++i)
        if (!name[i] || lower(partial[i]) != lower(name[i]))
            return false;
    return true;
}

enum class source { none, commands, panels, levers };

const char* candidate_at(source s, int32_t i) {
    switch (s) {
    case source::commands: {
        const jbx_console_command* row = jbx_console_command_at(i);
        return row ? row->name : nullptr;
    }
    case source::panels:
        return i <= JBX_STAT_PANELS ? jbx_stat_panel_name(i) : nullptr;
    case source::levers:
        return i < JBX_LEVER_COUNT ? jbx_lever_name(i) : nullptr;
    case source::none:
        break;
    }
    return nullptr;
}

source second_word_source(const char* first, size_t n) {
    if (n > 63)
        n = 63;
    auto is = [&](const char* name) { return strlen(name) == n && prefix_of(first, n, name); };
    if (is("stat"))
        return source::panels;
    if (is("get") || is("set") || is("unset"))
        return source::levers;
    if (is("help"))
        return source::commands;
    return source::none;
}

} // namespace

extern "C" int32_t jbx_console_complete(const char* line, const char** out, int32_t capacity,
                                        int32_t* word_start) {
    jbx_console_register_builtins();
    if (word_start)
        *word_start = 0;
    if (!line)
        return 0;
    const size_t len = strlen(line);
    size_t start = len;
    while (start > 0 && !blank(line[start - 1]))
        --start;
    if (word_start)
        *word_start = static_cast<int32_t>(start);

    size_t first = 0;
    while (first < len && blank(line[first]))
        ++first;
    source src = source::none;
    if (first >= start) {
        src = source::commands;
    } else {
        size_t first_end = first;
        while (first_end < len && !blank(line[first_end]))
            ++first_end;
        size_t second = first_end;
        while (second < len && blank(line[second]))
            ++second;
        if (second == start)
            src = second_word_source(line + first, first_end - first);
    }

    const char* partial = line + start;
    const size_t n = len - start;
    int32_t found = 0;
    for (int32_t i = 0;; ++i) {
        const char* name = candidate_at(src, i);
        if (!name)
            break;
        if (!prefix_of(partial, n, name))
            continue;
        if (out && found < capacity)
            out[found] = name;
        ++found;
    }
    return found;
}
