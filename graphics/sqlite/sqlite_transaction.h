// A transaction on an SQLite connection that rolls itself back unless committed.
#pragma once

#include "graphics/log.h"

struct sqlite3;

namespace prism {

class SqliteTransaction {
  public:
    // Executes `begin` ("BEGIN" or "BEGIN IMMEDIATE"); a failure is logged to `log`
    // and leaves the guard inactive.
    SqliteTransaction(sqlite3* db, const LogModule& log, const char* begin);
    ~SqliteTransaction() { rollback(); }
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool active() const { return m_active; }
    // Only when active; a failed commit stays active (the destructor rolls it back).
    bool commit();
    void rollback();

  private:
    sqlite3* m_db;
    const LogModule& m_log;
    bool m_active = false;
};

} // namespace prism
