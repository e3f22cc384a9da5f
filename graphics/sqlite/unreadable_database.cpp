#include "graphics/sqlite/unreadable_database.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace prism {

bool sqlite_file_unreadable(sqlite3* db) {
    if (!db)
        return false;
    int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

bool move_unreadable_database(const std::string& path, const char* reason, const LogModule& log) {
    std::string bad = path + ".bad";
    if (std::rename(path.c_str(), bad.c_str()) != 0) {
        log.error("Failed to move unreadable cache database '{}' aside: {}", path,
                  std::strerror(errno));
        return false;
    }
    // A log left beside a file that is gone would be replayed into the fresh one.
    std::remove((path + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    log.warn("Cache database '{}' is unreadable ({}); moved aside to '{}'", path, reason, bad);
    return true;
}

bool move_aside_unless_regular(const std::string& path, const LogModule& log) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    const char* what = S_ISDIR(st.st_mode)    ? "a folder, not a file"
                       : S_ISLNK(st.st_mode)  ? "a link, not a file"
                       : S_ISFIFO(st.st_mode) ? "a pipe, not a file"
                                              : "not a regular file";
    return move_unreadable_database(path, what, log);
}

} // namespace prism
