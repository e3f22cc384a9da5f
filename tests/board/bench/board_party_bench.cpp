// Plays the repository's party (tests/board/board_party.script: four computers on the
// pack's first board, to the result and mode select) headless on the null backend and
// unpaced, in board_party_timed, with the party levers so that every run plays the same
// party, and prints the ticks per second and the board ticks' CPU time against the empty
// warning screen's. Goal: a board tick within 0.3 ms on average, the worst within 2 ms
// (the console had 16.7 ms for logic and drawing).
#include "tests/board/board_party_script.h"
#include "tests/support/program_child.h"
#include "tests/support/test_process.h"
#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr int kSeconds = 1800; // ends a run gone astray
} // namespace

int main() {
    const std::string script = board_party_script();
    const std::string display = xvfb_display();
    if (script.empty() || display.empty()) {
        printf("board_party_bench: skipped (%s)\n", script.empty() ? "no party script" : "no Xvfb");
        return 0;
    }
    const std::string dir = make_temp_dir("board_party_bench");
    const std::string program = std::string(JBX_BINARY_DIR) + "/bin/board_party_timed";
    // The party levers: the same party every run, so that two runs compare.
    std::vector<std::string> env = board_party_levers();
    env.insert(env.end(), {"DISPLAY=" + display, "JBX_BOOT_TO=mdparty", "JBX_GPU_BACKEND=null",
                           "SDL_AUDIODRIVER=dummy", "JBX_TICK_HZ=0", "JBX_TICK_RATE_LOG=1",
                           "JBX_GPU_CACHE_PATH=" + dir + "/cache"});
    ProgramChild run(program.c_str(), dir, {"8000000", "--input-script", script}, env);
    const bool done = run.wait_for("board_party_bench: empty warning screen", 1, kSeconds);
    run.stop(SIGKILL);
    const std::string out = run.output();
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("board_party_bench:", 0) == 0)
            printf("%s\n", line.c_str());
    if (!done)
        printf("board_party_bench: the party did not end within %d s\n", kSeconds);
    remove_temp_dirs();
    return 0;
}
