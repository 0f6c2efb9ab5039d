// Inserts. Names are stored as their keys (NameKey); the fields keep them whole.
#include "store/writes.h"

#include <algorithm>
#include <optional>

#include "intake/repeat_key.h"
#include "store/name_key.h"
#include "store/statements.h"
#include "store/transaction.h"

namespace korvane_server {
namespace {

// The results row's values, in ResultColumns order without the id.
std::vector<SqlValue> ResultValues(const Columns& columns, const Submission& s,
                                   const std::string& receivedAt) {
  const Facts& f = s.facts;
  std::vector<SqlValue> p = {receivedAt,
                             s.checksum,
                             f.timestamp,
                             NameKey(f.cpuName),
                             f.cpuId,
                             NameKey(f.videoBoard),
                             NameKey(f.os),
                             f.bios,
                             Nullable(f.clockMhz),
                             Nullable(f.cpus),
                             Nullable(f.ramMb),
                             Nullable(f.videoWidth),
                             Nullable(f.videoHeight),
                             Nullable(f.videoBpp)};
  for (int i = 0; i < columns.figures; ++i) {
    p.push_back(Nullable(s.figures[static_cast<std::size_t>(i)]));
  }
  if (columns.serialSent) p.push_back(int64_t{f.psnSent ? 1 : 0});
  if (columns.digest) {
    p.push_back(s.digest.empty() ? SqlValue(std::monostate{}) : SqlValue(s.digest));
  }
  if (columns.verifiable) p.push_back(int64_t{s.verifiable ? 1 : 0});
  if (columns.busy) {
    p.push_back(int64_t{s.busy ? 1 : 0});
    p.push_back(RepeatKey(s));
  }
  return p;
}

// The result stored since s.repeatSince that `s` repeats (the same facts and
// figures), if any; under the dialect's repeat lock, so that of two repeats
// posted at once the second finds the first.
std::optional<int64_t> StoredRepeat(SqlConnection& c, const Columns& columns, const Submission& s) {
  if (!columns.busy || s.repeatSince.empty()) return std::nullopt;
  const std::string key = RepeatKey(s);
  if (c.Dialect().repeatLock != nullptr) c.Query(c.Dialect().repeatLock, {key});
  const auto stored = c.Query(
      "SELECT id FROM results WHERE repeat_key = $1 AND received_at >= $2 ORDER BY id LIMIT 1",
      {key, s.repeatSince});
  if (stored.empty()) return std::nullopt;
  return AsInt(stored[0][0]);
}

// The fields in batches of rows per statement.
void InsertFields(SqlConnection& c, int64_t id, const std::vector<FormField>& fields) {
  constexpr std::size_t kBatch = 100;
  for (std::size_t start = 0; start < fields.size(); start += kBatch) {
    const std::size_t end = std::min(fields.size(), start + kBatch);
    std::string sql = "INSERT INTO result_fields (result_id, position, name, value) VALUES ";
    std::vector<SqlValue> values;
    for (std::size_t i = start; i < end; ++i) {
      const std::size_t n = values.size();
      sql += (i > start ? ", ($" : "($") + std::to_string(n + 1) + ", $" + std::to_string(n + 2) +
             ", $" + std::to_string(n + 3) + ", $" + std::to_string(n + 4) + ")";
      values.push_back(id);
      values.push_back(static_cast<int64_t>(i));
      values.push_back(fields[i].name);  // checked against the field table: plain ASCII
      values.push_back(Blob{fields[i].value});
    }
    c.Query(sql, values);
  }
}

}  // namespace

void SharedCounts::Write(SqlConnection& c) const {
  std::vector<std::vector<SqlValue>> rows;
  for (const auto& [bin, n] : bins_) {
    const auto& [scope, key, figure, number] = bin;
    rows.push_back({int64_t{scope}, key, int64_t{figure}, int64_t{number}, n});
  }
  InsertRows(c, "INSERT INTO figure_bins (scope, scope_key, figure, bin, count) VALUES ",
             " ON CONFLICT (scope, scope_key, figure, bin) DO UPDATE SET count = "
             "figure_bins.count + excluded.count",
             rows);
  rows.clear();
  for (const auto& [name, n] : names_) {
    rows.push_back({int64_t{name.first}, name.second, n});
  }
  InsertRows(c, "INSERT INTO names (kind, name, count) VALUES ",
             " ON CONFLICT (kind, name) DO UPDATE SET count = names.count + excluded.count", rows);
}

bool CountsFolded(const SqlDialect& d, const Columns& columns) {
  return !d.singleWriter && columns.resultIndex;
}

void EndCounts(SqlConnection& c, const Columns& columns, const SharedCounts& counts) {
  if (CountsFolded(c.Dialect(), columns)) return;
  counts.Write(c);
  c.Query(
      "UPDATE store_state SET value = (SELECT coalesce(max(id), 0) FROM results) WHERE name = "
      "'counted'",
      {});
}

int64_t InsertResult(SqlConnection& c, const Columns& columns, const Submission& s,
                     const std::string& receivedAt, SharedCounts& counts) {
  if (const auto repeated = StoredRepeat(c, columns, s)) return *repeated;
  const std::vector<SqlValue> p = ResultValues(columns, s, receivedAt);
  const std::string names =
      ResultColumns(columns).substr(4) + (columns.busy ? ", repeat_key" : "");  // without "id, "
  std::string placeholders;
  for (std::size_t i = 1; i <= p.size(); ++i) {
    placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
  }
  // A submission already stored (its digest taken, perhaps by a transaction
  // that committed meanwhile) answers the stored one's id and adds nothing.
  const auto inserted =
      c.Query("INSERT INTO results (" + names + ") VALUES (" + placeholders +
                  (columns.digest ? ") ON CONFLICT (digest) DO NOTHING" : ")") + " RETURNING id",
              p);
  if (inserted.empty()) {
    const auto stored = c.Query("SELECT id FROM results WHERE digest = $1", {s.digest});
    if (stored.empty()) throw StoreError("a submission's digest is taken by no result");
    return AsInt(stored[0][0]);
  }
  const int64_t id = AsInt(inserted[0][0]);
  InsertFields(c, id, s.fields);

  // Figures and what they add to their bins.
  const Facts& f = s.facts;
  const std::string cpu = NameKey(f.cpuName), video = NameKey(f.videoBoard);
  if (!columns.allMeasures()) {
    // An older schema: its eight figures only, as its server stored them.
    Measures eight{};
    for (std::size_t i = 0; i < 8; ++i) eight[i] = s.figures[i];
    InsertMeasures(c, id, cpu, video, eight, 0, counts, std::string());
    return id;
  }
  // A result that cannot be verified, or of a busy machine, is kept and
  // shown, but no median, percentile, chart or ranking counts it.
  if (s.verifiable && !s.busy)
    InsertMeasures(c, id, cpu, video, MeasuresOf(s), 0, counts, receivedAt.substr(0, 7));
  counts.AddName(NameKind::kCpu, cpu);
  counts.AddName(NameKind::kVideo, video);
  counts.AddName(NameKind::kOs, NameKey(f.os));
  if (s.busy) {
    // Counted apart too, so that a list without them is counted from the names.
    for (const auto& [kind, name] : {std::pair<NameKind, std::string>{NameKind::kCpu, cpu},
                                     {NameKind::kVideo, video},
                                     {NameKind::kOs, NameKey(f.os)}}) {
      counts.AddName(static_cast<NameKind>(static_cast<int>(kind) + kBusyNameOffset), name);
    }
  }
  return id;
}

void InsertMeasures(SqlConnection& c, int64_t id, const std::string& cpu, const std::string& video,
                    const Measures& measures, int first, SharedCounts& counts,
                    const std::string& month) {
  std::vector<std::vector<SqlValue>> rows;
  rows.reserve(static_cast<std::size_t>(kMeasureCount));
  for (int i = first; i < kMeasureCount; ++i) {
    const auto& value = measures[static_cast<std::size_t>(i)];
    if (!value || AliasOf(i)) continue;  // an alias is read from its figure's rows
    const double v = *value;
    const int bin = FigureBin(v);
    rows.push_back({id, int64_t{i}, v, int64_t{bin}, cpu, video});
    counts.AddBin(0, std::string(), i, bin);
    counts.AddBin(1, cpu, i, bin);
    counts.AddBin(2, video, i, bin);
    // By month only the figures and the score: a sub-score's months say
    // little the score's and its figures' do not, and every bin row costs
    // each post.
    if (!month.empty() && i < kFirstAreaMeasure) {
      counts.AddBin(1 + kTrendScopeOffset, TrendKey(cpu, month), i, bin);
      counts.AddBin(2 + kTrendScopeOffset, TrendKey(video, month), i, bin);
    }
  }
  InsertRows(c,
             "INSERT INTO figures (result_id, figure, value, bin, cpu_name, video_board) VALUES ",
             "", rows);
}

std::vector<int64_t> InsertAll(SqlConnection& c, const Columns& columns,
                               const std::vector<NewResult>& rows) {
  return InTransaction(c, true, [&] {
    PassWriteGate(c);
    SharedCounts counts;
    std::vector<int64_t> ids;
    ids.reserve(rows.size());
    for (const NewResult& r : rows) {
      ids.push_back(InsertResult(c, columns, *r.submission, *r.receivedAt, counts));
    }
    EndCounts(c, columns, counts);
    return ids;
  });
}

}  // namespace korvane_server
