// The store's requests, each on a connection of the pool.
#include "store/sql_store.h"

#include <algorithm>

#include "store/bin_reads.h"
#include "store/find.h"
#include "store/result_reads.h"
#include "store/schema.h"
#include "store/transaction.h"

namespace korvane_server {
namespace {

bool IsPostgresUrl(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

}  // namespace

SqlStore::SqlStore(const ConnectionPool::Factory& factory, int connections, int schemaVersion)
    : pool_(factory, connections) {
  const bool singleWriter = pool_.With([this, schemaVersion](SqlConnection& c) {
    columns_ = Migrate(c, schemaVersion);
    return c.Dialect().singleWriter;
  });
  if (singleWriter) writer_ = std::make_unique<GroupWriter>(factory, columns_);
}

int64_t SqlStore::Add(const Submission& s, const std::string& receivedAt) {
  if (writer_) return writer_->Add(s, receivedAt);
  return pool_.With([&](SqlConnection& c) {
    return InsertAll(c, columns_, {{&s, &receivedAt}})[0];
  });
}

std::vector<int64_t> SqlStore::AddMany(const std::vector<Submission>& submissions,
                                       const std::string& receivedAt) {
  std::vector<NewResult> rows;
  for (const Submission& s : submissions) rows.push_back({&s, &receivedAt});
  if (writer_) return writer_->AddMany(rows);
  return pool_.With([&](SqlConnection& c) { return InsertAll(c, columns_, rows); });
}

std::optional<StoredResult> SqlStore::Get(int64_t id, bool withFields) {
  return pool_.With([&](SqlConnection& c) { return ReadResult(c, columns_, id, withFields); });
}

std::vector<StoredResult> SqlStore::List(int64_t afterId, int limit) {
  return pool_.With([&](SqlConnection& c) { return ListResults(c, columns_, afterId, limit); });
}

int64_t SqlStore::Count() {
  return pool_.With([this](SqlConnection& c) { return CountResults(c, columns_); });
}

Standing SqlStore::StandingOf(int figure, Scope scope, const std::string& key, double value) {
  return pool_.With([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return StandingIn(c, figure, scope, key, value); });
  });
}

// One read transaction for every figure in the three groups.
Standings SqlStore::StandingsOf(const Submission& s) {
  return pool_.With(
      [&](SqlConnection& c) { return InTransaction(c, false, [&] { return StandingsIn(c, s); }); });
}

std::vector<NameCount> SqlStore::Names(NameKind kind) {
  return pool_.With([&](SqlConnection& c) { return ReadNames(c, kind); });
}

// One query, planned before a connection is taken; a list sorted by a
// measure goes on with the results without a value of it once those with
// one run out, so that sorting a list never drops any of it.
std::vector<FoundResult> SqlStore::Find(const ResultQuery& q) {
  const bool byMeasure = q.sort >= 0 && q.sort < kMeasureCount;
  const bool inMissing = byMeasure && q.after && q.after->missing;
  const auto run = [&](const FindStatement& statement, bool missing) {
    std::vector<FoundResult> rows;
    if (statement.sql.empty()) return rows;
    rows = pool_.With([&](SqlConnection& c) { return RunFind(c, columns_, statement); });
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
  const int64_t n =
      pool_.With([&](SqlConnection& c) { return AsInt(c.Query(s.sql, s.params)[0][0]); });
  return n > cap ? ListCount{cap, true} : ListCount{n, false};
}

Trends SqlStore::TrendsOf(Scope scope, const std::string& name) {
  return pool_.With([&](SqlConnection& c) { return TrendsIn(c, scope, name); });
}

GroupDistributions SqlStore::GroupOf(Scope scope, const std::string& key, bool medians) {
  return pool_.With([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return DistributionsOf(c, scope, key, medians); });
  });
}

Rankings SqlStore::TopGroups(Scope scope, int limit, int minCount) {
  return pool_.With([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return RankGroups(c, scope, limit, minCount); });
  });
}

std::string SqlStore::CheckIntegrity() {
  return pool_.With([](SqlConnection& c) { return c.CheckIntegrity(); });
}

std::unique_ptr<Store> OpenStore(const std::string& db, int connections, int schemaVersion) {
  ConnectionPool::Factory factory;
  if (IsPostgresUrl(db)) {
    factory = [db] { return OpenPostgres(db); };
  } else {
    factory = [db] { return OpenSqlite(db); };
  }
  return std::make_unique<SqlStore>(factory, std::max(1, connections), schemaVersion);
}

}  // namespace korvane_server
