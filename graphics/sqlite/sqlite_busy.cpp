#include "graphics/sqlite/sqlite_busy.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace prism {

bool sqlite_wait_when_busy(sqlite3* db) {
    return db && sqlite3_busy_timeout(db, kSqliteBusyTimeoutMs) == SQLITE_OK;
}

bool sqlite_busy(sqlite3* db) {
    if (!db)
        return false;
    const int code = sqlite3_errcode(db) & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

int sqlite_exec_when_free(sqlite3* db, const char* sql) {
    constexpr auto kPause = std::chrono::milliseconds(10);
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSqliteBusyTimeoutMs);
    for (;;) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if (!sqlite_busy(db) || std::chrono::steady_clock::now() >= deadline)
            return rc;
        std::this_thread::sleep_for(kPause);
    }
}

} // namespace prism
