// The repository's party script (board_party.script, whose path the build gives as
// JBX_BOARD_PARTY_SCRIPT, a call) as one input-script text; empty when it cannot be read.
// At the standings it waits 1800 ticks before pressing on, so that a run loading a state
// taken as they open shows them for their whole time.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The levers that make the script's party the same in every run: the console clock, whose
// time seeds the game's random numbers, from a fixed start and with the game's ticks, and
// the sound mixed a tick at a time (the computers wait on voices and fades). From this
// start the party meets everything its test looks for; `make party` plays the same one.
inline std::vector<std::string> board_party_levers() {
    return {"JBX_CLOCK_START=2026-12-31T12:00:00", "JBX_AUDIO_TICK_MIX=1"};
}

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
