#include "tests/support/program_child.h"

#include "tests/support/test_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

ProgramChild::ProgramChild(const char* program, const std::string& dir,
                           const std::vector<std::string>& args,
                           const std::vector<std::string>& env)
    : log_(dir + "/out.txt") {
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
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program, argv.data());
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
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}
