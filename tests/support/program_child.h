// The program started in the background in a folder of its own, its output in a file
// there, for tests that look at its window (how to keep such a test cheap: at the end).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ProgramChild {
  public:
    // Starts `program` in `dir` with `args`; the levers a test may set are unset first,
    // then `env` is added.
    ProgramChild(const char* program, const std::string& dir, const std::vector<std::string>& args,
                 const std::vector<std::string>& env);
    ~ProgramChild();
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;
    std::string output() const;
    // Waits until the output holds `text` `times` times; false when the program ended or
    // `seconds` passed first.
    bool wait_for(const std::string& text, int times, int seconds);
    // Sends the signal and waits for the end; false when it was not running.
    bool stop(int signal);
    // Waits up to `seconds` for the program to end by itself: its exit code, or -1 when it
    // still ran (it is left running) or ended by a signal.
    int wait_exit(int seconds);
    pid_t pid() const { return pid_; }

  private:
    void refresh() const;
    std::string log_;
    mutable std::string out_; // the output read so far
    pid_t pid_ = -1;
    int status_ = -1; // waitpid's status once it ended
};

// In a forked child: adds `env` to the environment and runs `program` with `args`; exits
// with 127 when it cannot.
[[noreturn]] void exec_program(const char* program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env);

// Keeping a program test cheap: it costs what its frames cost (on a CPU adapter most of a
// run).
// - Start on the screen the test is about: JBX_BOOT_TO=selmenu|filesel|mdsel|mdparty goes
//   there after the logos; boot only where the boot is what is checked.
// - Draw on the null backend unless the test looks at pictures: jbx_test::program_env
//   (tests/support/sanitized.h) adds it, and always does under the sanitizers.
// - The display is the test process's own Xvfb (xvfb_display(), tests/support/xvfb.h),
//   which every program the process starts reuses. A test that types or clicks takes
//   uitest::ProgramOnDisplay (tests/ui/program_fixture.h): a display of the case's own,
//   the program in a scratch folder, xdotool input and settled screenshots.
// - Wait for the program's lines (wait_for; party_run_until in party_run.h), never for a
//   number of ticks or seconds: the seconds given only end a run gone astray, below the
//   ctest TIMEOUT, which stays three times what the test takes in a whole `make test`.
// - Mark the binary EACH_CASE, an adapter's runs PROCESSORS 2, and add a long test to
//   tests/test_costs.txt so that a fresh build folder starts it early.
// - A road another test already plays is not played again: load the states that test
//   takes on the way and keeps, behind a ctest fixture (party_road.h, board_party_states.h),
//   with the road itself as the way back when they are missing.
