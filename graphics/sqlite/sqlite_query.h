// Small queries both cache databases run.
#pragma once

struct sqlite3;

namespace prism {

// Executes `sql`; false when it fails, else `found` says whether a row came back.
bool sqlite_query_has_row(sqlite3* db, const char* sql, bool& found);

} // namespace prism
