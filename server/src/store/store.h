// Where submissions are kept: one small interface over SQLite and PostgreSQL,
// the same schema and queries for both.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "intake/submission_types.h"
#include "store/types.h"

namespace korvane_server {

// How the store's databases stand, for /healthz and /metrics.
struct DatabaseHealth {
  std::string name;                    // "primary", "replica 1", ...
  bool up = false;                     // answered just now
  double lagSeconds = 0;               // a replica's replay behind its primary (0: caught up)
  int open = 0, inUse = 0, limit = 0;  // its connections
  int64_t waits = 0, timeouts = 0, reconnects = 0, errors = 0;
};
struct StoreHealth {
  std::vector<DatabaseHealth> databases;  // the primary first
  int64_t uncounted = 0;  // results stored but not yet in the counts (by this instance's view)
};

class Store {
 public:
  virtual ~Store() = default;
  // Stores the submission whole in one transaction; answers its id once the
  // transaction is durable. A submission with the digest of one stored
  // already stores nothing and answers that one's id.
  virtual int64_t Add(const Submission& submission, const std::string& receivedAt) = 0;
  // Stores many submissions in one transaction (imports, benchmarks); their ids in order.
  virtual std::vector<int64_t> AddMany(const std::vector<Submission>& submissions,
                                       const std::string& receivedAt) = 0;
  virtual std::optional<StoredResult> Get(int64_t id, bool withFields) = 0;
  // Results with an id above `afterId`, ascending, at most `limit`; no fields.
  virtual std::vector<StoredResult> List(int64_t afterId, int limit) = 0;
  virtual int64_t Count() = 0;
  // Where `value` of figure `figure` stands in the group; count 0 when the
  // group holds no value of that figure.
  virtual Standing StandingOf(int figure, Scope scope, const std::string& key, double value) = 0;
  // Every figure of the submission in all three groups, read at one moment.
  virtual Standings StandingsOf(const Submission& submission) = 0;
  // Every distinct name of a kind with its number of results, by name.
  virtual std::vector<NameCount> Names(NameKind kind) = 0;
  // A page of the results matching `query`, in its order.
  virtual std::vector<FoundResult> Find(const ResultQuery& query) = 0;
  // The distributions of one group (kAll with an empty key: every result);
  // without `medians` only counts and bins (a median reads inside a bin).
  virtual GroupDistributions GroupOf(Scope scope, const std::string& key, bool medians = true) = 0;
  // How many results the list of `query` holds (its sort and page aside):
  // exact where the names' counts tell it, else counted up to `cap`, past
  // which it is "more than cap".
  struct ListCount {
    int64_t count = 0;
    bool moreThan = false;  // the list holds more than `count`
  };
  virtual ListCount CountMatching(const ResultQuery& query, int64_t cap) = 0;
  // A CPU's (kSameCpu) or a video board's (kSameVideo) median of each
  // measure by month, oldest first.
  virtual Trends TrendsOf(Scope scope, const std::string& name) = 0;
  // For each measure, at most `limit` CPU names or video boards (kSameCpu,
  // kSameVideo) by median, highest first: those with a name and at least
  // `minCount` results of the measure.
  virtual Rankings TopGroups(Scope scope, int limit, int minCount = 1) = 0;
  // Empty when the database checks out; else what is wrong.
  virtual std::string CheckIntegrity() = 0;
  // Each database asked whether it answers, with its connections' figures.
  virtual StoreHealth Health() = 0;
};

struct StoreOptions {
  // The most connections held open to each database at once, and how long a
  // request waits for one when they are all taken (then StoreError).
  int connections = 16;
  std::chrono::milliseconds connectionWait{5000};
  // Hot standbys of a PostgreSQL primary that lists, searches, pages and
  // standings are read from, in turn; one that fails is left for a while
  // and its reads go to another or to the primary.
  std::vector<std::string> replicas;
  // Add answers only once its result is in the counts (and so in lists and
  // standings), for tests that read right after a post; otherwise the
  // counts follow within a fold (see CountFolder).
  bool countBeforeAnswer = false;
};

// The schema version this server writes.
constexpr int kSchemaVersion = 16;

// "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is
// the path of a SQLite file. Creates or migrates the schema up to
// `schemaVersion` (tests make older databases with it); a database of a newer
// version than the server's is refused. `connections` is the most
// connections held open at once.
std::unique_ptr<Store> OpenStore(const std::string& db, int connections,
                                 int schemaVersion = kSchemaVersion);
std::unique_ptr<Store> OpenStore(const std::string& db, const StoreOptions& options,
                                 int schemaVersion = kSchemaVersion);

}  // namespace korvane_server
