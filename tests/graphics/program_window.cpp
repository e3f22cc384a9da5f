#include "tests/graphics/program_window.h"

#include "tests/support/test_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace jbx_test {

ProgramChild::ProgramChild(const std::string& program, const std::string& dir,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env)
    : log_(dir + "/out.txt") {
    // Emptied before the child starts: a run before it in the folder left its own output,
    // which the waits would otherwise read.
    close(open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    pid_ = fork();
    if (pid_ == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        for (const char* name : {"JBX_LAUNCHER", "JBX_BOOT_TO", "JBX_DRAW_CENSUS", "JBX_TICK_HZ",
                                 "JBX_WIDESCREEN", "JBX_GPU_BACKEND"})
            unsetenv(name);
        for (const std::string& e : env)
            putenv(strdup(e.c_str()));
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

ProgramChild::~ProgramChild() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

std::string ProgramChild::output() const {
    return read_file(log_);
}

bool ProgramChild::wait_for(const std::string& text, int times, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::string out = output();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1))
            ++n;
        if (n >= times)
            return true;
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

int ProgramChild::wait_exit(int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

int mismatches(const Picture& p, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
               const std::string& want, std::string* first) {
    auto rgb = [](const uint8_t* c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    };
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (rgb(p.at(x, y)) != want && n++ == 0)
                *first = std::to_string(x) + "," + std::to_string(y) + " is " + rgb(p.at(x, y));
    return n;
}

Picture shot_until(const std::string& display, const std::string& dir, int seconds,
                   const std::function<bool(const Picture&)>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    Picture p;
    do {
        p = screenshot(display, dir, kProgramTitle, kProgramW, kProgramH);
        if (p.width == kProgramW && done(p))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    return p;
}

} // namespace jbx_test
