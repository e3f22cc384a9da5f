// Card holds: an advisory lock on the folder itself (its inode stays while files in it
// are replaced) or on a lock file beside an image (the image is replaced on every write).
#include "devices/card/card_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace prism::card {

CardLock card_lock(const std::string& path, bool folder, int& fd) {
    fd = folder ? ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                : ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                         0666);
    if (fd < 0)
        return CardLock::unavailable;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        fd = -1;
        return busy ? CardLock::in_use : CardLock::unavailable;
    }
    return CardLock::held;
}

} // namespace prism::card
