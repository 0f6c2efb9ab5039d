// Reads of stored results by id, in id order, and of the names' counts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/result_rows.h"
#include "store/sql_connection.h"

namespace korvane_server {

std::optional<StoredResult> ReadResult(SqlConnection& c, const Columns& columns, int64_t id,
                                       bool withFields);
// Results with an id above `afterId`, ascending, at most `limit`, up to the
// watermark (KORVANE_COUNTED_UP_TO).
std::vector<StoredResult> ListResults(SqlConnection& c, const Columns& columns, int64_t afterId,
                                      int limit);
int64_t CountResults(SqlConnection& c, const Columns& columns);
std::vector<NameCount> ReadNames(SqlConnection& c, NameKind kind);

}  // namespace korvane_server
