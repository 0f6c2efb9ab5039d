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

// One query, planned before a connection is taken.
std::vector<FoundResult> SqlStore::Find(const ResultQuery& q) {
  const FindStatement statement = FindStatementOf(q, columns_);
  if (statement.sql.empty()) return {};
  return pool_.With([&](SqlConnection& c) { return RunFind(c, columns_, statement); });
}

GroupDistributions SqlStore::GroupOf(Scope scope, const std::string& key, bool medians) {
  return pool_.With([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return DistributionsOf(c, scope, key, medians); });
  });
}

Rankings SqlStore::TopGroups(Scope scope, int limit) {
  return pool_.With([&](SqlConnection& c) {
    return InTransaction(c, false, [&] { return RankGroups(c, scope, limit); });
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
