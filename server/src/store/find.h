// A list's query written as one statement.
#pragma once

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

// Runs it: each row a result and, last, the sorted measure's value.
std::vector<FoundResult> RunFind(SqlConnection& c, const Columns& columns,
                                 const FindStatement& statement);

}  // namespace korvane_server
