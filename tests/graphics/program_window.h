// The program run in the background under the test's Xvfb, with its output in a file,
// and the pictures of its window checked pixel by pixel.
#pragma once

#include "tests/graphics/screenshot.h"

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace jbx_test {

inline constexpr char kProgramTitle[] = "dezodevev [jbx-native]";
inline constexpr uint32_t kProgramW = 1280, kProgramH = 960;

// The program started in `dir` with the arguments and extra environment (the levers a
// developer may have set are cleared first); killed when it goes.
class ProgramChild {
  public:
    ProgramChild(const std::string& program, const std::string& dir,
                 const std::vector<std::string>& args, const std::vector<std::string>& env);
    ~ProgramChild();
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;
    std::string output() const;
    // Waits until the output holds `text` `times` times; false when the program ended or
    // `seconds` passed first.
    bool wait_for(const std::string& text, int times, int seconds);
    // Waits for the program to end by itself: its exit code, or -1 (a signal, or still
    // running after `seconds`).
    int wait_exit(int seconds);

  private:
    std::string log_;
    pid_t pid_ = -1;
};

// Pixels inside [x0, x1) x [y0, y1) that are not `want` ("r,g,b"), the first one named.
int mismatches(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               const std::string& want, std::string* first);

// Pictures of the program's window until `done` holds for one (the frame rate on a CPU
// adapter varies with the machine's load, so a wipe may still run at the first); the
// last taken.
Picture shot_until(const std::string& display, const std::string& dir, int seconds,
                   const std::function<bool(const Picture&)>& done);

} // namespace jbx_test
