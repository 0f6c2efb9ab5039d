// Statements over many values.
#include "store/statements.h"

#include <algorithm>

namespace korvane_server {

std::string InList(const std::vector<std::string>& names, std::vector<SqlValue>& params) {
  // Three names make four placeholders; repeating the last name doesn't change what IN matches.
  // `names` must not be empty, since padding reads its last element.
  std::size_t size = 1;
  while (size < names.size()) size *= 2;
  std::string list = "(";
  for (std::size_t i = 0; i < size; ++i) {
    params.push_back(names[std::min(i, names.size() - 1)]);
    // Numbered by the size of `params`, so the list continues after values already there.
    list += (i > 0 ? ", $" : "$") + std::to_string(params.size());
  }
  return list + ")";
}

void InsertRows(SqlConnection& c, const std::string& head, const std::string& tail,
                const std::vector<std::vector<SqlValue>>& rows) {
  // Must be above 0, or the loop never advances. Five rows at 2 go as 2, 2 and 1; a transaction
  // around them is the caller's.
  const auto kChunk = static_cast<std::size_t>(c.Dialect().rowsPerInsert);
  for (std::size_t at = 0; at < rows.size(); at += kChunk) {
    const std::size_t end = std::min(rows.size(), at + kChunk);
    std::string sql = head;
    std::vector<SqlValue> params;
    for (std::size_t r = at; r < end; ++r) {
      sql += r > at ? ", (" : "(";
      for (std::size_t i = 0; i < rows[r].size(); ++i) {
        params.push_back(rows[r][i]);
        sql += (i > 0 ? ", $" : "$") + std::to_string(params.size());
      }
      sql += ")";
    }
    c.Query(sql + tail, params);
  }
}

}  // namespace korvane_server
