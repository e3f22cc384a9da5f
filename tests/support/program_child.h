// The program running in the background with its output in a file, for tests that look
// at it (pictures, files) while it runs.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class ProgramChild {
  public:
    // Starts `program` in `dir` (output to dir/out.txt) without the levers a test must
    // not inherit, with `env` ("NAME=value") added.
    ProgramChild(const std::string& program, const std::string& dir,
                 const std::vector<std::string>& args, const std::vector<std::string>& env);
    ~ProgramChild(); // kills it when still running
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    std::string output() const;
    // Waits until the output holds `text` `times` times; false when the program ended or
    // `seconds` passed first.
    bool wait_for(const std::string& text, int times, int seconds);
    // Sends the signal and waits for the end; false when it was not running.
    bool stop(int signal);

  private:
    std::string log_;
    pid_t pid_ = -1;
};
