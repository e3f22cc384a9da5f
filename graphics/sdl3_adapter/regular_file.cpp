#include "graphics/sdl3_adapter/regular_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" int open_regular_file(const char* native_path, int flags, unsigned mode) {
    if (!native_path || !*native_path) {
        errno = ENOENT;
        return -1;
    }
    // Non-blocking, so that a pipe with no writer (or no reader) answers at once; the
    // truncation waits until the file is known to be one.
    int fd = open(native_path, (flags & ~O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  static_cast<mode_t>(mode));
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
        ((flags & O_TRUNC) && ftruncate(fd, 0) != 0)) {
        int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

extern "C" FILE* fopen_regular_file(const char* native_path, const char* mode) {
    if (!mode || !strchr("rwa", mode[0])) {
        errno = EINVAL;
        return nullptr;
    }
    bool plus = strchr(mode, '+') != nullptr, exclusive = strchr(mode, 'x') != nullptr;
    int flags = mode[0] == 'r'   ? (plus ? O_RDWR : O_RDONLY)
                : mode[0] == 'w' ? (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC
                                 : (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    if (exclusive && mode[0] != 'r')
        flags |= O_EXCL;
    int fd = open_regular_file(native_path, flags, 0666);
    if (fd < 0)
        return nullptr;
    char stdio_mode[4] = {mode[0], 0, 0, 0};
    size_t n = 1;
    if (plus)
        stdio_mode[n++] = '+';
    stdio_mode[n] = 'b';
    FILE* f = fdopen(fd, stdio_mode);
    if (!f) {
        int saved = errno;
        close(fd);
        errno = saved;
    }
    return f;
}
