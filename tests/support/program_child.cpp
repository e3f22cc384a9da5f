#include "tests/support/program_child.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
// A file of each child's own: two programs started in one folder (a second program on the
// same card) would otherwise write over each other's output.
std::string next_log_path(const std::string& dir) {
    static std::atomic<int> next{0};
    return dir + "/out." + std::to_string(next++) + ".txt";
}
} // namespace

ProgramChild::ProgramChild(const char* program, const std::string& dir,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env)
    : log_(next_log_path(dir)) {
    // No earlier run's output is ever taken for this one's.
    unlink(log_.c_str());
    // A loaded machine can refuse a fork for a moment.
    for (int tries = 0; tries < 50; ++tries) {
        pid_ = fork();
        if (pid_ >= 0 || (errno != EAGAIN && errno != ENOMEM))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid_ < 0)
        fprintf(stderr, "ProgramChild: fork failed: %s\n", strerror(errno));
    if (pid_ == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        swiftshader_settings_for_child();
        int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        for (const char* name : {"JBX_LAUNCHER", "JBX_BOOT_TO", "JBX_DRAW_CENSUS", "JBX_TICK_HZ",
                                 "JBX_WIDESCREEN", "JBX_GPU_BACKEND"})
            unsetenv(name);
        exec_program(program, args, env);
    }
}

void exec_program(const char* program, const std::vector<std::string>& args,
                  const std::vector<std::string>& env) {
    for (const std::string& e : env)
        putenv(strdup(e.c_str()));
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
}

ProgramChild::~ProgramChild() {
    stop(SIGKILL);
}

bool ProgramChild::stop(int signal) {
    if (pid_ <= 0)
        return false;
    kill(pid_, signal);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
    return true;
}

int ProgramChild::wait_exit(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        if (waitpid(pid_, &status_, WNOHANG) == pid_)
            pid_ = -1;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid_ <= 0 && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

std::string ProgramChild::output() const {
    refresh();
    return out_;
}

// Reads only what the program added since the last look: a sanitized run prints tens of
// megabytes, and waits look twenty times a second.
void ProgramChild::refresh() const {
    FILE* f = fopen(log_.c_str(), "rb");
    if (!f)
        return;
    if (fseek(f, 0, SEEK_END) == 0 && ftell(f) < static_cast<long>(out_.size()))
        out_.clear();
    fseek(f, static_cast<long>(out_.size()), SEEK_SET);
    char buf[1 << 16];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        out_.append(buf, n);
    fclose(f);
}

bool ProgramChild::wait_for(const std::string& text, int times, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int n = 0;
    size_t from = 0; // every match starting before this one is counted
    auto count_new = [&] {
        refresh();
        for (size_t at = out_.find(text, from); at != std::string::npos; at = out_.find(text, at + 1)) {
            ++n;
            from = at + 1;
        }
        if (out_.size() >= text.size())
            from = std::max(from, out_.size() - text.size() + 1);
        return n >= times;
    };
    while (std::chrono::steady_clock::now() < end) {
        if (count_new())
            return true;
        if (pid_ <= 0 || waitpid(pid_, &status_, WNOHANG) == pid_) {
            pid_ = -1;
            // What it printed just before it ended counts too.
            return count_new();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
