// Boot: from the program's entry to the game's main routine.
#pragma once

extern "C" {
// Returns the process exit code (0 normal end, 2 bad command line or cache folder);
// fatal conditions end the process with code 1 themselves.
int jbx_main(int argc, char* argv[]);
}
