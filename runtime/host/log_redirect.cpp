// Sends standard output and error to logs/jbx.log unless they already go somewhere. A
// program started from a terminal would then say nothing there: the terminal keeps the
// line saying where the log goes and, at the end, the lines saying why the run ended.
#include "runtime/host/host.h"

#include "runtime/host/host_section.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
JBX_HOST_BSS int s_terminal_fd_plus1; // 0 = no terminal kept
JBX_HOST_BSS char s_log_path[HOST_PATH_MAX_UNITS * 4];

void terminal_write(const char* text, size_t n) {
    int fd = s_terminal_fd_plus1 - 1;
    while (fd >= 0 && n > 0) {
        ssize_t w = write(fd, text, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return;
        text += w;
        n -= static_cast<size_t>(w);
    }
}

// The log's lines that say why the run ended (errors, fatal and panic lines, the crash
// report's first line, boot's refusals and last line) or that a terminal user must see.
bool end_line(const std::string& l) {
    static const char* const kMarks[] = {"[FATAL]",       "FATAL",          "[PANIC]",
                                         "[PRISM ERROR",  "[JBX-CRASH] Unhandled",
                                         "invalid tick budget", "holds no valid step",
                                         "backend is not available on this system",
                                         "cannot create graphics cache",
                                         "exiting 0", "exiting 1"};
    for (const char* m : kMarks)
        if (l.find(m) != std::string::npos)
            return true;
    return false;
}

void report_end_at_exit() {
    host_terminal_end_report();
}
// Whether the log's disk takes lines: room for a first stretch of them is reserved and
// given back. A full disk would otherwise swallow every line, the reason for the end too.
bool log_takes_lines(const char* log, int* error) {
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    struct stat st;
    off_t start = fstat(fd, &st) == 0 ? st.st_size : 0;
    int rc = posix_fallocate(fd, start, 64 * 1024);
    if (rc == 0 && ftruncate(fd, start) != 0)
        rc = errno;
    close(fd);
    *error = rc;
    // A file system that cannot reserve says nothing about its room.
    return rc == 0 || rc == EOPNOTSUPP || rc == EINVAL;
}

// A file or a pipe was chosen by whoever started us; a terminal or a null device was not.
bool stream_redirected(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0)
        return false;
    return S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}
} // namespace

extern "C" int log_redirect_init(void) {
    bool out_redirected = stream_redirected(STDOUT_FILENO);
    bool err_redirected = stream_redirected(STDERR_FILENO);
    if (out_redirected && err_redirected)
        return 0;

    char dir[HOST_PATH_MAX_UNITS * 4], log[HOST_PATH_MAX_UNITS * 4], prev[HOST_PATH_MAX_UNITS * 4];
    if (host_wide_path("logs", dir, sizeof dir) != 0 ||
        host_wide_path("logs/jbx.log", log, sizeof log) != 0 ||
        host_wide_path("logs/jbx.previous.log", prev, sizeof prev) != 0)
        return -1;
    if (mkdir(dir, 0777) != 0 && errno != EEXIST)
        return errno;
    if (rename(log, prev) != 0 && errno != ENOENT)
        return errno;
    int error = 0;
    if (!log_takes_lines(log, &error)) {
        // The streams stay where they are; a terminal is told why the log stays empty.
        unlink(log);
        if (isatty(STDERR_FILENO))
            fprintf(stderr, "jbx: the log cannot be written at %s (%s); its lines go here\n",
                    log, strerror(error));
        return error;
    }
    // The terminal (or whatever the streams were) stays reachable for the few lines that
    // must be seen there.
    int original = !err_redirected ? STDERR_FILENO : STDOUT_FILENO;
    if (isatty(original)) {
        int fd = fcntl(original, F_DUPFD_CLOEXEC, 3);
        if (fd >= 0) {
            s_terminal_fd_plus1 = fd + 1;
            snprintf(s_log_path, sizeof s_log_path, "%s", log);
            atexit(report_end_at_exit);
        }
    }
    if (!out_redirected && !freopen(log, "a", stdout))
        return errno;
    if (!err_redirected) {
        if (!freopen(log, "a", stderr))
            return errno;
        setvbuf(stderr, nullptr, _IONBF, 0);
    }
    return 0;
}

extern "C" int host_terminal_fd(void) {
    return s_terminal_fd_plus1 - 1;
}

extern "C" const char* host_log_path(void) {
    return s_terminal_fd_plus1 ? s_log_path : nullptr;
}

extern "C" void host_terminal_note(const char* text) {
    if (!s_terminal_fd_plus1 || !text)
        return;
    terminal_write(text, strlen(text));
    terminal_write("\n", 1);
}

extern "C" void host_terminal_end_report(void) {
    if (!s_terminal_fd_plus1)
        return;
    fflush(stdout);
    fflush(stderr);
    FILE* f = host_fopen_regular(s_log_path);
    if (!f)
        return;
    // At most the last 20 such lines, so that a run full of errors does not flood the
    // terminal; the log keeps them all.
    std::string lines[20];
    size_t count = 0;
    char buffer[4096];
    std::string line;
    while (fgets(buffer, sizeof buffer, f)) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        if (end_line(line))
            lines[count++ % 20] = line;
        line.clear();
    }
    fclose(f);
    size_t first = count > 20 ? count - 20 : 0;
    for (size_t i = first; i < count; ++i)
        terminal_write(lines[i % 20].data(), lines[i % 20].size());
    s_terminal_fd_plus1 = 0; // once
}
