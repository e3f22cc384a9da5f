#include "tests/support/test_process.h"
#include "tests/support/sanitized.h"
#include "tests/support/xvfb.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Under the sanitizers a child runs several times slower (the graphics drivers' many
// allocations go through the sanitizer's allocator too), and a loaded machine slows it
// again: the limit only has to catch a hung child, so it is scaled rather than missed.
constexpr int kTimeoutScale = jbx_test::full_or_sanitized(1, 3);

std::vector<std::string>& temp_dirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

void drain(int fd, std::string& into) {
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return;
        into.append(buf, static_cast<size_t>(n));
    }
}
} // namespace

process_result run_process(const std::string& program, const std::vector<std::string>& args,
                           const process_options& opt) {
    process_result res;
    int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
    int master = -1, slave = -1;
    bool want_pty = opt.stdio != child_stdio::pipes;
    if (want_pty && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return res;
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0)
        return res;
    // Started before the fork so that the test process owns it.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        xvfb_display();

    pid_t pid = fork();
    if (pid == 0) {
        if (!opt.cwd.empty() && chdir(opt.cwd.c_str()) != 0)
            _exit(127);
        // Program runs get a window and a device on this machine's CPU adapters.
        xvfb_graphics_env_for_child();
        swiftshader_settings_for_child();
        for (auto& e : opt.env)
            putenv(strdup(e.c_str()));
        for (auto& u : opt.unset_env)
            unsetenv(u.c_str());
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        switch (opt.stdio) {
        case child_stdio::pipes:
            dup2(out_pipe[1], 1);
            dup2(err_pipe[1], 2);
            break;
        case child_stdio::terminal:
            dup2(slave, 1);
            dup2(slave, 2);
            break;
        case child_stdio::out_pipe_err_terminal:
            dup2(out_pipe[1], 1);
            dup2(slave, 2);
            break;
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (slave >= 0)
        close(slave);

    time_t start = time(nullptr);
    int status = 0;
    bool done = false;
    bool signalled = false;
    while (!done) {
        pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {master, POLLIN, 0}};
        poll(fds, master >= 0 ? 3 : 2, 100);
        char buf[4096];
        if (fds[0].revents) {
            ssize_t n = read(out_pipe[0], buf, sizeof buf);
            if (n > 0)
                res.out.append(buf, static_cast<size_t>(n));
        }
        if (fds[1].revents) {
            ssize_t n = read(err_pipe[0], buf, sizeof buf);
            if (n > 0)
                res.err.append(buf, static_cast<size_t>(n));
        }
        if (master >= 0 && fds[2].revents) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                res.out.append(buf, static_cast<size_t>(n));
        }
        if (opt.send_signal && !signalled && !opt.signal_after.empty() &&
            res.out.find(opt.signal_after) != std::string::npos) {
            kill(pid, opt.send_signal);
            signalled = true;
        }
        if (waitpid(pid, &status, WNOHANG) == pid)
            done = true;
        else if (time(nullptr) - start > opt.timeout_seconds * kTimeoutScale) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            done = true;
        }
    }
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
    drain(out_pipe[0], res.out);
    drain(err_pipe[0], res.err);
    if (master >= 0) {
        fcntl(master, F_SETFL, O_NONBLOCK);
        drain(master, res.out);
        close(master);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    if (WIFEXITED(status))
        res.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        res.signal = WTERMSIG(status);
    return res;
}

std::string test_work_root() {
    for (const char* name : {"JBX_TEST_WORK", "TMPDIR"})
        if (const char* dir = getenv(name); dir && dir[0])
            return std::string(dir) + (name[0] == 'T' ? "/jbx-testwork" : "");
    return std::string(JBX_BINARY_DIR) + "/testwork";
}

std::string make_temp_dir(const std::string& tag) {
    std::string base = test_work_root();
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    std::string templ = base + "/" + tag + ".XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data()))
        return {};
    temp_dirs().push_back(buf.data());
    return buf.data();
}

void remove_temp_dirs() {
    std::error_code ec;
    for (const std::string& dir : temp_dirs())
        std::filesystem::remove_all(dir, ec);
    temp_dirs().clear();
}

std::string read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

int forked_runs_at_once(int count, const std::function<bool(int run)>& run) {
    int go[2];
    if (pipe(go) != 0)
        return count;
    std::vector<pid_t> runs;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char byte;
            (void)!read(go[0], &byte, 1); // the end of the pipe releases them all
            _exit(run(i) ? 0 : 1);
        }
        if (pid > 0)
            runs.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    int failed = count - static_cast<int>(runs.size());
    for (pid_t pid : runs) {
        int status = 0;
        const bool ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                        WEXITSTATUS(status) == 0;
        failed += ok ? 0 : 1;
    }
    return failed;
}
