// Sends standard output and error to logs/jbx.log unless they already go somewhere.
#include "runtime/host/host.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {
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
    if (!out_redirected && !freopen(log, "a", stdout))
        return errno;
    if (!err_redirected) {
        if (!freopen(log, "a", stderr))
            return errno;
        setvbuf(stderr, nullptr, _IONBF, 0);
    }
    return 0;
}
