// The store, written once over SqlConnection: schema and migrations, the
// insert of a whole submission, reads and the standing of a figure.
//
// Standing without scanning the results: figure_bins keeps, per group and
// figure, the number of values in each 1 % bin, updated in the insert's
// transaction. Counting below a value reads those bins plus the values of
// the one bin holding it; the median reads the bins and one offset within
// a bin. The indexes on figures lead with (figure, [group,] bin), so each
// query touches one small range whatever the number of stored results.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

#include "name_key.h"
#include "number_text.h"
#include "personal_data.h"
#include "sql_connection.h"
#include "text_encoding.h"

namespace korvane_server {
namespace {

// Runs f inside a transaction, rolled back when f throws.
template <class F>
auto InTransaction(SqlConnection& c, bool write, F f) {
  c.Begin(write);
  try {
    auto result = f();
    c.Commit();
    return result;
  } catch (...) {
    c.Rollback();
    throw;
  }
}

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

// Version 5: the digest of a submission's fields as stored, so the same page
// posted again (a reload, a retry after a lost answer) is stored once.
std::vector<std::string> SubmissionDigests() {
  return {"ALTER TABLE results ADD COLUMN digest TEXT",
          "CREATE UNIQUE INDEX results_digest ON results (digest)"};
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

// One step of the schema: statements run in one transaction, or a rewrite of
// stored rows that runs its own transactions.
struct Migration {
  std::vector<std::string> statements;
  void (*rewrite)(SqlConnection&) = nullptr;
};

void FillNewFigures(SqlConnection& c);
void KeyLongNames(SqlConnection& c);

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
  };
}

// The first versions whose results carry psn_sent, and digest.
constexpr int kSerialSentVersion = 3;
constexpr int kDigestVersion = 5;

const char* const kFigureColumns[kFigureCount] = {
    "dhrys",          "whets", "vid_mps", "dd_mps", "gl_mps",   "mem_speed",   "cached_speed",
    "uncached_speed", "icpu",  "ifpu",    "immx",   "add_null", "add_primary", "add_secondary"};

// The one with all fourteen figures, the score and the names.
constexpr int kAllMeasuresVersion = 7;
constexpr int kVerifiableVersion = 9;

// Which columns results have: tests write stores of older versions.
struct Columns {
  bool serialSent = true;      // psn_sent
  bool digest = true;          // digest
  int figures = kFigureCount;  // figure columns, in Figures() order
  bool verifiable = true;      // verifiable
  bool allMeasures() const { return figures == kFigureCount; }
  std::size_t Count() const {
    return 15 + static_cast<std::size_t>(figures) + (serialSent ? 1 : 0) + (digest ? 1 : 0) +
           (verifiable ? 1 : 0);
  }
};

// The columns of results in the order ResultOf reads them, each name after
// `prefix` ("r." in joins).
std::string ResultColumns(const Columns& set, const std::string& prefix = std::string()) {
  std::string columns;
  for (const char* c :
       {"id", "received_at", "checksum", "page_time", "cpu_name", "cpu_id", "video_board", "os",
        "bios", "clock_mhz", "cpus", "ram_mb", "video_width", "video_height", "video_bpp"}) {
    columns += (columns.empty() ? "" : ", ") + prefix + c;
  }
  for (int i = 0; i < set.figures; ++i) columns += ", " + prefix + kFigureColumns[i];
  if (set.serialSent) columns += ", " + prefix + "psn_sent";
  if (set.digest) columns += ", " + prefix + "digest";
  if (set.verifiable) columns += ", " + prefix + "verifiable";
  return columns;
}

SqlValue Optional(const std::optional<int64_t>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
SqlValue Optional(const std::optional<double>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

StoredResult ResultOf(const SqlRow& row, const Columns& set) {
  StoredResult r;
  r.id = AsInt(row[0]);
  r.receivedAt = AsText(row[1]);
  Submission& s = r.submission;
  s.checksum = AsText(row[2]);
  Facts& f = s.facts;
  f.timestamp = AsText(row[3]);
  f.cpuName = AsText(row[4]);
  f.cpuId = AsText(row[5]);
  f.videoBoard = AsText(row[6]);
  f.os = AsText(row[7]);
  f.bios = AsText(row[8]);
  f.clockMhz = AsOptionalInt(row[9]);
  f.cpus = AsOptionalInt(row[10]);
  f.ramMb = AsOptionalInt(row[11]);
  f.videoWidth = AsOptionalInt(row[12]);
  f.videoHeight = AsOptionalInt(row[13]);
  f.videoBpp = AsOptionalInt(row[14]);
  const auto figures = static_cast<std::size_t>(set.figures);
  for (std::size_t i = 0; i < figures; ++i) s.figures[i] = AsOptionalDouble(row[15 + i]);
  std::size_t next = 15 + figures;
  if (set.serialSent) f.psnSent = AsInt(row[next++]) != 0;
  if (set.digest) {
    if (!std::holds_alternative<std::monostate>(row[next])) s.digest = AsText(row[next]);
    ++next;
  }
  if (set.verifiable) s.verifiable = AsInt(row[next++]) != 0;
  return r;
}

// A CPU or board filter of at most this many names is read name by name
// under a sort by a measure (see Find).
constexpr std::size_t kMergedNames = 64;

// A name kept as its key comes back whole from the field it was read from.
void WholeNames(Submission& s) {
  std::map<std::string, std::string> first;
  for (const FormField& f : s.fields) first.emplace(f.name, f.value);
  for (auto [field, name] : {std::pair{"IDCPU", &s.facts.cpuName},
                             {"VideoBoard", &s.facts.videoBoard},
                             {"OSVER", &s.facts.os}}) {
    const auto it = first.find(field);
    if (it == first.end()) continue;
    std::string whole = Cp1252ToUtf8(it->second);
    if (whole != *name && NameKey(whole) == *name) *name = std::move(whole);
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

// Lists of names in an IN (...) padded to a power of two with the last
// name, so statements stay few (each connection keeps its statements).
std::string InList(const std::vector<std::string>& names, std::vector<SqlValue>& params) {
  std::size_t size = 1;
  while (size < names.size()) size *= 2;
  std::string list = "(";
  for (std::size_t i = 0; i < size; ++i) {
    params.push_back(names[std::min(i, names.size() - 1)]);
    list += (i > 0 ? ", $" : "$") + std::to_string(params.size());
  }
  return list + ")";
}

// Rows inserted a chunk of the dialect's rowsPerInsert a statement, the last
// chunk as long as what is left, so few statements are prepared.
void InsertRows(SqlConnection& c, const std::string& head, const std::string& tail,
                const std::vector<std::vector<SqlValue>>& rows) {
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

  void Write(SqlConnection& c) const {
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
               " ON CONFLICT (kind, name) DO UPDATE SET count = names.count + excluded.count",
               rows);
  }

 private:
  std::map<std::tuple<int, std::string, int, int>, int64_t> bins_;
  std::map<std::pair<int, std::string>, int64_t> names_;
};

// Connections are made on demand up to a limit and handed to one request at
// a time; a broken one is dropped instead of going back.
class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;
  ConnectionPool(Factory factory, int limit) : factory_(std::move(factory)), limit_(limit) {}

  template <class F>
  auto With(F f) {
    std::unique_ptr<SqlConnection> c = Take();
    struct Return {
      ConnectionPool* pool;
      std::unique_ptr<SqlConnection>* c;
      ~Return() { pool->Give(std::move(*c)); }
    } back{this, &c};
    return f(*c);
  }

 private:
  std::unique_ptr<SqlConnection> Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    available_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
    ++open_;
    lock.unlock();
    try {
      return factory_();
    } catch (...) {
      lock.lock();
      --open_;
      available_.notify_one();
      throw;
    }
  }

  void Give(std::unique_ptr<SqlConnection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c && c->Healthy()) {
      idle_.push_back(std::move(c));
    } else {
      --open_;
    }
    available_.notify_one();
  }

  Factory factory_;
  int limit_;
  int open_ = 0;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
};

class SqlStore final : public Store {
 public:
  SqlStore(ConnectionPool::Factory factory, int connections, int schemaVersion)
      : pool_(factory, connections) {
    pool_.With([this, schemaVersion](SqlConnection& c) {
      singleWriter_ = c.Dialect().singleWriter;
      c.Query("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
      int64_t version = InTransaction(c, true, [&] {
        auto rows = c.Query("SELECT version FROM schema_version", {});
        if (rows.empty()) c.Query("INSERT INTO schema_version (version) VALUES (0)", {});
        return rows.empty() ? int64_t{0} : AsInt(rows[0][0]);
      });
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
          rewritten = true;
        }
        InTransaction(c, true, [&] {
          for (const std::string& statement : m.statements) c.Query(statement, {});
          c.Query("UPDATE schema_version SET version = $1", {static_cast<int64_t>(v + 1)});
          return 0;
        });
        version = static_cast<int64_t>(v + 1);
      }
      if (rewritten && c.Dialect().afterRewrite != nullptr) c.Query(c.Dialect().afterRewrite, {});
      columns_.serialSent = version >= kSerialSentVersion;
      columns_.digest = version >= kDigestVersion;
      columns_.figures = version >= kAllMeasuresVersion ? kFigureCount : 8;
      columns_.verifiable = version >= kVerifiableVersion;
      return 0;
    });
    if (singleWriter_) {
      // Every write goes through one connection of its own; the log its
      // commits leave is copied into the file by another, on a thread of its
      // own, while the writer goes on.
      writer_ = factory();
      writer_->KeepLogForCheckpoints();
      checkpointer_ = factory();
      checkpointThread_ = std::thread([this] { CopyLog(); });
    }
  }

  ~SqlStore() override {
    if (!checkpointThread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(checkpointMutex_);
      stopping_ = true;
    }
    checkpointWanted_.notify_all();
    checkpointThread_.join();
  }
  SqlStore(const SqlStore&) = delete;
  SqlStore& operator=(const SqlStore&) = delete;

  int64_t Add(const Submission& s, const std::string& receivedAt) override {
    if (!singleWriter_) {
      return pool_.With([&](SqlConnection& c) { return InsertAll(c, {{&s, &receivedAt}})[0]; });
    }
    return AddInGroup(s, receivedAt);
  }

  std::vector<int64_t> AddMany(const std::vector<Submission>& submissions,
                               const std::string& receivedAt) override {
    std::vector<Row> rows;
    for (const Submission& s : submissions) rows.push_back({&s, &receivedAt});
    const auto insertAll = [&](SqlConnection& c) { return InsertAll(c, rows); };
    if (!singleWriter_) return pool_.With(insertAll);
    std::lock_guard<std::mutex> lock(writeMutex_);
    auto ids = insertAll(*writer_);
    AfterCommit();
    return ids;
  }

  std::optional<StoredResult> Get(int64_t id, bool withFields) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&]() -> std::optional<StoredResult> {
        const auto rows =
            c.Query("SELECT " + ResultColumns(columns_) + " FROM results WHERE id = $1", {id});
        if (rows.empty()) return std::nullopt;
        StoredResult r = ResultOf(rows[0], columns_);
        if (withFields) {
          for (const auto& row : c.Query("SELECT name, value FROM result_fields WHERE result_id = "
                                         "$1 ORDER BY position",
                                         {id})) {
            r.submission.fields.push_back({AsText(row[0]), AsBytes(row[1])});
          }
          WholeNames(r.submission);
        }
        return r;
      });
    });
  }

  std::vector<StoredResult> List(int64_t afterId, int limit) override {
    return pool_.With([&](SqlConnection& c) {
      std::string below;
      std::vector<SqlValue> params = {afterId, static_cast<int64_t>(limit)};
      if (c.Dialect().listGate != nullptr) {
        const int64_t highest = InTransaction(c, true, [&] {
          c.Query(c.Dialect().listGate, {});
          return AsInt(c.Query("SELECT coalesce(max(id), 0) FROM results", {})[0][0]);
        });
        below = " AND id <= $3";
        params.push_back(highest);
      }
      std::vector<StoredResult> list;
      for (const auto& row :
           c.Query("SELECT " + ResultColumns(columns_) + " FROM results WHERE id > $1" + below +
                       " ORDER BY id LIMIT $2",
                   params)) {
        list.push_back(ResultOf(row, columns_));
      }
      return list;
    });
  }

  // From the names' counts where the schema keeps them, which every result
  // adds to in its transaction: a few rows instead of every result.
  int64_t Count() override {
    return pool_.With([this](SqlConnection& c) {
      if (!columns_.allMeasures()) return AsInt(c.Query("SELECT count(*) FROM results", {})[0][0]);
      return AsInt(c.Query("SELECT coalesce(sum(count), 0) FROM names WHERE kind = $1",
                           {static_cast<int64_t>(NameKind::kOs)})[0][0]);
    });
  }

  Standing StandingOf(int figure, Scope scope, const std::string& key, double value) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&] { return Stand(c, figure, scope, key, value); });
    });
  }

  // One read transaction; the bins of each group in one query for all figures.
  Standings StandingsOf(const Submission& s) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&] {
        Standings standings;
        const Measures measures = MeasuresOf(s);
        const Scope scopes[3] = {Scope::kAll, Scope::kSameCpu, Scope::kSameVideo};
        const std::string keys[3] = {std::string(), NameKey(s.facts.cpuName),
                                     NameKey(s.facts.videoBoard)};
        for (int g = 0; g < 3; ++g) {
          std::array<std::vector<std::pair<int, int64_t>>, kMeasureCount> bins;
          for (const auto& row :
               c.Query("SELECT figure, bin, count FROM figure_bins WHERE scope = $1 AND "
                       "scope_key = $2 ORDER BY figure, bin",
                       {static_cast<int64_t>(scopes[g]), keys[g]})) {
            const auto figure = AsInt(row[0]);
            if (figure < 0 || figure >= kMeasureCount) continue;
            bins[static_cast<std::size_t>(figure)].emplace_back(static_cast<int>(AsInt(row[1])),
                                                                AsInt(row[2]));
          }
          for (std::size_t i = 0; i < kMeasureCount; ++i) {
            if (!measures[i]) continue;
            standings[i][g] = StandOnBins(c, static_cast<int>(i), scopes[g], keys[g], *measures[i],
                                          std::move(bins[i]));
          }
        }
        return standings;
      });
    });
  }

  std::string CheckIntegrity() override {
    return pool_.With([](SqlConnection& c) { return c.CheckIntegrity(); });
  }

  std::vector<NameCount> Names(NameKind kind) override {
    return pool_.With([&](SqlConnection& c) {
      std::vector<NameCount> names;
      for (const auto& row : c.Query("SELECT name, count FROM names WHERE kind = $1 ORDER BY name",
                                     {static_cast<int64_t>(kind)})) {
        names.push_back({AsText(row[0]), AsInt(row[1])});
      }
      return names;
    });
  }

  // One query. The list is read in its order through an index and filtered,
  // except that a filter holding few of the results (one name, or under a
  // twentieth of them) is read through its own index instead; the other
  // filters are then written so that no index serves them (`|| ''`), which
  // keeps both databases from guessing otherwise.
  std::vector<FoundResult> Find(const ResultQuery& q) override {
    struct Filter {
      const std::optional<NameFilter>* filter;
      const char* column;
      bool inFigures;  // the figures table carries the column too
    };
    const Filter filters[] = {
        {&q.cpu, "cpu_name", true}, {&q.video, "video_board", true}, {&q.os, "os", false}};
    const bool byMeasure = q.sort >= 0 && q.sort < kMeasureCount;
    const Filter* driving = nullptr;
    bool merged = false;
    for (const Filter& f : filters) {
      if (!*f.filter) continue;
      const NameFilter& n = **f.filter;
      if (n.names.empty()) return {};
      if (byMeasure && !f.inFigures) continue;
      const bool selective = n.names.size() == 1 || n.matched * 20 <= q.total;
      const bool mergeable = byMeasure && n.names.size() <= kMergedNames;
      if ((selective || mergeable) &&
          (driving == nullptr || n.matched < (**driving->filter).matched)) {
        driving = &f;
        merged = mergeable;
      }
    }
    std::vector<SqlValue> p;
    std::string where;
    const char* dir = q.ascending ? "ASC" : "DESC";
    const char* beyond = q.ascending ? " > " : " < ";
    if (byMeasure) {
      p.push_back(int64_t{q.sort});
      if (q.after) {
        p.push_back(int64_t{FigureBin(q.after->value)});
        p.push_back(q.after->value);
        p.push_back(q.after->id);
        where += std::string(" AND (f.bin, f.value, f.result_id)") + beyond + "($2, $3, $4)";
      }
    } else if (q.after) {
      p.push_back(q.after->id);
      where += std::string(" AND r.id") + beyond + "$1";
    }
    for (const Filter& f : filters) {
      if (!*f.filter || (merged && &f == driving)) continue;
      std::string column;
      if (&f == driving) {
        column = std::string(byMeasure ? "f." : "r.") + f.column;
      } else {
        column = std::string("(r.") + f.column + " || '')";
      }
      where += " AND " + column + " IN " + InList((**f.filter).names, p);
    }
    if (!q.from.empty()) {
      p.push_back(q.from);
      where += " AND (r.received_at || '') >= $" + std::to_string(p.size());
    }
    if (!q.to.empty()) {
      p.push_back(q.to);
      where += " AND (r.received_at || '') < $" + std::to_string(p.size());
    }
    p.push_back(int64_t{std::max(1, q.limit)});
    const std::string limit = " LIMIT $" + std::to_string(p.size());
    const std::string order =
        std::string(" ORDER BY f.bin ") + dir + ", f.value " + dir + ", f.result_id " + dir;
    const std::string fromFigures =
        "SELECT " + ResultColumns(columns_, "r.") +
        ", f.value, f.bin, f.result_id FROM figures f JOIN results r ON r.id = f.result_id "
        "WHERE f.figure = $1";
    std::string sql;
    if (merged) {
      // Name by name through the figures' index in the list's order, each
      // read stopping at a page, the pieces merged: a filter's results may
      // all lie deep in the order (the fast CPUs come first in a list by
      // speed), where reading the order and filtering would pass most of
      // the store.
      const std::string column = std::string(" AND f.") + driving->column + " = $";
      for (const std::string& name : (**driving->filter).names) {
        p.push_back(name);
        sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT * FROM (" + fromFigures +
               column + std::to_string(p.size()) + where + order + limit + ") AS n" +
               std::to_string(p.size());
      }
      const std::size_t value = columns_.Count() + 1;  // 1-based positions of value, bin, id
      sql += " ORDER BY " + std::to_string(value + 1) + " " + dir + ", " + std::to_string(value) +
             " " + dir + ", " + std::to_string(value + 2) + " " + dir + limit;
    } else if (byMeasure) {
      sql = fromFigures + where + order + limit;
    } else {
      sql = "SELECT " + ResultColumns(columns_, "r.") + ", 0 FROM results r WHERE 1 = 1" + where +
            " ORDER BY r.id " + dir + limit;
    }
    return pool_.With([&](SqlConnection& c) {
      std::vector<FoundResult> found;
      for (const auto& row : c.Query(sql, p)) {
        FoundResult r;
        r.result = ResultOf(row, columns_);
        r.sortValue = AsDouble(row[columns_.Count()]);
        found.push_back(std::move(r));
      }
      return found;
    });
  }

  GroupDistributions GroupOf(Scope scope, const std::string& key, bool medians) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&] {
        const std::string scopeKey = ScopeKey(scope, key);
        GroupDistributions groups;
        for (const auto& row :
             c.Query("SELECT figure, bin, count FROM figure_bins WHERE scope = $1 AND "
                     "scope_key = $2 ORDER BY figure, bin",
                     {static_cast<int64_t>(scope), scopeKey})) {
          const auto m = AsInt(row[0]);
          if (m < 0 || m >= kMeasureCount) continue;
          Standing& st = groups[static_cast<std::size_t>(m)];
          st.bins.emplace_back(static_cast<int>(AsInt(row[1])), AsInt(row[2]));
          st.count += AsInt(row[2]);
        }
        for (int m = 0; m < kMeasureCount; ++m) {
          Standing& st = groups[static_cast<std::size_t>(m)];
          if (medians && st.count > 0) st.median = Median(c, m, scope, scopeKey, st.bins, st.count);
        }
        return groups;
      });
    });
  }

  // Every group's bins of the scope in one read; a group's median bin
  // follows from its counts, so exact medians are read only for the groups
  // that can still be among the first `limit`.
  Rankings TopGroups(Scope scope, int limit) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&] {
        struct Candidate {
          std::string key;
          std::vector<std::pair<int, int64_t>> bins;
          int64_t count = 0;
          int lowBin = 0, highBin = 0;  // of the two middle values
        };
        std::array<std::vector<Candidate>, kMeasureCount> groups;
        for (const auto& row : c.Query("SELECT scope_key, figure, bin, count FROM figure_bins "
                                       "WHERE scope = $1 ORDER BY scope_key, figure, bin",
                                       {static_cast<int64_t>(scope)})) {
          const auto m = AsInt(row[1]);
          if (m < 0 || m >= kMeasureCount) continue;
          auto& list = groups[static_cast<std::size_t>(m)];
          std::string key = AsText(row[0]);
          if (list.empty() || list.back().key != key) list.push_back({std::move(key), {}, 0, 0, 0});
          list.back().bins.emplace_back(static_cast<int>(AsInt(row[2])), AsInt(row[3]));
          list.back().count += AsInt(row[3]);
        }
        Rankings rankings;
        for (int m = 0; m < kMeasureCount; ++m) {
          auto& list = groups[static_cast<std::size_t>(m)];
          for (Candidate& g : list) {
            g.lowBin = BinAtRank(g.bins, (g.count - 1) / 2);
            g.highBin = BinAtRank(g.bins, g.count / 2);
          }
          std::sort(list.begin(), list.end(),
                    [](const Candidate& a, const Candidate& b) { return a.lowBin > b.lowBin; });
          const int threshold = static_cast<int>(list.size()) > limit && limit > 0
                                    ? list[static_cast<std::size_t>(limit - 1)].lowBin
                                    : INT32_MIN;
          auto& ranked = rankings[static_cast<std::size_t>(m)];
          for (const Candidate& g : list) {
            if (g.highBin < threshold) continue;
            ranked.push_back({g.key, g.count, Median(c, m, scope, g.key, g.bins, g.count)});
          }
          std::sort(ranked.begin(), ranked.end(), [](const GroupMedian& a, const GroupMedian& b) {
            return a.median != b.median ? a.median > b.median : a.key < b.key;
          });
          if (static_cast<int>(ranked.size()) > limit)
            ranked.resize(static_cast<std::size_t>(limit));
        }
        return rankings;
      });
    });
  }

 private:
  // Group commit for a single-writer database: submissions that arrive while
  // a transaction is being written wait, and the next writer stores them all
  // in one transaction, one sync to disk for the lot. Each is answered only
  // after that commit; one that cannot be stored fails alone (WriteGroup).
  struct Pending {
    const Submission* submission = nullptr;
    const std::string* receivedAt = nullptr;
    int64_t id = 0;
    std::exception_ptr error;
    bool done = false;
  };

  int64_t AddInGroup(const Submission& s, const std::string& receivedAt) {
    Pending mine;
    mine.submission = &s;
    mine.receivedAt = &receivedAt;
    std::unique_lock<std::mutex> lock(groupMutex_);
    waiting_.push_back(&mine);
    while (!mine.done) {
      if (writing_) {
        groupDone_.wait(lock);
        continue;
      }
      writing_ = true;
      std::vector<Pending*> group;
      group.swap(waiting_);
      lock.unlock();
      WriteGroup(group);
      lock.lock();
      for (Pending* p : group) p->done = true;
      writing_ = false;
      groupDone_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.id;
  }

  // A submission whose own rows fail leaves the group, and the rest are
  // written again together; a failure at the end of the transaction (the
  // counts, the commit) is tried again one submission a transaction; one
  // that keeps the transaction from beginning (the lock held elsewhere past
  // the busy timeout) fails the group at once rather than once for each.
  void WriteGroup(const std::vector<Pending*>& group) {
    std::lock_guard<std::mutex> write(writeMutex_);
    SqlConnection& c = *writer_;
    std::vector<Pending*> left = group;
    while (!left.empty()) {
      enum { kBeginning, kInserting, kEnding } step = kBeginning;
      std::size_t at = 0;
      try {
        c.Begin(true);
        try {
          PassWriteGate(c);
          step = kInserting;
          SharedCounts counts;
          for (at = 0; at < left.size(); ++at) {
            left[at]->id = Insert(c, *left[at]->submission, *left[at]->receivedAt, counts);
          }
          step = kEnding;
          counts.Write(c);
          c.Commit();
        } catch (...) {
          c.Rollback();
          throw;
        }
        break;
      } catch (...) {
        if (step == kInserting && left.size() > 1) {
          left[at]->error = std::current_exception();
          left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
          continue;
        }
        if (step == kEnding && left.size() > 1) {
          for (Pending* p : left) {
            try {
              p->id = InsertAll(c, {{p->submission, p->receivedAt}})[0];
            } catch (...) {
              p->error = std::current_exception();
            }
          }
          break;
        }
        for (Pending* p : left) p->error = std::current_exception();
        break;
      }
    }
    AfterCommit();
  }

  // The log is copied into the file on the checkpoint thread once it holds
  // kCheckpointPages. While the writer commits without pause the copy never
  // catches up with it, and the log would grow without end: at
  // kLogPagesLimit the writer waits for the copy in progress and copies the
  // rest itself (the few commits since), so its next transaction begins the
  // log anew. Called by the writer, under writeMutex_.
  static constexpr int64_t kCheckpointPages = 4096;  // 16 MiB of 4 KiB pages
  static constexpr int64_t kLogPagesLimit = 16384;
  void AfterCommit() {
    const int64_t pages = writer_->LogPages();
    if (pages < kCheckpointPages) return;
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    if (pages < kLogPagesLimit) {
      checkpointDue_ = true;
      checkpointWanted_.notify_one();
      return;
    }
    checkpointIdle_.wait(lock, [&] { return !checkpointing_; });
    checkpointDue_ = false;
    lock.unlock();
    try {
      writer_->Checkpoint();
    } catch (const StoreError&) {
      // The commits stand; the next one tries again.
    }
  }

  void CopyLog() {
    std::unique_lock<std::mutex> lock(checkpointMutex_);
    for (;;) {
      checkpointWanted_.wait(lock, [&] { return stopping_ || checkpointDue_; });
      if (stopping_) return;
      checkpointDue_ = false;
      checkpointing_ = true;
      lock.unlock();
      try {
        checkpointer_->Checkpoint();
      } catch (const StoreError&) {
        // Tried again at the next commit; the writer copies the log itself
        // before it grows too long.
      }
      lock.lock();
      checkpointing_ = false;
      checkpointIdle_.notify_all();
    }
  }

  // In a write transaction, before the first insert.
  static void PassWriteGate(SqlConnection& c) {
    if (c.Dialect().writeGate != nullptr) c.Query(c.Dialect().writeGate, {});
  }

  // One result's rows; what it adds to the shared counts goes to `counts`,
  // written at the end of the transaction.
  int64_t Insert(SqlConnection& c, const Submission& s, const std::string& receivedAt,
                 SharedCounts& counts) const {
    const Facts& f = s.facts;
    // Names as the store keeps them (NameKey); the fields keep them whole.
    const std::string cpu = NameKey(f.cpuName), video = NameKey(f.videoBoard), os = NameKey(f.os);
    std::vector<SqlValue> p = {receivedAt,
                               s.checksum,
                               f.timestamp,
                               cpu,
                               f.cpuId,
                               video,
                               os,
                               f.bios,
                               Optional(f.clockMhz),
                               Optional(f.cpus),
                               Optional(f.ramMb),
                               Optional(f.videoWidth),
                               Optional(f.videoHeight),
                               Optional(f.videoBpp)};
    for (int i = 0; i < columns_.figures; ++i) {
      p.push_back(Optional(s.figures[static_cast<std::size_t>(i)]));
    }
    if (columns_.serialSent) p.push_back(int64_t{f.psnSent ? 1 : 0});
    if (columns_.digest) {
      p.push_back(s.digest.empty() ? SqlValue(std::monostate{}) : SqlValue(s.digest));
    }
    if (columns_.verifiable) p.push_back(int64_t{s.verifiable ? 1 : 0});
    std::string columns = ResultColumns(columns_).substr(4);  // without "id, "
    std::string placeholders;
    for (std::size_t i = 1; i <= p.size(); ++i) {
      placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
    }
    // A submission already stored (its digest taken, perhaps by a transaction
    // that committed meanwhile) answers the stored one's id and adds nothing.
    const auto inserted =
        c.Query("INSERT INTO results (" + columns + ") VALUES (" + placeholders +
                    (columns_.digest ? ") ON CONFLICT (digest) DO NOTHING" : ")") + " RETURNING id",
                p);
    if (inserted.empty()) {
      const auto stored = c.Query("SELECT id FROM results WHERE digest = $1", {s.digest});
      if (stored.empty()) throw StoreError("a submission's digest is taken by no result");
      return AsInt(stored[0][0]);
    }
    const int64_t id = AsInt(inserted[0][0]);

    // The fields in batches of rows per statement.
    constexpr std::size_t kBatch = 100;
    for (std::size_t start = 0; start < s.fields.size(); start += kBatch) {
      const std::size_t end = std::min(s.fields.size(), start + kBatch);
      std::string sql = "INSERT INTO result_fields (result_id, position, name, value) VALUES ";
      std::vector<SqlValue> values;
      for (std::size_t i = start; i < end; ++i) {
        const std::size_t n = values.size();
        sql += (i > start ? ", ($" : "($") + std::to_string(n + 1) + ", $" + std::to_string(n + 2) +
               ", $" + std::to_string(n + 3) + ", $" + std::to_string(n + 4) + ")";
        values.push_back(id);
        values.push_back(static_cast<int64_t>(i));
        values.push_back(s.fields[i].name);  // checked against the field table: plain ASCII
        values.push_back(Blob{s.fields[i].value});
      }
      c.Query(sql, values);
    }

    // Figures and what they add to their bins.
    if (!columns_.allMeasures()) {
      // An older schema: its eight figures only, as its server stored them.
      Measures eight{};
      for (std::size_t i = 0; i < 8; ++i) eight[i] = s.figures[i];
      InsertMeasures(c, id, cpu, video, eight, 0, counts);
      return id;
    }
    // A result that cannot be verified is kept and shown, but no median,
    // percentile, chart or ranking counts it.
    if (s.verifiable) InsertMeasures(c, id, cpu, video, MeasuresOf(s), 0, counts);
    counts.AddName(NameKind::kCpu, cpu);
    counts.AddName(NameKind::kVideo, video);
    counts.AddName(NameKind::kOs, os);
    return id;
  }

  // Each submission, with its time of receipt, in one transaction, the
  // shared counts at its end; their ids in order.
  struct Row {
    const Submission* submission;
    const std::string* receivedAt;
  };
  std::vector<int64_t> InsertAll(SqlConnection& c, const std::vector<Row>& rows) const {
    return InTransaction(c, true, [&] {
      PassWriteGate(c);
      SharedCounts counts;
      std::vector<int64_t> ids;
      for (const Row& r : rows) ids.push_back(Insert(c, *r.submission, *r.receivedAt, counts));
      counts.Write(c);
      return ids;
    });
  }

 public:
  // The measures from `first` on of one result; their bins go to `counts`.
  static void InsertMeasures(SqlConnection& c, int64_t id, const std::string& cpu,
                             const std::string& video, const Measures& measures, int first,
                             SharedCounts& counts) {
    std::vector<std::vector<SqlValue>> rows;
    for (int i = first; i < kMeasureCount; ++i) {
      const auto& value = measures[static_cast<std::size_t>(i)];
      if (!value) continue;
      const double v = *value;
      const int bin = FigureBin(v);
      rows.push_back({id, int64_t{i}, v, int64_t{bin}, cpu, video});
      counts.AddBin(0, std::string(), i, bin);
      counts.AddBin(1, cpu, i, bin);
      counts.AddBin(2, video, i, bin);
    }
    InsertRows(c,
               "INSERT INTO figures (result_id, figure, value, bin, cpu_name, video_board) VALUES ",
               "", rows);
  }

 private:
  // The group's condition on figures, its key as parameter `index`; the
  // whole store has none, and the parameter list then goes without the key.
  static std::string GroupCondition(Scope scope, int index) {
    const std::string p = " = $" + std::to_string(index);
    switch (scope) {
      case Scope::kSameCpu:
        return " AND cpu_name" + p;
      case Scope::kSameVideo:
        return " AND video_board" + p;
      case Scope::kAll:
        break;
    }
    return std::string();
  }

  static std::vector<SqlValue> BinParams(int figure, int bin, Scope scope, const std::string& key,
                                         SqlValue last) {
    std::vector<SqlValue> p = {int64_t{figure}, int64_t{bin}};
    if (scope != Scope::kAll) p.push_back(key);
    p.push_back(std::move(last));
    return p;
  }

  static double ValueAtRank(SqlConnection& c, int figure, Scope scope, const std::string& key,
                            const std::vector<std::pair<int, int64_t>>& bins, int64_t rank) {
    const int last = scope == Scope::kAll ? 3 : 4;
    for (const auto& [bin, count] : bins) {
      if (rank < count) {
        const auto rows = c.Query("SELECT value FROM figures WHERE figure = $1 AND bin = $2" +
                                      GroupCondition(scope, 3) +
                                      " ORDER BY value LIMIT 1 OFFSET $" + std::to_string(last),
                                  BinParams(figure, bin, scope, key, rank));
        if (rows.empty()) throw StoreError("figure bins disagree with the stored figures");
        return AsDouble(rows[0][0]);
      }
      rank -= count;
    }
    throw StoreError("figure bins disagree with their total");
  }

  static Standing Stand(SqlConnection& c, int figure, Scope scope, const std::string& key,
                        double value) {
    std::vector<std::pair<int, int64_t>> bins;
    for (const auto& row :
         c.Query("SELECT bin, count FROM figure_bins WHERE scope = $1 AND "
                 "scope_key = $2 AND figure = $3 ORDER BY bin",
                 {static_cast<int64_t>(scope), ScopeKey(scope, key), int64_t{figure}})) {
      bins.emplace_back(static_cast<int>(AsInt(row[0])), AsInt(row[1]));
    }
    return StandOnBins(c, figure, scope, key, value, std::move(bins));
  }

  static std::string ScopeKey(Scope scope, const std::string& name) {
    return scope == Scope::kAll ? std::string() : NameKey(name);
  }

  // The standing from the group's bins, already read.
  static Standing StandOnBins(SqlConnection& c, int figure, Scope scope, const std::string& key,
                              double value, std::vector<std::pair<int, int64_t>> bins) {
    Standing st;
    const std::string scopeKey = ScopeKey(scope, key);
    st.bins = std::move(bins);
    for (const auto& bin : st.bins) st.count += bin.second;
    if (st.count == 0) return st;
    const int own = FigureBin(value);
    int64_t below = 0;
    for (const auto& [bin, count] : st.bins) {
      if (bin < own) below += count;
    }
    const std::string v = "$" + std::to_string(scope == Scope::kAll ? 3 : 4);
    const auto inBin = c.Query(
        "SELECT count(CASE WHEN value < " + v + " THEN 1 END), count(CASE WHEN value = " + v +
            " THEN 1 END) FROM figures WHERE figure = $1 AND bin = $2" + GroupCondition(scope, 3),
        BinParams(figure, own, scope, scopeKey, value));
    const int64_t less = below + AsInt(inBin[0][0]);
    const int64_t equal = AsInt(inBin[0][1]);
    st.percentile = 100.0 * (static_cast<double>(less) + 0.5 * static_cast<double>(equal)) /
                    static_cast<double>(st.count);
    st.median = Median(c, figure, scope, scopeKey, st.bins, st.count);
    return st;
  }

  static double Median(SqlConnection& c, int figure, Scope scope, const std::string& key,
                       const std::vector<std::pair<int, int64_t>>& bins, int64_t count) {
    const int64_t middle = count / 2;
    double median = ValueAtRank(c, figure, scope, key, bins, middle);
    if (count % 2 == 0)
      median = (median + ValueAtRank(c, figure, scope, key, bins, middle - 1)) / 2;
    return median;
  }

  static int BinAtRank(const std::vector<std::pair<int, int64_t>>& bins, int64_t rank) {
    for (const auto& [bin, count] : bins) {
      if (rank < count) return bin;
      rank -= count;
    }
    return bins.empty() ? INT32_MIN : bins.back().first;
  }

  ConnectionPool pool_;
  bool singleWriter_ = false;
  Columns columns_;  // what results hold at this schema version
  // A single-writer database's writer and the log's copier.
  std::unique_ptr<SqlConnection> writer_, checkpointer_;
  std::mutex writeMutex_;  // held by the transaction writer_ is in
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Pending*> waiting_;
  bool writing_ = false;
  std::mutex checkpointMutex_;
  std::condition_variable checkpointWanted_, checkpointIdle_;
  bool checkpointDue_ = false, checkpointing_ = false, stopping_ = false;
  std::thread checkpointThread_;
};

// Reads the six figures version 7 added out of each stored result's fields,
// then adds their measures and the score with their bins, a thousand
// results a query, all in one transaction: a fill cut short leaves nothing
// and runs again at the next start.
void FillNewFigures(SqlConnection& c) {
  InTransaction(c, true, [&] {
    const int first = 8;  // the figures versions 1 and 2 stored
    Columns version8;
    version8.verifiable = false;
    SharedCounts counts;
    for (int64_t after = 0;;) {
      const auto rows = c.Query("SELECT " + ResultColumns(version8) +
                                    " FROM results WHERE id > $1 ORDER BY id LIMIT 1000",
                                {after});
      if (rows.empty()) break;
      for (const auto& row : rows) {
        StoredResult r = ResultOf(row, version8);
        after = r.id;
        std::map<std::string, std::string> values;
        for (const auto& f : c.Query("SELECT name, value FROM result_fields WHERE result_id = $1 "
                                     "ORDER BY position",
                                     {r.id})) {
          values.emplace(AsText(f[0]), AsBytes(f[1]));
        }
        std::vector<SqlValue> p;
        std::string set;
        for (int i = first; i < kFigureCount; ++i) {
          const auto it = values.find(std::string(Figures()[static_cast<std::size_t>(i)].field));
          std::optional<double> v;
          if (it != values.end()) {
            const auto d = ParseDecimalText(it->second);
            if (d && d->value > 0) v = d->value;
          }
          r.submission.figures[static_cast<std::size_t>(i)] = v;
          p.push_back(Optional(v));
          set += std::string(set.empty() ? "" : ", ") + kFigureColumns[i] + " = $" +
                 std::to_string(p.size());
        }
        p.push_back(r.id);
        c.Query("UPDATE results SET " + set + " WHERE id = $" + std::to_string(p.size()), p);
        SqlStore::InsertMeasures(c, r.id, r.submission.facts.cpuName, r.submission.facts.videoBoard,
                                 MeasuresOf(r.submission), first, counts);
      }
    }
    counts.Write(c);
    return 0;
  });
}

bool IsPostgresUrl(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

}  // namespace

int FigureBin(double value) {
  if (!(value > 0)) return INT32_MIN;
  return static_cast<int>(std::floor(std::log(value) / std::log(1.01)));
}

double FigureBinLow(int bin) { return std::pow(1.01, bin); }

std::unique_ptr<Store> OpenStore(const std::string& db, int connections, int schemaVersion) {
  ConnectionPool::Factory factory;
  if (IsPostgresUrl(db)) {
    factory = [db] { return OpenPostgres(db); };
  } else {
    factory = [db] { return OpenSqlite(db); };
  }
  return std::make_unique<SqlStore>(std::move(factory), std::max(1, connections), schemaVersion);
}

}  // namespace korvane_server
