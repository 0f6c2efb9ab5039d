// A list's query written as one statement.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "store/result_rows.h"
#include "store/sql_connection.h"

namespace korvane_server {

struct FindStatement {
  std::string sql;  // empty: the query matches nothing (a name filter without names)
  std::vector<SqlValue> params;
};

// The list is read in its order through an index and filtered, except that
// a filter holding few of the results (one name, or under a twentieth of
// them) is read through its own index instead; the other filters are then
// written so that no index serves them (`|| ''`), which keeps both
// databases from guessing otherwise.
// `also` is a further condition on the results (`r`).
FindStatement FindStatementOf(const ResultQuery& q, const Columns& columns,
                              const std::string& also = std::string());

// The part of a list sorted by a measure that has no value of it, in the
// order of the ids (the list's direction), after q.after when that lies in
// this part.
FindStatement MissingStatementOf(const ResultQuery& q, const Columns& columns);

// How many results a list holds: known from the names' counts when one kind
// of name filters alone (`known`, busy machines' results taken off unless
// listed), the whole store from the names too (`sql` empty, or the sum less
// the busy ones, not `capped`), else one count of at most `cap` + 1 rows
// through the fewest-holding filter's index.
struct CountStatement {
  struct Known {
    int64_t count = 0;
  };
  std::optional<Known> known;
  std::string sql;
  bool capped = true;  // the count stops at `cap` + 1
  std::vector<SqlValue> params;
};
CountStatement CountStatementOf(const ResultQuery& q, const Columns& columns, int64_t cap);

// Runs it: each row a result and, last, the sorted measure's value.
std::vector<FoundResult> RunFind(SqlConnection& c, const Columns& columns,
                                 const FindStatement& statement);

}  // namespace korvane_server
