// What the console printed into its ring, for the console's tests.
#pragma once

#include "features/console/console.h"

#include <string>
#include <vector>

// The lines printed since the ring's total was `total`, oldest first.
inline std::vector<std::string> console_printed_since(int32_t total) {
    std::vector<std::string> out;
    int32_t n = jbx_console_line_total() - total;
    if (n > jbx_console_line_count())
        n = jbx_console_line_count();
    for (int32_t i = n - 1; i >= 0; --i)
        out.emplace_back(jbx_console_line(i));
    return out;
}

// Runs a typed line and returns what it printed.
inline std::vector<std::string> console_run(const char* line) {
    const int32_t total = jbx_console_line_total();
    jbx_console_execute(line);
    return console_printed_since(total);
}
