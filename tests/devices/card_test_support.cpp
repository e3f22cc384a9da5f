#include "tests/devices/card_test_support.h"

#include "graphics/log.h"
#include "tests/support/test_process.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::vector<LoggedLine> s_lines;
std::vector<std::string> s_dirs;
void remove_test_dirs() {
    std::error_code ec;
    for (const std::string& dir : s_dirs)
        std::filesystem::remove_all(dir, ec);
}

void on_log(uint32_t level, const char* module, const char* message, size_t length) {
    s_lines.push_back({level, module ? module : "", std::string(message, length)});
}
} // namespace

void capture_card_log() {
    s_lines.clear();
    prism::set_log_callback(on_log);
    prism::set_log_level(0);
}

const std::vector<LoggedLine>& card_log() {
    return s_lines;
}

bool card_logged(uint32_t level, const std::string& message) {
    for (const LoggedLine& l : s_lines)
        if (l.level == level && l.message == message && l.module == "prism::card")
            return true;
    return false;
}

bool card_logged_part(uint32_t level, const std::string& text) {
    for (const LoggedLine& l : s_lines)
        if (l.level == level && l.message.find(text) != std::string::npos &&
            l.module == "prism::card")
            return true;
    return false;
}

// Card images are 16 MiB each: the folders go when the test process ends.
std::string card_test_dir(const std::string& name) {
    std::string dir = test_work_root() + "/card/" + name;
    if (s_dirs.empty())
        atexit(remove_test_dirs);
    s_dirs.push_back(dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

uint64_t file_inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
}

uint64_t file_size(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool ran_in_child(const std::function<void()>& body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        body();
        fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 3 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
