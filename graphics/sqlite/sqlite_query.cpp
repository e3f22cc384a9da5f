#include "graphics/sqlite/sqlite_query.h"

#include <sqlite3.h>

namespace prism {

bool sqlite_query_has_row(sqlite3* db, const char* sql, bool& found) {
    found = false;
    auto note_row = [](void* found, int, char**, char**) {
        *static_cast<bool*>(found) = true;
        return 0;
    };
    return sqlite3_exec(db, sql, note_row, &found, nullptr) == SQLITE_OK;
}

} // namespace prism
