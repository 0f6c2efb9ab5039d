// Where submissions are kept: one small interface over SQLite and PostgreSQL,
// the same schema and queries for both.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "score.h"
#include "submission.h"

namespace korvane_server {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StoredResult {
  int64_t id = 0;
  std::string receivedAt;  // UTC, "YYYY-MM-DDTHH:MM:SSZ"
  Submission submission;   // fields only when asked for
};

// Whom a result is compared with.
enum class Scope { kAll = 0, kSameCpu = 1, kSameVideo = 2 };

// One headline figure among a group of stored results.
struct Standing {
  int64_t count = 0;      // results in the group that measured the figure
  double median = 0;      // of the group's values
  double percentile = 0;  // 0 .. 100: share below the value, half of those equal to it
  std::vector<std::pair<int, int64_t>> bins;  // (bin, count), ascending; see FigureBin
};

// For each measure (headline figure or score), its standing among all
// results, the same CPU and the same video board (count 0 where the result
// has no value of it).
using Standings = std::array<std::array<Standing, 3>, kMeasureCount>;

// A group's distribution of each measure: count, median and bins.
using GroupDistributions = std::array<Standing, kMeasureCount>;

// The texts results are found by; each distinct one is kept with its count.
enum class NameKind { kCpu = 0, kVideo = 1, kOs = 2 };
struct NameCount {
  std::string name;
  int64_t count = 0;
};

// What a list of results holds. Name filters are exact sets (an empty set
// matches nothing); `matched` is how many results they hold together, so
// the store reads through the most selective filter's index.
struct NameFilter {
  std::vector<std::string> names;
  int64_t matched = 0;
};
struct ResultQuery {
  std::optional<NameFilter> cpu, video, os;
  int64_t total = 0;     // results stored, as the names count them
  std::string from, to;  // time of receipt, "YYYY-MM-DDTHH:MM:SSZ": from <= t < to; empty: open
  int sort = -1;         // a measure, or -1: newest first
  bool ascending = false;
  // Keyset paging: the results after this one in the list's order.
  struct Cursor {
    int64_t id = 0;
    double value = 0;  // its value of the sorted measure
  };
  std::optional<Cursor> after;
  int limit = 50;
};
struct FoundResult {
  StoredResult result;   // no fields
  double sortValue = 0;  // the sorted measure's value as stored (0 when newest first)
};

// One group ranked by its median of a measure.
struct GroupMedian {
  std::string key;
  int64_t count = 0;
  double median = 0;
};
using Rankings = std::array<std::vector<GroupMedian>, kMeasureCount>;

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
  // For each measure, at most `limit` CPU names or video boards (kSameCpu,
  // kSameVideo) by median, highest first.
  virtual Rankings TopGroups(Scope scope, int limit) = 0;
  // Empty when the database checks out; else what is wrong.
  virtual std::string CheckIntegrity() = 0;
};

// The schema version this server writes.
constexpr int kSchemaVersion = 10;

// "postgresql://..." (or "postgres://...") opens PostgreSQL; anything else is
// the path of a SQLite file. Creates or migrates the schema up to
// `schemaVersion` (tests make older databases with it); a database of a newer
// version than the server's is refused. `connections` is the most
// connections held open at once.
std::unique_ptr<Store> OpenStore(const std::string& db, int connections,
                                 int schemaVersion = kSchemaVersion);

// The histogram bin of a positive value: steps of 1 % on a logarithmic scale,
// so bins stay few and small whatever the number of results.
int FigureBin(double value);
double FigureBinLow(int bin);

}  // namespace korvane_server
