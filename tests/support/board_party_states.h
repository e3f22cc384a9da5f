// The board party's states: the board party program test takes one as each of these events
// is posted while it plays the repository's party, and keeps them for the board pictures
// test, which loads them instead of playing the same party again (ctest runs the party
// test first, the fixture "board_party_states"). The party's script waits at the
// standings before it presses on, so that a run loading the last state shows them.
#pragma once

#include "tests/support/party_run.h"

#include <string>
#include <vector>

// The events, in the order the party meets them first (the lever takes each state after
// the one before it); the n-th state is "<path>.n".
const std::vector<std::string>& board_party_state_events();

// The party's levers and the capture of the states into `state`.n.
std::vector<std::string> board_party_states_env(const std::string& state);

// Whether the run printed the capture of every state into `state`.n.
bool board_party_states_taken(const std::string& out, const std::string& state);

#ifdef JBX_PROGRAM_PATH
// The kept states' path (the files are this with ".n"), in the build's test folder.
std::string board_party_kept_states();
// Forgets the kept states: a party that fails to reach its end leaves none.
void forget_board_party_states();
// Keeps the states once the run reached its end with every one of them taken.
void keep_board_party_states(const PartyRun& run);
// True when the kept states are all there and newer than the program (the caller
// otherwise takes them itself).
bool kept_board_party_states();
#endif
