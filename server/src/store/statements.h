// Statements written for many values at once: a list of names in an IN,
// rows inserted several a statement.
#pragma once

#include <string>
#include <vector>

#include "store/sql_connection.h"

namespace korvane_server {

// Lists of names in an IN (...) padded to a power of two with the last
// name, so statements stay few (each connection keeps its statements); the
// names go to `params`.
std::string InList(const std::vector<std::string>& names, std::vector<SqlValue>& params);

// The watermark as a statement reads it: every result up to it is committed
// and counted in the bins and names (see CountFolder). Lists, searches and
// standings read the results and figures up to it, so that they agree with
// the counts and a list paged by id never skips a result committed late.
#define KORVANE_COUNTED_UP_TO "(SELECT value FROM store_state WHERE name = 'counted')"

// Rows inserted a chunk of the dialect's rowsPerInsert a statement, the last
// chunk as long as what is left, so few statements are prepared.
void InsertRows(SqlConnection& c, const std::string& head, const std::string& tail,
                const std::vector<std::vector<SqlValue>>& rows);

}  // namespace korvane_server
