// How often a piece of text stands in a program's output or a generated source.
#pragma once

#include <cstddef>
#include <string>

// How many times `text` stands in `out` between `from` and `to`.
inline size_t count_of(const std::string& out, const std::string& text, size_t from = 0,
                       size_t to = std::string::npos) {
    size_t n = 0;
    for (size_t p = out.find(text, from); p != std::string::npos && p < to;
         p = out.find(text, p + 1))
        ++n;
    return n;
}
