// The party program test's whole party, kept for the save-state party test: the same road
// (the script and the party's levers, so the same party every run) with a state taken as
// the first turn's end is posted. The save-state test loads that state and compares its
// events with the kept log, instead of playing the whole party a second time; ctest runs
// the party test first (the fixture "party_road").
#pragma once

#include "tests/support/party_run.h"

#include <string>
#include <vector>

// A past the warning; A every 12 ticks once the board runs, the stick pushed up between
// the presses, until mode select.
inline constexpr char kPartyRoadScript[] =
    "timeout:10000000;waitev:boot.warning_ready;wait:120;press:a;"
    "waitev:ovl.start/w01dll;period:12;periodstick:up;pressuntil:a/ovl.start/mdseldll";
inline constexpr char kPartyRoadEnd[] = "[EVENT] ovl.start=mdseldll";
// The state's lever: taken as the first turn's end is posted.
inline constexpr char kPartyRoadCapture[] =
    "JBX_SAVESTATE_SAVE_AT_EVENTS=minigame.skipped/end of turn";

// The party's levers and the capture of the state at `state` (written as `state`.0).
std::vector<std::string> party_road_env(const std::string& state);

#ifdef JBX_PROGRAM_PATH
// The kept road's state path (the file is this with ".0"), in the build's test folder.
std::string party_road_state();
// Forgets the kept road: a party that fails to reach its end leaves none.
void forget_party_road();
// Keeps the run's output as the road's log once it reached its end.
void keep_party_road(const PartyRun& run);
// The kept road when its log and state are there and newer than the program; false
// otherwise (the caller then plays the party itself).
bool kept_party_road(PartyRun* run);
#endif
