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
#include <mutex>
#include <set>
#include <tuple>

#include "personal_data.h"
#include "sha256.h"
#include "sql_connection.h"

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

// The key a group of "same CPU" or "same video board" is kept under: the
// SHA-256 of the name, so an index row stays small whatever the name's length
// (PostgreSQL refuses index rows over about 2.7 KB) and different names never
// share a group.
std::string GroupKey(const std::string& name) { return Sha256Hex(name); }

// Version 7: figures carry their groups' keys, indexed in place of the names.
std::vector<std::string> FigureGroupKeys() {
  return {"ALTER TABLE figures ADD COLUMN cpu_key TEXT NOT NULL DEFAULT ''",
          "ALTER TABLE figures ADD COLUMN video_key TEXT NOT NULL DEFAULT ''",
          "CREATE INDEX figures_cpu_key ON figures (figure, cpu_key, bin, value)",
          "CREATE INDEX figures_video_key ON figures (figure, video_key, bin, value)"};
}

// Version 8: the stored figures get their keys (through the name indexes,
// a name and figure at a time), the groups' bins are counted again under
// the keys, and the name indexes go. One transaction; begun again whole if
// cut short.
void KeyStoredFigures(SqlConnection& c) {
  InTransaction(c, true, [&] {
    for (const auto& [name, key] :
         {std::pair{"cpu_name", "cpu_key"}, {"video_board", "video_key"}}) {
      const std::string column = name;
      for (const auto& row : c.Query("SELECT DISTINCT " + column + " FROM figures", {})) {
        const std::string value = AsText(row[0]);
        for (int64_t figure = 0; figure < kFigureCount; ++figure) {
          c.Query(std::string("UPDATE figures SET ") + key + " = $1 WHERE figure = $2 AND " +
                      column + " = $3",
                  {GroupKey(value), figure, value});
        }
      }
    }
    c.Query("DELETE FROM figure_bins WHERE scope <> 0", {});
    c.Query(
        "INSERT INTO figure_bins (scope, scope_key, figure, bin, count) SELECT 1, cpu_key, "
        "figure, bin, count(*) FROM figures GROUP BY cpu_key, figure, bin",
        {});
    c.Query(
        "INSERT INTO figure_bins (scope, scope_key, figure, bin, count) SELECT 2, video_key, "
        "figure, bin, count(*) FROM figures GROUP BY video_key, figure, bin",
        {});
    c.Query("DROP INDEX IF EXISTS figures_cpu", {});
    c.Query("DROP INDEX IF EXISTS figures_video", {});
    return 0;
  });
}

// One step of the schema: statements run in one transaction, or a rewrite of
// stored rows that runs its own transactions.
struct Migration {
  std::vector<std::string> statements;
  void (*rewrite)(SqlConnection&) = nullptr;
};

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
      {FigureGroupKeys()},
      {{}, KeyStoredFigures},
  };
}

// The first versions whose results carry psn_sent, and digest.
constexpr int kSerialSentVersion = 3;
constexpr int kDigestVersion = 5;
constexpr int kGroupKeyVersion = 7;

const char* const kFigureColumns[kFigureCount] = {
    "dhrys", "whets", "vid_mps", "dd_mps", "gl_mps", "mem_speed", "cached_speed", "uncached_speed"};

// The columns of results in the order ResultOf reads them; psn_sent and
// digest where the schema has them (tests write stores of older versions).
std::string ResultColumns(bool serialSent, bool digest) {
  std::string columns =
      "id, received_at, checksum, page_time, cpu_name, cpu_id, video_board, os, bios, clock_mhz,"
      " cpus, ram_mb, video_width, video_height, video_bpp";
  for (const char* c : kFigureColumns) columns += std::string(", ") + c;
  if (serialSent) columns += ", psn_sent";
  if (digest) columns += ", digest";
  return columns;
}

SqlValue Optional(const std::optional<int64_t>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
SqlValue Optional(const std::optional<double>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

StoredResult ResultOf(const SqlRow& row) {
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
  for (int i = 0; i < kFigureCount; ++i) s.figures[i] = AsOptionalDouble(row[15 + i]);
  const std::size_t serialSent = 15 + kFigureCount;
  f.psnSent = row.size() > serialSent && AsInt(row[serialSent]) != 0;
  const std::size_t digest = serialSent + 1;
  if (row.size() > digest && !std::holds_alternative<std::monostate>(row[digest])) {
    s.digest = AsText(row[digest]);
  }
  return r;
}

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
      serialSent_ = version >= kSerialSentVersion;
      digests_ = version >= kDigestVersion;
      groupKeys_ = version >= kGroupKeyVersion;
      return 0;
    });
  }

  int64_t Add(const Submission& s, const std::string& receivedAt) override {
    if (!singleWriter_) {
      return pool_.With([&](SqlConnection& c) {
        return InTransaction(c, true, [&] {
          PassWriteGate(c);
          return Insert(c, s, receivedAt);
        });
      });
    }
    return AddInGroup(s, receivedAt);
  }

  std::vector<int64_t> AddMany(const std::vector<Submission>& submissions,
                               const std::string& receivedAt) override {
    return pool_.With([&](SqlConnection& c) {
      const auto lock = WriteLock(c);
      return InTransaction(c, true, [&] {
        PassWriteGate(c);
        std::vector<int64_t> ids;
        for (const Submission& s : submissions) ids.push_back(Insert(c, s, receivedAt));
        return ids;
      });
    });
  }

  std::optional<StoredResult> Get(int64_t id, bool withFields) override {
    return pool_.With([&](SqlConnection& c) {
      return InTransaction(c, false, [&]() -> std::optional<StoredResult> {
        const auto rows = c.Query(
            "SELECT " + ResultColumns(serialSent_, digests_) + " FROM results WHERE id = $1", {id});
        if (rows.empty()) return std::nullopt;
        StoredResult r = ResultOf(rows[0]);
        if (withFields) {
          for (const auto& row : c.Query("SELECT name, value FROM result_fields WHERE result_id = "
                                         "$1 ORDER BY position",
                                         {id})) {
            r.submission.fields.push_back({AsText(row[0]), AsBytes(row[1])});
          }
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
           c.Query("SELECT " + ResultColumns(serialSent_, digests_) +
                       " FROM results WHERE id > $1" + below + " ORDER BY id LIMIT $2",
                   params)) {
        list.push_back(ResultOf(row));
      }
      return list;
    });
  }

  int64_t Count() override {
    return pool_.With(
        [](SqlConnection& c) { return AsInt(c.Query("SELECT count(*) FROM results", {})[0][0]); });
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
        const Scope scopes[3] = {Scope::kAll, Scope::kSameCpu, Scope::kSameVideo};
        const std::string keys[3] = {std::string(), s.facts.cpuName, s.facts.videoBoard};
        for (int g = 0; g < 3; ++g) {
          std::array<std::vector<std::pair<int, int64_t>>, kFigureCount> bins;
          for (const auto& row :
               c.Query("SELECT figure, bin, count FROM figure_bins WHERE scope = $1 AND "
                       "scope_key = $2 ORDER BY figure, bin",
                       {static_cast<int64_t>(scopes[g]), ScopeKey(scopes[g], keys[g])})) {
            const auto figure = AsInt(row[0]);
            if (figure < 0 || figure >= kFigureCount) continue;
            bins[static_cast<std::size_t>(figure)].emplace_back(static_cast<int>(AsInt(row[1])),
                                                                AsInt(row[2]));
          }
          for (int i = 0; i < kFigureCount; ++i) {
            if (!s.figures[i]) continue;
            standings[i][g] = StandOnBins(c, i, scopes[g], keys[g], *s.figures[i],
                                          std::move(bins[static_cast<std::size_t>(i)]));
          }
        }
        return standings;
      });
    });
  }

  std::string CheckIntegrity() override {
    return pool_.With([](SqlConnection& c) { return c.CheckIntegrity(); });
  }

 private:
  std::unique_lock<std::mutex> WriteLock(const SqlConnection& c) {
    if (!c.Dialect().singleWriter) return std::unique_lock<std::mutex>();
    return std::unique_lock<std::mutex>(writeMutex_);
  }

  // Group commit for a single-writer database: submissions that arrive while
  // a transaction is being written wait, and the next writer stores them all
  // in one transaction, one sync to disk for the lot. Each is answered only
  // after that commit; a failing transaction fails every submission in it.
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
      try {
        pool_.With([&](SqlConnection& c) {
          const auto write = WriteLock(c);
          return InTransaction(c, true, [&] {
            PassWriteGate(c);
            for (Pending* p : group) p->id = Insert(c, *p->submission, *p->receivedAt);
            return 0;
          });
        });
      } catch (...) {
        for (Pending* p : group) p->error = std::current_exception();
      }
      lock.lock();
      for (Pending* p : group) p->done = true;
      writing_ = false;
      groupDone_.notify_all();
    }
    if (mine.error) std::rethrow_exception(mine.error);
    return mine.id;
  }

  // In a write transaction, before the first insert.
  static void PassWriteGate(SqlConnection& c) {
    if (c.Dialect().writeGate != nullptr) c.Query(c.Dialect().writeGate, {});
  }

  int64_t Insert(SqlConnection& c, const Submission& s, const std::string& receivedAt) const {
    const Facts& f = s.facts;
    std::vector<SqlValue> p = {receivedAt,
                               s.checksum,
                               f.timestamp,
                               f.cpuName,
                               f.cpuId,
                               f.videoBoard,
                               f.os,
                               f.bios,
                               Optional(f.clockMhz),
                               Optional(f.cpus),
                               Optional(f.ramMb),
                               Optional(f.videoWidth),
                               Optional(f.videoHeight),
                               Optional(f.videoBpp)};
    for (const auto& figure : s.figures) p.push_back(Optional(figure));
    if (serialSent_) p.push_back(int64_t{f.psnSent ? 1 : 0});
    if (digests_) p.push_back(s.digest.empty() ? SqlValue(std::monostate{}) : SqlValue(s.digest));
    std::string columns = ResultColumns(serialSent_, digests_).substr(4);  // without "id, "
    std::string placeholders;
    for (std::size_t i = 1; i <= p.size(); ++i) {
      placeholders += (i > 1 ? ", $" : "$") + std::to_string(i);
    }
    // A submission already stored (its digest taken, perhaps by a transaction
    // that committed meanwhile) answers the stored one's id and adds nothing.
    const auto inserted =
        c.Query("INSERT INTO results (" + columns + ") VALUES (" + placeholders +
                    (digests_ ? ") ON CONFLICT (digest) DO NOTHING" : ")") + " RETURNING id",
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

    // Figures and their bins; the bins in one fixed order, so concurrent
    // PostgreSQL transactions lock the shared rows in the same order.
    std::vector<std::tuple<int, std::string, int, int>> bins;
    for (int i = 0; i < kFigureCount; ++i) {
      if (!s.figures[i]) continue;
      const double v = *s.figures[i];
      const int bin = FigureBin(v);
      std::vector<SqlValue> values = {id, int64_t{i}, v, int64_t{bin}, f.cpuName, f.videoBoard};
      if (groupKeys_) {
        values.push_back(GroupKey(f.cpuName));
        values.push_back(GroupKey(f.videoBoard));
      }
      c.Query(groupKeys_
                  ? "INSERT INTO figures (result_id, figure, value, bin, cpu_name, "
                    "video_board, cpu_key, video_key) VALUES ($1, $2, $3, $4, $5, $6, $7, $8)"
                  : "INSERT INTO figures (result_id, figure, value, bin, cpu_name, "
                    "video_board) VALUES ($1, $2, $3, $4, $5, $6)",
              values);
      bins.emplace_back(0, std::string(), i, bin);
      bins.emplace_back(1, ScopeKey(Scope::kSameCpu, f.cpuName), i, bin);
      bins.emplace_back(2, ScopeKey(Scope::kSameVideo, f.videoBoard), i, bin);
    }
    std::sort(bins.begin(), bins.end());
    for (const auto& [scope, key, figure, bin] : bins) {
      c.Query(
          "INSERT INTO figure_bins (scope, scope_key, figure, bin, count) VALUES ($1, $2, $3, "
          "$4, 1) ON CONFLICT (scope, scope_key, figure, bin) DO UPDATE SET count = "
          "figure_bins.count + 1",
          {int64_t{scope}, key, int64_t{figure}, int64_t{bin}});
    }
    return id;
  }

  // The group's condition on figures, its key as parameter `index`; the
  // whole store has none, and the parameter list then goes without the key.
  std::string GroupCondition(Scope scope, int index) const {
    const std::string p = " = $" + std::to_string(index);
    switch (scope) {
      case Scope::kSameCpu:
        return (groupKeys_ ? " AND cpu_key" : " AND cpu_name") + p;
      case Scope::kSameVideo:
        return (groupKeys_ ? " AND video_key" : " AND video_board") + p;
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

  double ValueAtRank(SqlConnection& c, int figure, Scope scope, const std::string& key,
                     const std::vector<std::pair<int, int64_t>>& bins, int64_t rank) const {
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

  Standing Stand(SqlConnection& c, int figure, Scope scope, const std::string& key,
                 double value) const {
    std::vector<std::pair<int, int64_t>> bins;
    for (const auto& row :
         c.Query("SELECT bin, count FROM figure_bins WHERE scope = $1 AND "
                 "scope_key = $2 AND figure = $3 ORDER BY bin",
                 {static_cast<int64_t>(scope), ScopeKey(scope, key), int64_t{figure}})) {
      bins.emplace_back(static_cast<int>(AsInt(row[0])), AsInt(row[1]));
    }
    return StandOnBins(c, figure, scope, key, value, std::move(bins));
  }

  // What a group's rows are kept under: nothing for all results, else the
  // name's GroupKey (the name itself in a store of an older schema).
  std::string ScopeKey(Scope scope, const std::string& name) const {
    if (scope == Scope::kAll) return std::string();
    return groupKeys_ ? GroupKey(name) : name;
  }

  // The standing from the group's bins, already read; `key` is the name.
  Standing StandOnBins(SqlConnection& c, int figure, Scope scope, const std::string& key,
                       double value, std::vector<std::pair<int, int64_t>> bins) const {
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
    const int64_t middle = st.count / 2;
    st.median = ValueAtRank(c, figure, scope, scopeKey, st.bins, middle);
    if (st.count % 2 == 0) {
      st.median = (st.median + ValueAtRank(c, figure, scope, scopeKey, st.bins, middle - 1)) / 2;
    }
    return st;
  }

  ConnectionPool pool_;
  bool singleWriter_ = false;
  bool serialSent_ = false;  // results have psn_sent
  bool digests_ = false;     // results have digest
  bool groupKeys_ = false;   // groups are kept under GroupKey, not the names
  std::mutex writeMutex_;
  std::mutex groupMutex_;
  std::condition_variable groupDone_;
  std::vector<Pending*> waiting_;
  bool writing_ = false;
};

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
