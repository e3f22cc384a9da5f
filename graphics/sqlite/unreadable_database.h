// A cache file SQLite cannot read would keep its cache off in every later run: it is
// moved aside once so that the next open starts a fresh file.
#pragma once

#include "graphics/log.h"

#include <string>

struct sqlite3;

namespace prism {

// True when the connection's last error says the file is not a database or is corrupt.
bool sqlite_file_unreadable(sqlite3* db);

// Renames `path` to `<path>.bad` (dropping its write-ahead log and shared-memory files)
// and logs the warning with `reason`. False when the file could not be moved.
bool move_unreadable_database(const std::string& path, const char* reason, const LogModule& log);

// A folder, pipe, link or device where the database belongs is moved aside the same way
// before SQLite opens it (a pipe would stall the read of its header). False when such an
// entry is there and could not be moved.
bool move_aside_unless_regular(const std::string& path, const LogModule& log);

} // namespace prism
