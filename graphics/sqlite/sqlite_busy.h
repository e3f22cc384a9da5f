// Several runs share one cache folder: a connection waits for another run's write
// instead of failing at once, and a write that still finds the file busy is tried again.
#pragma once

struct sqlite3;

namespace prism {

// How long a statement waits for another connection's lock before it reports busy.
constexpr int kSqliteBusyTimeoutMs = 5000;
// How often a busy write transaction is begun again before its work is dropped.
constexpr int kSqliteBusyAttempts = 3;

// Sets the connection's busy timeout; false when SQLite refuses.
bool sqlite_wait_when_busy(sqlite3* db);
// True when the connection's last error says another connection holds the lock.
bool sqlite_busy(sqlite3* db);
// sqlite3_exec, begun again while busy until the busy timeout has passed: SQLite answers
// some statements (a fresh file's switch to the write-ahead log) busy at once, without
// waiting through the timeout.
int sqlite_exec_when_free(sqlite3* db, const char* sql);

} // namespace prism
