// The store, written once over SqlConnection: each request takes a
// connection from a pool, reads from a replica's pool when there are
// replicas, and a single-writer database's writes go through a GroupWriter.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/connection_pool.h"
#include "store/count_folder.h"
#include "store/group_writer.h"
#include "store/result_rows.h"
#include "store/store.h"

namespace korvane_server {

class SqlStore final : public Store {
 public:
  SqlStore(const ConnectionPool::Factory& factory,
           const std::vector<ConnectionPool::Factory>& replicas, const StoreOptions& options,
           int schemaVersion);
  ~SqlStore() override;
  // The pool's connections and the writer's have one owner each.
  SqlStore(const SqlStore&) = delete;
  SqlStore& operator=(const SqlStore&) = delete;

  int64_t Add(const Submission& s, const std::string& receivedAt) override;
  std::vector<int64_t> AddMany(const std::vector<Submission>& submissions,
                               const std::string& receivedAt) override;
  std::optional<StoredResult> Get(int64_t id, bool withFields) override;
  std::vector<StoredResult> List(int64_t afterId, int limit) override;
  int64_t Count() override;
  Standing StandingOf(int figure, Scope scope, const std::string& key, double value) override;
  Standings StandingsOf(const Submission& s) override;
  std::vector<NameCount> Names(NameKind kind) override;
  std::vector<FoundResult> Find(const ResultQuery& q) override;
  GroupDistributions GroupOf(Scope scope, const std::string& key, bool medians) override;
  Rankings TopGroups(Scope scope, int limit, int minCount) override;
  ListCount CountMatching(const ResultQuery& q, int64_t cap) override;
  Trends TrendsOf(Scope scope, const std::string& name) override;
  std::string CheckIntegrity() override;
  StoreHealth Health() override;

 private:
  // A hot standby, left alone for a while after it failed.
  struct Replica {
    explicit Replica(ConnectionPool::Factory factory, int limit, std::chrono::milliseconds wait)
        : pool(std::move(factory), limit, wait) {}
    ConnectionPool pool;
    std::atomic<int64_t> downUntil{0};  // steady clock, ms
  };

  // f on a replica that is up, in turn, else on the primary.
  template <class F>
  auto Read(F f);
  void Stored(int64_t id);

  StoreOptions options_;
  ConnectionPool pool_;
  std::vector<std::unique_ptr<Replica>> replicas_;
  std::atomic<unsigned> nextReplica_{0};
  Columns columns_;                      // what results hold at this schema version
  std::unique_ptr<GroupWriter> writer_;  // a single-writer database's
  std::unique_ptr<CountFolder> folder_;  // where counts are folded after the commit
};

}  // namespace korvane_server
