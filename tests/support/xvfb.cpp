#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
bool g_adapters_own_threads = false;
pid_t g_pid = -1;
pid_t g_owner = -1;
std::string g_display;

void stop_xvfb() {
    if (g_pid > 0 && getpid() == g_owner) {
        kill(g_pid, SIGTERM);
        waitpid(g_pid, nullptr, 0);
        g_pid = -1;
    }
}

// The server's environment: this process's, with the C library told to keep large
// blocks in its heap. A CPU adapter's frame that reaches the server through the socket
// (llvmpipe's present) lands in a request buffer of the frame's size that the server
// frees after each request; by default each frame's buffer was mapped anew, about 4,000
// page faults a frame, which the present waited for.
std::vector<std::string> server_environment() {
    constexpr const char* kKeepLargeBlocks =
        "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=268435456";
    std::vector<std::string> env;
    std::string tunables = kKeepLargeBlocks;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0)
            tunables = std::string(*e + 15) + ":" + kKeepLargeBlocks;
        else
            env.emplace_back(*e);
    }
    env.push_back("GLIBC_TUNABLES=" + tunables);
    return env;
}
} // namespace

pid_t xvfb_start(const char* screen, std::string* display) {
    display->clear();
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // Made before the fork: the child only closes, duplicates and executes.
    const std::string fd = std::to_string(fds[1]);
    const std::vector<std::string> env = server_environment();
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const char* const argv[] = {"Xvfb",  "-displayfd", fd.c_str(), "-screen",   "0",
                                screen,  "-nolisten",  "tcp",      "+extension", "MIT-SHM",
                                "-noreset", nullptr};
    const pid_t starter = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the process that started it, however that ends: a test that
        // leaves by _exit, a signal or a timeout's kill runs no atexit handler.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != starter)
            _exit(127);
        close(fds[0]);
        int devnull = open("/dev/null", 0);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // Hold none of the test's pipes open: a waiting reader would never see them end.
        for (int i = 3; i < 1024; ++i)
            if (i != fds[1])
                close(i);
        // -noreset: by default the server resets when its last client leaves, and a client
        // that connects during the reset fails (EGL then reports EGL_NOT_INITIALIZED), which
        // hit the programs a test starts one after another. The shared-memory extension is
        // on: a CPU adapter's present hands its frame over in shared memory, where without it
        // every frame is copied through the socket (the server's and the program's system
        // time, near a tenth of a SwiftShader run's CPU).
        execvpe("Xvfb", const_cast<char* const*>(argv), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    // The server writes its display number once it accepts clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number.push_back(c);
    close(fds[0]);
    if (number.empty()) {
        waitpid(pid, nullptr, 0);
        return -1;
    }
    *display = ":" + number;
    return pid;
}

std::string xvfb_display() {
    if (g_pid > 0 || !g_display.empty())
        return g_display;
    // A re-executed test child (death tests) uses its parent's server.
    if (const char* inherited = getenv("JBX_TEST_XVFB_DISPLAY")) {
        g_display = inherited;
        return g_display;
    }
    const pid_t pid = xvfb_start("2560x1600x24", &g_display);
    if (pid < 0)
        return {};
    g_pid = pid;
    g_owner = getpid();
    setenv("JBX_TEST_XVFB_DISPLAY", g_display.c_str(), 1);
    atexit(stop_xvfb);
    return g_display;
}

void xvfb_graphics_env_for_child() {
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) {
        std::string d = xvfb_display();
        if (!d.empty())
            setenv("DISPLAY", d.c_str(), 1);
    }
#ifdef JBX_SWIFTSHADER_ICD
    setenv("VK_ICD_FILENAMES", JBX_SWIFTSHADER_ICD, 0);
#endif
    setenv("JBX_ALLOW_CPU_ADAPTER", "1", 0);
}

void swiftshader_settings_for_child() {
    // No allocation: this runs between fork and exec.
    if (g_adapters_own_threads)
        return;
    char path[4096];
    snprintf(path, sizeof path, "%s/testwork/SwiftShader.ini", JBX_BINARY_DIR);
    if (access(path, R_OK) == 0 && symlink(path, "SwiftShader.ini") != 0) {
        // Already there: the folder is testwork/, or an earlier child linked it.
    }
}

void adapters_at_their_own_threads_for_children() {
    g_adapters_own_threads = true;
    unsetenv("LP_NUM_THREADS");
}
