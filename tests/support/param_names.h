// Names of parameterised cases: each says what its case is, in letters, digits and '_'
// only (ctest's test names come from them, and it keeps no timings for a name with a
// space).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace jbx_test {

// A description as a case name: letters and digits kept, every run of anything else one
// '_', none at either end.
inline std::string case_name(std::string_view text) {
    std::string name;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// For cases whose parameter is their own name (an adapter's "sv" or "gl").
struct ParamText {
    std::string operator()(const testing::TestParamInfo<const char*>& info) const {
        return case_name(info.param);
    }
};

} // namespace jbx_test
