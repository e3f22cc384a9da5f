// Runs a program as a child process and captures what it prints.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct process_result {
    int exit_code = -1;   // -1 when killed by a signal
    int signal = 0;       // the signal that ended it, or 0
    std::string out;      // standard output (or the terminal's output when on a pty)
    std::string err;      // standard error
};

enum class child_stdio {
    pipes,        // both streams captured through pipes
    terminal,     // both streams on a pseudo-terminal
    out_pipe_err_terminal,
};

struct process_options {
    std::string cwd;                      // empty: the current folder
    std::vector<std::string> env;         // "NAME=value" added to the environment
    std::vector<std::string> unset_env;   // names removed from the environment
    child_stdio stdio = child_stdio::pipes;
    // A child still running after this long is killed (three times as long in
    // sanitizer builds).
    int timeout_seconds = 60;
    // When standard output first holds this text, the child is sent send_signal.
    std::string signal_after;
    int send_signal = 0;
};

process_result run_process(const std::string& program, const std::vector<std::string>& args,
                           const process_options& options = {});

// Forks `count` children that call `run` with their number at the same moment, as that
// many programs started at once would; returns how many did not answer true (or died).
int forked_runs_at_once(int count, const std::function<bool(int run)>& run);

// The folder test work goes below: JBX_TEST_WORK when set, else jbx-testwork in TMPDIR when
// that is set, else the build's testwork folder; two runs of one build given their own
// folders share none.
std::string test_work_root();
// A fresh empty folder below the test work folder. The folders a test binary
// made are removed when all its tests pass (unless JBX_KEEP_TESTWORK is set), so that
// repeated runs do not fill the disk; a failing run keeps them to look at.
std::string make_temp_dir(const std::string& tag);
// Removes the folders make_temp_dir made in this process.
void remove_temp_dirs();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
bool file_exists(const std::string& path);
