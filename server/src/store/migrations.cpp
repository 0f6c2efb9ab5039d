// Rewrites of stored rows: each reads its rows in batches, or all in one
// transaction where a cut-short run must leave nothing.
#include "store/migrations.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "intake/number_text.h"
#include "intake/personal_data.h"
#include "intake/submission.h"
#include "store/name_key.h"
#include "store/result_rows.h"
#include "store/transaction.h"
#include "store/writes.h"

namespace korvane_server {

// Version 4: results stored before ingest dropped what names the sender
// lose it the same way (DropPersonalData): each location without its user
// name, each serial number emptied and flagged in psn_sent. A batch of
// results a transaction, so a large store is not locked for the whole
// rewrite; a rewrite cut short is begun again at the next start, and
// rewriting a row a second time changes nothing.
void DropStoredPersonalData(SqlConnection& c) {
  constexpr int64_t kBatch = 500;
  const std::string location(kLocationField), serial(kSerialField);
  for (int64_t after = 0;;) {
    const bool more = InTransaction(c, true, [&] {
      const auto ids =
          c.Query("SELECT id FROM results WHERE id > $1 ORDER BY id LIMIT $2", {after, kBatch});
      if (ids.empty()) return false;
      const int64_t last = AsInt(ids.back()[0]);
      for (const auto& row :
           c.Query("SELECT result_id, position, name, value FROM result_fields WHERE result_id > "
                   "$1 AND result_id <= $2 AND name IN ($3, $4)",
                   {after, last, location, serial})) {
        const std::string name = AsText(row[2]);
        const std::string value = AsBytes(row[3]);
        const std::string kept = KeptValue(name, value);
        if (kept != value) {
          c.Query("UPDATE result_fields SET value = $1 WHERE result_id = $2 AND position = $3",
                  {Blob{kept}, AsInt(row[0]), AsInt(row[1])});
        }
        if (name == serial && !value.empty()) {
          c.Query("UPDATE results SET psn_sent = 1 WHERE id = $1", {AsInt(row[0])});
        }
      }
      after = last;
      return true;
    });
    if (!more) break;
  }
}

// Version 6: the results stored before version 5 get their digests, the
// first of any repeats keeping it (repeats stay without one). A batch a
// transaction; a rewrite cut short begins again and skips what it did.
void DigestStoredResults(SqlConnection& c) {
  constexpr int64_t kBatch = 500;
  for (int64_t after = 0;;) {
    const bool more = InTransaction(c, true, [&] {
      const auto ids =
          c.Query("SELECT id FROM results WHERE id > $1 AND digest IS NULL ORDER BY id LIMIT $2",
                  {after, kBatch});
      if (ids.empty()) return false;
      for (const auto& row : ids) {
        after = AsInt(row[0]);
        std::vector<FormField> fields;
        for (const auto& f :
             c.Query("SELECT name, value FROM result_fields WHERE result_id = $1 ORDER BY position",
                     {after})) {
          fields.push_back({AsText(f[0]), AsBytes(f[1])});
        }
        const std::string digest = SubmissionDigest(fields);
        if (c.Query("SELECT 1 FROM results WHERE digest = $1", {digest}).empty()) {
          c.Query("UPDATE results SET digest = $1 WHERE id = $2", {digest, after});
        }
      }
      return true;
    });
    if (!more) break;
  }
}

// Version 10: names stored whole before they were kept as keys (SQLite took
// any length) become their keys, wherever the store keeps a name; the keys
// of names that fit are the names, so only long ones change.
void KeyLongNames(SqlConnection& c) {
  InTransaction(c, true, [&] {
    const struct {
      const char* table;
      const char* column;
      const char* where;
    } places[] = {{"results", "cpu_name", ""},    {"results", "video_board", ""},
                  {"results", "os", ""},          {"figures", "cpu_name", ""},
                  {"figures", "video_board", ""}, {"figure_bins", "scope_key", " AND scope <> 0"},
                  {"names", "name", ""}};
    for (const auto& p : places) {
      const std::string column = p.column, table = p.table;
      for (const auto& row :
           c.Query("SELECT DISTINCT " + column + " FROM " + table + " WHERE 1 = 1" + p.where, {})) {
        const std::string name = AsText(row[0]);
        const std::string key = NameKey(name);
        if (key == name) continue;
        c.Query("UPDATE " + table + " SET " + column + " = $1 WHERE " + column + " = $2" + p.where,
                {key, name});
      }
    }
    return 0;
  });
}

// Reads the six figures version 7 added out of each stored result's fields,
// then adds their measures and the score with their bins, a thousand
// results a query, all in one transaction: a fill cut short leaves nothing
// and runs again at the next start.
namespace {

constexpr int kFirstNewFigure = 8;  // the figures versions 1 and 2 stored

// One stored result's new figures, read out of its fields, written to its
// row; its measures from the first new one on with their bins.
void FillResult(SqlConnection& c, StoredResult& r, SharedCounts& counts) {
  std::map<std::string, std::string> values;
  for (const auto& f : c.Query("SELECT name, value FROM result_fields WHERE result_id = $1 "
                               "ORDER BY position",
                               {r.id})) {
    values.emplace(AsText(f[0]), AsBytes(f[1]));
  }
  std::vector<SqlValue> p;
  std::string set;
  for (int i = kFirstNewFigure; i < kFigureCount; ++i) {
    const auto it = values.find(std::string(Figures()[static_cast<std::size_t>(i)].field));
    std::optional<double> v;
    if (it != values.end()) {
      const auto d = ParseDecimalText(it->second);
      if (d && d->value > 0) v = d->value;
    }
    r.submission.figures[static_cast<std::size_t>(i)] = v;
    p.push_back(Nullable(v));
    set += std::string(set.empty() ? "" : ", ") + kFigureColumns[i] + " = $" +
           std::to_string(p.size());
  }
  p.push_back(r.id);
  c.Query("UPDATE results SET " + set + " WHERE id = $" + std::to_string(p.size()), p);
  // The figures and the score this version added; the sub-scores come with
  // version 16.
  Measures measures = MeasuresOf(r.submission);
  for (int m = kFirstAreaMeasure; m < kMeasureCount; ++m)
    measures[static_cast<std::size_t>(m)].reset();
  InsertMeasures(c, r.id, r.submission.facts.cpuName, r.submission.facts.videoBoard, measures,
                 kFirstNewFigure, counts, std::string());
}

}  // namespace

void FillNewFigures(SqlConnection& c) {
  InTransaction(c, true, [&] {
    Columns version8;
    version8.verifiable = false;
    version8.busy = false;
    SharedCounts counts;
    for (int64_t after = 0;;) {
      const auto rows = c.Query("SELECT " + ResultColumns(version8) +
                                    " FROM results WHERE id > $1 ORDER BY id LIMIT 1000",
                                {after});
      if (rows.empty()) break;
      for (const auto& row : rows) {
        StoredResult r = ResultOf(row, version8);
        after = r.id;
        FillResult(c, r, counts);
      }
    }
    counts.Write(c);
    return 0;
  });
}

void EnsureWatermark(SqlConnection& c) {
  c.Query("CREATE TABLE IF NOT EXISTS store_state (name TEXT PRIMARY KEY, value BIGINT NOT NULL)",
          {});
  c.Query(
      "INSERT INTO store_state (name, value) SELECT 'counted', coalesce(max(id), 0) FROM "
      "results WHERE 1 = 1 ON CONFLICT (name) DO NOTHING",
      {});
}

// All in one transaction, so a fill cut short leaves nothing and runs
// again at the next start. Sub-scores have no bins by month (see
// InsertMeasures). Any sub-score rows a newer server wrote first
// are made anew. Bins are counted for the results up to the watermark;
// those above it are counted with their other measures by the next fold.
// Of two servers starting at once on one store the second waits on the
// version's row, so the two never fill side by side (each would miss the
// other's rows and both would count), and then finds the fill done.
void FillAreaScores(SqlConnection& c) {
  constexpr int64_t kVersion = 16;
  InTransaction(c, true, [&] {
    c.Query("UPDATE schema_version SET version = version", {});
    if (AsInt(c.Query("SELECT version FROM schema_version", {})[0][0]) >= kVersion) return 0;
    EnsureWatermark(c);
    const int64_t counted =
        AsInt(c.Query("SELECT value FROM store_state WHERE name = 'counted'", {})[0][0]);
    const int64_t first = kFirstAreaMeasure;
    c.Query("DELETE FROM figures WHERE figure >= $1", {first});
    c.Query("DELETE FROM figure_bins WHERE figure >= $1", {first});
    const Columns columns;
    SharedCounts counts, folded;
    for (int64_t after = 0;;) {
      const auto rows = c.Query("SELECT " + ResultColumns(columns) +
                                    " FROM results WHERE id > $1 AND verifiable = 1 AND busy = 0"
                                    " ORDER BY id LIMIT 1000",
                                {after});
      if (rows.empty()) break;
      for (const auto& row : rows) {
        const StoredResult r = ResultOf(row, columns);
        after = r.id;
        InsertMeasures(c, r.id, r.submission.facts.cpuName, r.submission.facts.videoBoard,
                       MeasuresOf(r.submission), kFirstAreaMeasure,
                       r.id <= counted ? counts : folded, std::string());
      }
    }
    counts.Write(c);
    return 0;
  });
}

}  // namespace korvane_server
