#include "graphics/sqlite/sqlite_transaction.h"

#include <sqlite3.h>

namespace prism {

SqliteTransaction::SqliteTransaction(sqlite3* db, const LogModule& log, const char* begin)
    : m_db(db), m_log(log) {
    if (sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK)
        m_active = true;
    else
        m_log.error("Failed to start transaction: {}", sqlite3_errmsg(m_db));
}

bool SqliteTransaction::commit() {
    if (!m_active)
        return false;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_log.error("Failed to commit transaction: {}", sqlite3_errmsg(m_db));
        return false;
    }
    m_active = false;
    return true;
}

void SqliteTransaction::rollback() {
    if (!m_active)
        return;
    m_active = false;
    if (sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_log.error("Failed to roll back transaction (uh oh?): {}", sqlite3_errmsg(m_db));
}

} // namespace prism
