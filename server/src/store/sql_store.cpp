// The store's requests, each on a connection of a pool.
#include "store/sql_store.h"

#include <algorithm>

#include "store/bin_reads.h"
#include "store/find.h"
#include "store/result_reads.h"
#include "store/schema.h"
#include "store/transaction.h"
#include "store/statements.h"
#include "store/writes.h"

namespace korvane_server {
namespace {

bool IsPostgresUrl(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A replica that failed is asked again after this long.
constexpr int64_t kReplicaRestMs = 2000;
// A fold runs at least this often, and at once after a post.
constexpr std::chrono::milliseconds kFoldInterval{250};

}  // namespace

SqlStore::SqlStore(const ConnectionPool::Factory& factory,
                   const std::vector<ConnectionPool::Factory>& replicas,
                   const StoreOptions& options, int schemaVersion)
    : options_(options), pool_(factory, std::max(1, options.connections), options.connectionWait) {
  const bool singleWriter = pool_.With([this, schemaVersion](SqlConnection& c) {
    columns_ = Migrate(c, schemaVersion);
    return c.Dialect().singleWriter;
  });
  if (singleWriter) writer_ = std::make_unique<GroupWriter>(factory, columns_);
  const bool folded =
      pool_.With([this](SqlConnection& c) { return CountsFolded(c.Dialect(), columns_); });
  if (folded) folder_ = std::make_unique<CountFolder>(pool_, kFoldInterval);
  for (const auto& r : replicas) {
    replicas_.push_back(
        std::make_unique<Replica>(r, std::max(1, options.connections), options.connectionWait));
  }
}

SqlStore::~SqlStore() = default;

// A replica that failed lately is passed over, unless the primary fails
// too: then it is asked once more before the read gives up.
template <class F>
auto SqlStore::Read(F f) {
  const std::size_t n = replicas_.size();
  const unsigned first = n > 0 ? nextReplica_++ : 0;
  std::vector<Replica*> resting;
  for (std::size_t i = 0; i < n; ++i) {
    Replica& r = *replicas_[(first + i) % n];
    if (r.downUntil > NowMs()) {
      resting.push_back(&r);
      continue;
    }
    try {
      return r.pool.With(f);
    } catch (const StoreError&) {
      // Down, or refusing (a standby cancels a read that conflicts with
      // replay): its reads go elsewhere for a while.
      r.downUntil = NowMs() + kReplicaRestMs;
    }
  }
  try {
    return pool_.With(f);
  } catch (const StoreError&) {
    for (Replica* r : resting) {
      try {
        auto answer = r->pool.With(f);
        r->downUntil = 0;
        return answer;
      } catch (const StoreError&) {
      }
    }
    throw;
  }
}

void SqlStore::Stored(int64_t id) {
  if (!folder_) return;
  folder_->Kick();
  if (options_.countBeforeAnswer && !folder_->WaitCounted(id, std::chrono::seconds(30))) {
    throw StoreError("result " + std::to_string(id) + " was stored but not counted in 30 s");
  }
}

// A post is run again on a new connection when its connection broke before
// its commit was on its way; after that it may have committed, and the
// sender's retry is stored once by its digest.
int64_t SqlStore::Add(const Submission& s, const std::string& receivedAt) {
  if (writer_) return writer_->Add(s, receivedAt);
  const int64_t id = pool_.With(
      [&](SqlConnection& c) {
        return InsertAll(c, columns_, {{&s, &receivedAt}})[0];
      },
      false);
  Stored(id);
  return id;
}

std::vector<int64_t> SqlStore::AddMany(const std::vector<Submission>& submissions,
                                       const std::string& receivedAt) {
  std::vector<NewResult> rows;
  rows.reserve(submissions.size());
  for (const Submission& s : submissions) rows.push_back({&s, &receivedAt});
  if (writer_) return writer_->AddMany(rows);
  auto ids = pool_.With([&](SqlConnection& c) { return InsertAll(c, columns_, rows); }, false);
  if (!ids.empty()) Stored(*std::max_element(ids.begin(), ids.end()));
  return ids;
}

// From a replica when it has replayed the result; else from the primary,
// so the poster's own result (the 303 target) is there at once.
std::optional<StoredResult> SqlStore::Get(int64_t id, bool withFields) {
  const auto read = [&](SqlConnection& c) { return ReadResult(c, columns_, id, withFields); };
  if (!replicas_.empty()) {
    auto r = Read(read);
    if (r) return r;
  }
  return pool_.With(read);
}

std::vector<StoredResult> SqlStore::List(int64_t afterId, int limit) {
  return Read([&](SqlConnection& c) { return ListResults(c, columns_, afterId, limit); });
}

int64_t SqlStore::Count() {
  return Read([this](SqlConnection& c) { return CountResults(c, columns_); });
}

Standing SqlStore::StandingOf(int figure, Scope scope, const std::string& key, double value) {
  return Read([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return StandingIn(c, figure, scope, key, value); });
  });
}

// One read transaction for every figure in the three groups.
Standings SqlStore::StandingsOf(const Submission& s) {
  return Read(
      [&](SqlConnection& c) { return InTransaction(c, false, [&] { return StandingsIn(c, s); }); });
}

std::vector<NameCount> SqlStore::Names(NameKind kind) {
  return Read([&](SqlConnection& c) { return ReadNames(c, kind); });
}

// One query, planned before a connection is taken; a list sorted by a
// measure goes on with the results without a value of it once those with
// one run out, so that sorting a list never drops any of it.
std::vector<FoundResult> SqlStore::Find(const ResultQuery& q) {
  if (const auto alias = AliasOf(q.sort)) {
    // In its figure's order, which is its own; the cursors carry the figure's values.
    ResultQuery byFigure = q;
    byFigure.sort = alias->figure;
    return Find(byFigure);
  }
  const bool byMeasure = q.sort >= 0 && q.sort < kMeasureCount;
  const bool inMissing = byMeasure && q.after && q.after->missing;
  const auto run = [&](const FindStatement& statement, bool missing) {
    std::vector<FoundResult> rows;
    if (statement.sql.empty()) return rows;
    rows = Read([&](SqlConnection& c) { return RunFind(c, columns_, statement); });
    for (FoundResult& r : rows) r.missing = missing;
    return rows;
  };
  std::vector<FoundResult> found;
  if (q.reverse) {
    // The page before a cursor, read backwards from it, nearest first: from
    // among the results without the measure back into the end of those with
    // it, then turned round into the list's order.
    if (inMissing) found = run(MissingStatementOf(q, columns_), true);
    if (static_cast<int>(found.size()) < q.limit) {
      ResultQuery before = q;
      before.limit = q.limit - static_cast<int>(found.size());
      if (inMissing) before.after.reset();  // from the end of those with it
      for (FoundResult& r : run(FindStatementOf(before, columns_), false)) {
        found.push_back(std::move(r));
      }
    }
    std::reverse(found.begin(), found.end());
    return found;
  }
  if (!inMissing) found = run(FindStatementOf(q, columns_), false);
  if (!byMeasure || static_cast<int>(found.size()) >= q.limit) return found;
  ResultQuery rest = q;
  rest.limit = q.limit - static_cast<int>(found.size());
  for (FoundResult& r : run(MissingStatementOf(rest, columns_), true))
    found.push_back(std::move(r));
  return found;
}

Store::ListCount SqlStore::CountMatching(const ResultQuery& q, int64_t cap) {
  const CountStatement s = CountStatementOf(q, columns_, cap);
  if (s.known) return {s.known->count, false};
  if (s.sql.empty()) return {Count(), false};
  const int64_t n = Read([&](SqlConnection& c) { return AsInt(c.Query(s.sql, s.params)[0][0]); });
  return s.capped && n > cap ? ListCount{cap, true} : ListCount{n, false};
}

Trends SqlStore::TrendsOf(Scope scope, const std::string& name) {
  return Read([&](SqlConnection& c) { return TrendsIn(c, scope, name); });
}

GroupDistributions SqlStore::GroupOf(Scope scope, const std::string& key, bool medians) {
  return Read([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return DistributionsOf(c, scope, key, medians); });
  });
}

Rankings SqlStore::TopGroups(Scope scope, int limit, int minCount) {
  return Read([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return RankGroups(c, scope, limit, minCount); });
  });
}

std::string SqlStore::CheckIntegrity() {
  return pool_.With([](SqlConnection& c) { return c.CheckIntegrity(); });
}

StoreHealth SqlStore::Health() {
  StoreHealth health;
  const auto ask = [](ConnectionPool& pool, const std::string& name, bool replica) {
    DatabaseHealth d;
    d.name = name;
    try {
      d.lagSeconds = pool.With([replica](SqlConnection& c) {
        if (!replica) {
          c.Query("SELECT 1", {});
          return 0.0;
        }
        // Behind only while WAL received is not yet replayed; an idle
        // primary sends nothing, which is no lag.
        return AsOptionalDouble(
                   c.Query("SELECT CASE WHEN pg_last_wal_receive_lsn() = pg_last_wal_replay_lsn()"
                           " THEN 0 ELSE extract(epoch FROM now() - "
                           "pg_last_xact_replay_timestamp()) END",
                           {})[0][0])
            .value_or(0.0);
      });
      d.up = true;
    } catch (const StoreError&) {
      d.up = false;
    }
    const PoolStats s = pool.Stats();
    d.open = s.open;
    d.inUse = s.inUse;
    d.limit = s.limit;
    d.waits = s.waits;
    d.timeouts = s.timeouts;
    d.reconnects = s.reconnects;
    d.errors = s.errors;
    return d;
  };
  health.databases.push_back(ask(pool_, "primary", false));
  for (std::size_t i = 0; i < replicas_.size(); ++i) {
    health.databases.push_back(ask(replicas_[i]->pool, "replica " + std::to_string(i + 1), true));
  }
  if (folder_ && health.databases[0].up) {
    try {
      health.uncounted = pool_.With([](SqlConnection& c) {
        return AsInt(
            c.Query("SELECT greatest(0, (SELECT CASE WHEN is_called THEN last_value ELSE "
                    "0 END FROM results_id_seq) - " KORVANE_COUNTED_UP_TO ")",
                    {})[0][0]);
      });
    } catch (const StoreError&) {
    }
  }
  return health;
}

std::unique_ptr<Store> OpenStore(const std::string& db, const StoreOptions& options,
                                 int schemaVersion) {
  const auto open = [](const std::string& url) -> ConnectionPool::Factory {
    if (IsPostgresUrl(url)) return [url] { return OpenPostgres(url); };
    return [url] { return OpenSqlite(url); };
  };
  std::vector<ConnectionPool::Factory> replicas;
  for (const std::string& r : options.replicas) {
    if (!IsPostgresUrl(r) || !IsPostgresUrl(db)) {
      throw StoreError("a replica is a PostgreSQL hot standby of a PostgreSQL primary");
    }
    replicas.push_back(open(r));
  }
  return std::make_unique<SqlStore>(open(db), replicas, options, schemaVersion);
}

std::unique_ptr<Store> OpenStore(const std::string& db, int connections, int schemaVersion) {
  StoreOptions options;
  options.connections = connections;
  return OpenStore(db, options, schemaVersion);
}

}  // namespace korvane_server
