#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

// A test process that ends without its atexit handlers (by _exit here; a signal or a
// timeout's kill alike) must not leave its X server running.
TEST(TestXvfb, TheServerEndsWithTheProcessThatStartedItHoweverThatEnds) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        std::string display;
        const pid_t server = xvfb_start("64x64x24", &display);
        (void)!write(fds[1], &server, sizeof server);
        _exit(0);
    }
    close(fds[1]);
    pid_t server = -1;
    ASSERT_EQ(read(fds[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    if (server <= 0)
        GTEST_SKIP() << "Xvfb could not be started here";
    // Orphaned, the server is reaped by whoever adopts it, or stays a zombie until then.
    const auto ended = [server] {
        if (kill(server, 0) != 0)
            return errno == ESRCH;
        std::ifstream stat("/proc/" + std::to_string(server) + "/stat");
        std::string fields;
        std::getline(stat, fields);
        const auto close = fields.rfind(')');
        return close != std::string::npos && fields.compare(close, 3, ") Z") == 0;
    };
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ended();
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!gone)
        kill(server, SIGKILL);
    EXPECT_TRUE(gone) << "Xvfb " << server << " outlived the process that started it";
}
