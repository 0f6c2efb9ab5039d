// The little a store needs from a database connection, so the schema and the
// queries are written once for SQLite and PostgreSQL. Queries are written
// with $1, $2 ... placeholders; every value travels as a parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "store/types.h"

namespace korvane_server {

struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::monostate, int64_t, double, std::string, Blob>;
using SqlRow = std::vector<SqlValue>;

// Column types that differ between the two databases.
struct SqlDialect {
  const char* idColumn;  // an auto-numbered 64-bit primary key
  const char* blob;
  const char* real;
  // One writer at a time, in the server itself: SQLite has one write lock,
  // and a writer that finds it taken sleeps in steps of up to 100 ms.
  bool singleWriter;
  // Tables can be stored in their primary key's order (SQLite's WITHOUT
  // ROWID), so a range of keys reads its other columns without a lookup.
  bool clusteredTables;
  // Run (outside a transaction) once a migration rewrote stored rows, so that
  // no copy of the old rows stays behind in a log beside the database; or null.
  const char* afterRewrite;
  // Where writers take ids in one order and commit in another (PostgreSQL's
  // sequences), a reader paging by id would skip an id committed after it
  // read past it. Readers there read only up to a published watermark (see
  // CountFolder), and each write transaction first runs `writeGate`, which
  // gives it its transaction id before it takes a result id. Null where ids
  // commit in order (one writer) and the writer publishes its own.
  const char* writeGate;
  // Rows of a figure, a bin or a name one INSERT carries: on PostgreSQL each
  // statement is a round trip, while SQLite runs a short prepared statement
  // many times faster than it runs one long one (measured).
  int rowsPerInsert;
  // Taken, with a submission's repeat key as $1, before a write transaction
  // looks for a stored repeat of it, where transactions run side by side:
  // of two repeats posted at once the second then waits for the first and
  // finds it. Null where one writer runs at a time.
  const char* repeatLock;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  virtual const SqlDialect& Dialect() const = 0;
  virtual void Begin(bool write) = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;  // never throws
  // Runs one statement; throws StoreError.
  virtual std::vector<SqlRow> Query(const std::string& sql,
                                    const std::vector<SqlValue>& params) = 0;
  // Empty when the database passes its own check.
  virtual std::string CheckIntegrity() = 0;
  // False once the connection is broken and must be replaced.
  virtual bool Healthy() const = 0;

  // Where a commit goes to a log beside the database file (SQLite's
  // write-ahead log) and the log is copied into the file later, the writer
  // of a single-writer database keeps that copy off its commits: after
  // KeepLogForCheckpoints its commits leave the log to grow, LogPages
  // answers the pages it holds after the last commit, and Checkpoint (on
  // any connection) copies it into the file as far as readers allow,
  // without waiting for them or for writers. The writer's next transaction
  // begins the log anew once all of it is copied. Nothing to do elsewhere.
  virtual void KeepLogForCheckpoints() {}
  virtual int64_t LogPages() const { return 0; }
  virtual void Checkpoint() {}
};

// Cell readers; a PostgreSQL cell arrives as text and is converted here.
int64_t AsInt(const SqlValue& cell);
std::optional<int64_t> AsOptionalInt(const SqlValue& cell);
double AsDouble(const SqlValue& cell);
std::optional<double> AsOptionalDouble(const SqlValue& cell);
std::string AsText(const SqlValue& cell);
std::string AsBytes(const SqlValue& cell);  // a blob; PostgreSQL's "\x..." text decoded

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path);
std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url);

}  // namespace korvane_server
