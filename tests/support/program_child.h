// The program started in the background in a folder of its own, its output in a file
// there, for tests that look at its window while it runs.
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
