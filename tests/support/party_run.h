// The program on the party road (boot lever to the party set-up, null GPU backend) until
// a line is printed: such runs end on what they wait for, never on a tick count, since
// the boot's pace in ticks depends on the machine.
#pragma once

#include "tests/support/text_count.h"

#include <memory>
#include <string>
#include <vector>

class ProgramChild;

struct PartyRun {
    bool reached = false; // the line came within the time
    std::string out;      // everything the program printed
};

// Runs the program with the input script in a fresh folder named after `name` until
// `until` is printed, then ends it. `seconds` only ends a run gone astray (0: 240 s, three
// times as long under a sanitizer); it stays below the test's ctest timeout, so that the
// test still shows what the program printed.
// `env` adds variables to the program's environment; `program` is a copy of the program
// with content of its own beside it (null: the build's, on the build's pack).
PartyRun party_run_until(const char* name, const std::string& script, const std::string& until,
                         int seconds = 0, const std::vector<std::string>& env = {},
                         const char* program = nullptr);

// The same run, started and left to the caller, who waits on its lines: two runs can then
// go side by side. Null when there is no Xvfb.
std::unique_ptr<ProgramChild> party_run_start(const char* name, const std::string& script,
                                              const std::vector<std::string>& env = {},
                                              const char* program = nullptr);
