// The schema, version by version: each step's statements, or the rewrite of
// stored rows it runs (migrations.cpp), and the migration of a database up
// to the version wanted.
#include "store/schema.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/migrations.h"
#include "store/result_rows.h"
#include "store/store.h"
#include "store/transaction.h"

namespace korvane_server {
namespace {

// Version 2: the bins kept in key order where the database can, since every
// page reads them as key ranges (with SQLite's rowid tables each bin's count
// cost one more lookup, and the bins read grow with the store).
std::vector<std::string> FigureBinsClustered(const SqlDialect& d) {
  if (!d.clusteredTables) return {};
  return {
      "CREATE TABLE figure_bins_by_key (scope INTEGER NOT NULL, scope_key TEXT NOT NULL,"
      " figure INTEGER NOT NULL, bin INTEGER NOT NULL, count BIGINT NOT NULL,"
      " PRIMARY KEY (scope, scope_key, figure, bin)) WITHOUT ROWID",
      "INSERT INTO figure_bins_by_key SELECT scope, scope_key, figure, bin, count FROM figure_bins",
      "DROP TABLE figure_bins",
      "ALTER TABLE figure_bins_by_key RENAME TO figure_bins",
  };
}

// Version 3: whether a processor serial number came with a result, now that
// the number itself is not kept.
std::vector<std::string> SerialSentFlag() {
  return {"ALTER TABLE results ADD COLUMN psn_sent INTEGER NOT NULL DEFAULT 0"};
}

// Version 5: the digest of a submission's fields as stored, so the same page
// posted again (a reload, a retry after a lost answer) is stored once.
std::vector<std::string> SubmissionDigests() {
  return {"ALTER TABLE results ADD COLUMN digest TEXT",
          "CREATE UNIQUE INDEX results_digest ON results (digest)"};
}

// One step of the schema: statements run in one transaction, or a rewrite of
// stored rows that runs its own transactions.
struct Migration {
  std::vector<std::string> statements;
  void (*rewrite)(SqlConnection&) = nullptr;
  // The rewrite only adds rows: no old copy of a row is left to clear.
  bool addsOnly = false;
};

// Version 7: the six further headline figures and the score as measures,
// the distinct names results are searched by, and the figures' indexes
// ending with the result, so lists sorted by a measure page by key.
std::vector<std::string> BrowserSchema(const SqlDialect& d) {
  std::vector<std::string> v;
  for (const char* column : {"icpu", "ifpu", "immx", "add_null", "add_primary", "add_secondary"}) {
    v.push_back(std::string("ALTER TABLE results ADD COLUMN ") + column + " " + d.real);
  }
  v.push_back(std::string("CREATE TABLE names (kind INTEGER NOT NULL, name TEXT NOT NULL,"
                          " count BIGINT NOT NULL, PRIMARY KEY (kind, name))") +
              (d.clusteredTables ? " WITHOUT ROWID" : ""));
  v.push_back("INSERT INTO names SELECT 0, cpu_name, count(*) FROM results GROUP BY cpu_name");
  v.push_back(
      "INSERT INTO names SELECT 1, video_board, count(*) FROM results GROUP BY video_board");
  v.push_back("INSERT INTO names SELECT 2, os, count(*) FROM results GROUP BY os");
  v.push_back("DROP INDEX figures_all");
  v.push_back("DROP INDEX figures_cpu");
  v.push_back("DROP INDEX figures_video");
  v.push_back("CREATE INDEX figures_all ON figures (figure, bin, value, result_id)");
  v.push_back("CREATE INDEX figures_cpu ON figures (figure, cpu_name, bin, value, result_id)");
  v.push_back("CREATE INDEX figures_video ON figures (figure, video_board, bin, value, result_id)");
  v.push_back("CREATE INDEX results_cpu ON results (cpu_name, id)");
  v.push_back("CREATE INDEX results_video ON results (video_board, id)");
  v.push_back("CREATE INDEX results_os ON results (os, id)");
  return v;
}

// Version 9: whether a result's checksum could be recomputed from its page;
// the results stored before all could.
std::vector<std::string> VerifiableFlag() {
  return {"ALTER TABLE results ADD COLUMN verifiable INTEGER NOT NULL DEFAULT 1"};
}

// Version 11: whether a busy machine's gauge came with a result, and the key
// of its facts and figures, by which a repeat of it is found.
std::vector<std::string> BusyAndRepeatKey() {
  return {"ALTER TABLE results ADD COLUMN busy INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE results ADD COLUMN repeat_key TEXT",
          "CREATE INDEX results_repeat ON results (repeat_key)"};
}

// Version 12: the stores of servers that ranked every score lose the scores
// of partial Gos (not every area measured) from figures, and the score's
// bins are counted again from what is left. Which Go is full is read from
// the figures each result holds, as ScoreOf reads them, so nothing is
// rescored by hand.
std::vector<std::string> PartialScoresOut() {
  const std::string score = std::to_string(kScoreMeasure);
  std::vector<std::string> v = {"DELETE FROM figures WHERE figure = " + score +
                                    " AND result_id IN (SELECT id FROM results r WHERE NOT (" +
                                    HasMeasureCondition(Columns{}, kScoreMeasure, "r.") + "))",
                                "DELETE FROM figure_bins WHERE figure = " + score};
  for (const char* group : {"0, ''", "1, cpu_name", "2, video_board"}) {
    const std::string key = std::string(group).substr(3);
    v.push_back("INSERT INTO figure_bins (scope, scope_key, figure, bin, count) SELECT " +
                std::string(group) + ", figure, bin, count(*) FROM figures WHERE figure = " +
                score + " GROUP BY " + (key == "''" ? std::string() : key + ", ") + "figure, bin");
  }
  return v;
}

// Version 13: each CPU's and board's bins by month of receipt, for their
// medians over time (kTrendScopeOffset, TrendKey), made anew from the
// stored figures (which hold only the results that count).
std::vector<std::string> MonthlyBins() {
  std::vector<std::string> v = {"DELETE FROM figure_bins WHERE scope IN (3, 4)"};
  const std::pair<int, const char*> groups[] = {{1, "cpu_name"}, {2, "video_board"}};
  for (const auto& [scope, column] : groups) {
    const std::string month = "substr(r.received_at, 1, 7)";
    v.push_back("INSERT INTO figure_bins (scope, scope_key, figure, bin, count) SELECT " +
                std::to_string(scope + kTrendScopeOffset) + ", f." + column + " || '@' || " +
                month +
                ", f.figure, f.bin, count(*) FROM figures f JOIN results r ON r.id = "
                "f.result_id GROUP BY f." +
                column + ", " + month + ", f.figure, f.bin");
  }
  return v;
}

// Version 15: each name's busy machines' results counted apart
// (kBusyNameOffset), so that a list without them is counted from the names.
std::vector<std::string> BusyNames() {
  std::vector<std::string> v = {"DELETE FROM names WHERE kind >= " +
                                std::to_string(kBusyNameOffset)};
  const std::pair<int, const char*> kinds[] = {{0, "cpu_name"}, {1, "video_board"}, {2, "os"}};
  for (const auto& [kind, column] : kinds) {
    v.push_back("INSERT INTO names (kind, name, count) SELECT " +
                std::to_string(kind + kBusyNameOffset) + ", " + column +
                ", count(*) FROM results " + "WHERE busy = 1 GROUP BY " + column);
  }
  return v;
}

// Schema versions in order; a database at version n runs the steps after n.
std::vector<Migration> Migrations(const SqlDialect& d) {
  const std::string real = d.real;
  return {
      {{
          std::string("CREATE TABLE results (id ") + d.idColumn +
              ", received_at TEXT NOT NULL, checksum TEXT NOT NULL, page_time TEXT NOT NULL,"
              " cpu_name TEXT NOT NULL, cpu_id TEXT NOT NULL, video_board TEXT NOT NULL,"
              " os TEXT NOT NULL, bios TEXT NOT NULL, clock_mhz BIGINT, cpus BIGINT, ram_mb BIGINT,"
              " video_width BIGINT, video_height BIGINT, video_bpp BIGINT, dhrys " +
              real + ", whets " + real + ", vid_mps " + real + ", dd_mps " + real + ", gl_mps " +
              real + ", mem_speed " + real + ", cached_speed " + real + ", uncached_speed " + real +
              ")",
          std::string(
              "CREATE TABLE result_fields (result_id BIGINT NOT NULL REFERENCES results(id),"
              " position INTEGER NOT NULL, name TEXT NOT NULL, value ") +
              d.blob + " NOT NULL, PRIMARY KEY (result_id, position))",
          "CREATE TABLE figures (result_id BIGINT NOT NULL REFERENCES results(id),"
          " figure INTEGER NOT NULL, value " +
              real +
              " NOT NULL, bin INTEGER NOT NULL, cpu_name TEXT NOT NULL, video_board TEXT NOT NULL)",
          "CREATE INDEX figures_all ON figures (figure, bin, value)",
          "CREATE INDEX figures_cpu ON figures (figure, cpu_name, bin, value)",
          "CREATE INDEX figures_video ON figures (figure, video_board, bin, value)",
          // One statement of joined literals, not two that miss a comma.
          // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
          "CREATE TABLE figure_bins (scope INTEGER NOT NULL, scope_key TEXT NOT NULL,"
          " figure INTEGER NOT NULL, bin INTEGER NOT NULL, count BIGINT NOT NULL,"
          " PRIMARY KEY (scope, scope_key, figure, bin))",
      }},
      {FigureBinsClustered(d)},
      {SerialSentFlag()},
      {{}, DropStoredPersonalData},
      {SubmissionDigests()},
      {{}, DigestStoredResults},
      {BrowserSchema(d)},
      {{}, FillNewFigures},
      {VerifiableFlag()},
      {{}, KeyLongNames},
      {BusyAndRepeatKey()},
      {PartialScoresOut()},
      {MonthlyBins()},
      {{"CREATE INDEX figures_result ON figures (result_id)"}},
      {BusyNames()},
      {{}, FillAreaScores, true},
  };
}

// The first versions whose results carry psn_sent, digest, all fourteen
// figures (with the score and the names), verifiable, and busy with the
// repeat key.
constexpr int kSerialSentVersion = 3;
constexpr int kDigestVersion = 5;
constexpr int kAllMeasuresVersion = 7;
constexpr int kVerifiableVersion = 9;
constexpr int kBusyVersion = 11;
constexpr int kResultIndexVersion = 13;

// The version the database is at; 0 for a new one.
int64_t VersionOf(SqlConnection& c) {
  c.Query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
  return InTransaction(c, true, [&] {
    auto rows = c.Query("SELECT version FROM schema_version", {});
    if (rows.empty()) c.Query("INSERT INTO schema_version (version) VALUES (0)", {});
    return rows.empty() ? int64_t{0} : AsInt(rows[0][0]);
  });
}

}  // namespace

Columns Migrate(SqlConnection& c, int schemaVersion) {
  int64_t version = VersionOf(c);
  if (version > kSchemaVersion) {
    throw StoreError("the database has schema version " + std::to_string(version) +
                     ", newer than this server's " + std::to_string(kSchemaVersion));
  }
  const auto migrations = Migrations(c.Dialect());
  const auto target = std::min(migrations.size(), static_cast<std::size_t>(schemaVersion));
  bool rewritten = false;
  for (auto v = static_cast<std::size_t>(version); v < target; ++v) {
    const Migration& m = migrations[v];
    if (m.rewrite != nullptr) {
      m.rewrite(c);
      rewritten = rewritten || !m.addsOnly;
    }
    InTransaction(c, true, [&] {
      for (const std::string& statement : m.statements) c.Query(statement, {});
      c.Query("UPDATE schema_version SET version = $1", {static_cast<int64_t>(v + 1)});
      return 0;
    });
    version = static_cast<int64_t>(v + 1);
  }
  if (rewritten && c.Dialect().afterRewrite != nullptr) c.Query(c.Dialect().afterRewrite, {});
  // The watermark: every result up to it is committed and in the bins and
  // names.
  EnsureWatermark(c);
  Columns columns;
  columns.serialSent = version >= kSerialSentVersion;
  columns.digest = version >= kDigestVersion;
  columns.figures = version >= kAllMeasuresVersion ? kFigureCount : 8;
  columns.verifiable = version >= kVerifiableVersion;
  columns.busy = version >= kBusyVersion;
  columns.resultIndex = version >= kResultIndexVersion;
  return columns;
}

}  // namespace korvane_server
