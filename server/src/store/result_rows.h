// A result's row in the results table: which columns the schema version
// gives it, their names in one order, and the row read back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "store/sql_connection.h"
#include "store/types.h"

namespace korvane_server {

// The results table's column of each headline figure, in Figures() order.
extern const char* const kFigureColumns[kFigureCount];

// Which columns results have: tests write stores of older versions.
struct Columns {
  bool serialSent = true;      // psn_sent
  bool digest = true;          // digest
  int figures = kFigureCount;  // figure columns, in Figures() order
  bool verifiable = true;      // verifiable
  bool busy = true;            // busy and repeat_key (the latter written, never read)
  // figures (result_id) is indexed, so the counts of a range of results can
  // be added up after their commit (CountFolder) instead of in it.
  bool resultIndex = true;
  bool allMeasures() const { return figures == kFigureCount; }
  std::size_t Count() const {
    return 15 + static_cast<std::size_t>(figures) + (serialSent ? 1 : 0) + (digest ? 1 : 0) +
           (verifiable ? 1 : 0) + (busy ? 1 : 0);
  }
};

// The columns of results in the order ResultOf reads them, each name after
// `prefix` ("r." in joins).
std::string ResultColumns(const Columns& set, const std::string& prefix = std::string());

StoredResult ResultOf(const SqlRow& row, const Columns& set);

// A condition on a results row (named `prefix`, "r." in joins) that holds
// when the result has a value of `measure` in figures: a verifiable result
// of a quiet machine that measured the figure, for a sub-score its area,
// for the score every area.
std::string HasMeasureCondition(const Columns& set, int measure, const std::string& prefix);

// A value or NULL.
SqlValue Nullable(const std::optional<int64_t>& v);
SqlValue Nullable(const std::optional<double>& v);

// A name kept as its key comes back whole from the field it was read from.
void WholeNames(Submission& s);

}  // namespace korvane_server
