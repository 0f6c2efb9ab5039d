// A submission's rows: the result, its fields, its figures with their bins,
// and what it adds to the counts every result shares.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "store/result_rows.h"
#include "store/sql_connection.h"

namespace korvane_server {

// What a transaction's results add to the counts every result shares: each
// bin's and each name's, summed over the transaction and written once at its
// end, the bins and then the names, each in one fixed order, so concurrent
// PostgreSQL transactions lock the shared rows in the same order.
class SharedCounts {
 public:
  void AddBin(int scope, const std::string& key, int figure, int bin) {
    ++bins_[{scope, key, figure, bin}];
  }
  void AddName(NameKind kind, const std::string& name) { ++names_[{static_cast<int>(kind), name}]; }
  void Write(SqlConnection& c) const;

 private:
  std::map<std::tuple<int, std::string, int, int>, int64_t> bins_;
  std::map<std::pair<int, std::string>, int64_t> names_;
};

// Whether the counts of results are added up after their commit, by a
// CountFolder, rather than by each transaction: where writers run at once
// (PostgreSQL), so that no two posts queue on one bin's or one name's row.
bool CountsFolded(const SqlDialect& d, const Columns& columns);

// At the end of a write transaction: where its own transaction counts its
// results, the counts and the watermark (every result up to it counted).
void EndCounts(SqlConnection& c, const Columns& columns, const SharedCounts& counts);

// One result's rows, in a write transaction that passed the write gate;
// what it adds to the shared counts goes to `counts`, written at the end of
// the transaction. A submission already stored answers that one's id.
int64_t InsertResult(SqlConnection& c, const Columns& columns, const Submission& s,
                     const std::string& receivedAt, SharedCounts& counts);

// The measures from `first` on of one result; their bins go to `counts`,
// with its CPU's and board's bins of `month` ("YYYY-MM") when one is given
// for the figures and the score. A sub-score that is its figure scaled
// (AliasOf) has no rows of its own.
void InsertMeasures(SqlConnection& c, int64_t id, const std::string& cpu, const std::string& video,
                    const Measures& measures, int first, SharedCounts& counts,
                    const std::string& month);

// A submission with its time of receipt.
struct NewResult {
  const Submission* submission;
  const std::string* receivedAt;
};
// Each submission in one transaction, the shared counts at its end; their ids in order.
std::vector<int64_t> InsertAll(SqlConnection& c, const Columns& columns,
                               const std::vector<NewResult>& rows);

}  // namespace korvane_server
