// Results read back.
#include "store/result_reads.h"

#include "store/statements.h"
#include "store/transaction.h"

namespace korvane_server {

// Reads by id, by id range and by name kind, each built from SQL text and cell readers. The
// Columns that ResultColumns writes the select list from must also go to ResultOf, which reads
// cells by position. ReadResult runs its two queries in one transaction, so a row and its fields
// belong together.
std::optional<StoredResult> ReadResult(SqlConnection& c, const Columns& columns, int64_t id,
                                       bool withFields) {
  return InTransaction(c, false, [&]() -> std::optional<StoredResult> {
    const auto rows =
        c.Query("SELECT " + ResultColumns(columns) + " FROM results WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    StoredResult r = ResultOf(rows[0], columns);
    if (withFields) {
      for (const auto& row : c.Query("SELECT name, value FROM result_fields WHERE result_id = "
                                     "$1 ORDER BY position",
                                     {id})) {
        r.submission.fields.push_back({AsText(row[0]), AsBytes(row[1])});
      }
      // Needs the fields just loaded; read without them, a long name stays in its key form.
      WholeNames(r.submission);
    }
    return r;
  });
}

std::vector<StoredResult> ListResults(SqlConnection& c, const Columns& columns, int64_t afterId,
                                      int limit) {
  const std::vector<SqlValue> params = {afterId, static_cast<int64_t>(limit)};
  std::vector<StoredResult> list;
  // Rows past the watermark are held back here, while ReadResult finds them by id.
  for (const auto& row : c.Query("SELECT " + ResultColumns(columns) +
                                     " FROM results WHERE id > $1 AND id <= " KORVANE_COUNTED_UP_TO
                                     " ORDER BY id LIMIT $2",
                                 params)) {
    list.push_back(ResultOf(row, columns));
  }
  return list;
}

// From the names' counts where the schema keeps them, which every result
// adds to in its transaction: a few rows instead of every result.
int64_t CountResults(SqlConnection& c, const Columns& columns) {
  if (!columns.allMeasures()) return AsInt(c.Query("SELECT count(*) FROM results", {})[0][0]);
  // One kind only, since adding up several would count a result more than once. The sum over no
  // rows is NULL, hence the coalesce to 0.
  return AsInt(c.Query("SELECT coalesce(sum(count), 0) FROM names WHERE kind = $1",
                       {static_cast<int64_t>(NameKind::kOs)})[0][0]);
}

std::vector<NameCount> ReadNames(SqlConnection& c, NameKind kind) {
  std::vector<NameCount> names;
  // A name's busy count is a row of its own, its kind shifted by kBusyNameOffset. The left join
  // keeps names without one: count 7 and no busy row gives 7 and 0.
  for (const auto& row :
       c.Query("SELECT n.name, n.count, coalesce(b.count, 0) FROM names n LEFT JOIN names b ON "
               "b.kind = n.kind + " +
                   std::to_string(kBusyNameOffset) +
                   " AND b.name = n.name WHERE n.kind = $1 ORDER BY n.name",
               {static_cast<int64_t>(kind)})) {
    names.push_back({AsText(row[0]), AsInt(row[1]), AsInt(row[2])});
  }
  return names;
}

}  // namespace korvane_server
