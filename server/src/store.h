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

// For each headline figure, its standing among all results, the same CPU
// and the same video board (count 0 where the figure was not measured).
using Standings = std::array<std::array<Standing, 3>, kFigureCount>;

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
  // Empty when the database checks out; else what is wrong.
  virtual std::string CheckIntegrity() = 0;
};

// The schema version this server writes.
constexpr int kSchemaVersion = 8;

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
