// The repository's party script (board_party.script, whose path the build gives as
// JBX_BOARD_PARTY_SCRIPT, a call) as one input-script text; empty when it cannot be read.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#ifdef JBX_BOARD_PARTY_SCRIPT
// From the build's generated paths: the path is this clone's, the compile the same in any.
const char* jbx_test_board_party_script();

inline std::string board_party_script() {
    std::ifstream in(JBX_BOARD_PARTY_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}
#endif
