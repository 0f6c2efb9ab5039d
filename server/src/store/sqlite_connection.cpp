// SQLite: WAL with synchronous FULL, so a commit that returned survives a
// crash of the process or the machine; statements prepared once per
// connection; a writer waits for the lock instead of failing.
#include <sqlite3.h>

#include <map>
#include <memory>

#include "store/sql_connection.h"

namespace korvane_server {
namespace {

// One writer at a time: ids commit in the order they are taken. After a
// rewrite the write-ahead log is folded into the file and emptied.
const SqlDialect kSqlite = {"INTEGER PRIMARY KEY",
                            "BLOB",
                            "REAL",
                            true,
                            true,
                            "PRAGMA wal_checkpoint(TRUNCATE)",
                            nullptr,
                            1,
                            nullptr};

class SqliteConnection final : public SqlConnection {
 public:
  explicit SqliteConnection(const std::string& path) {
    const int rc =
        sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(db_, 30000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=FULL");
    Exec("PRAGMA foreign_keys=ON");
    // Space a row gave up is overwritten with zeros, so a value the store
    // replaced (a migration dropping personal data) is gone from the file,
    // not left in a page's free space. The store deletes nothing in service.
    Exec("PRAGMA secure_delete=ON");
    // Reads through a shared memory map of the file rather than each
    // connection's own small page cache, so a large store is read from the
    // system's cache once for every connection.
    Exec("PRAGMA mmap_size=4294967296");
  }

  ~SqliteConnection() override {
    for (auto& entry : statements_) sqlite3_finalize(entry.second);
    sqlite3_close(db_);
  }
  // The handle and its statements have one owner: a copy would close them twice.
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  const SqlDialect& Dialect() const override { return kSqlite; }

  // IMMEDIATE takes the write lock at once, so two writers never both hold
  // a read snapshot that one of them must then give up.
  void Begin(bool write) override { Exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    sqlite3_stmt* stmt = Prepare(sql);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    for (std::size_t i = 0; i < params.size(); ++i) Bind(stmt, static_cast<int>(i + 1), params[i]);
    std::vector<SqlRow> rows;
    for (;;) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        const std::string message = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        throw StoreError("SQLite: " + message);
      }
      SqlRow row;
      const int columns = sqlite3_column_count(stmt);
      for (int c = 0; c < columns; ++c) row.push_back(Column(stmt, c));
      rows.push_back(std::move(row));
    }
    sqlite3_reset(stmt);
    return rows;
  }

  std::string CheckIntegrity() override {
    const auto rows = Query("PRAGMA integrity_check", {});
    if (rows.size() == 1 && AsText(rows[0][0]) == "ok") return std::string();
    std::string problems;
    for (const auto& row : rows) problems += AsText(row[0]) + "\n";
    return problems;
  }

  bool Healthy() const override { return true; }

  // A commit's own hook replaces the checkpoint SQLite runs after a commit
  // that leaves the log over 1,000 pages, so the commit, and with it the
  // answers of every submission in it, no longer waits for the copy. The
  // cache holds a group's pages: a group touches index pages all over the
  // file, and a smaller cache writes them to the log before the commit.
  void KeepLogForCheckpoints() override {
    Exec("PRAGMA cache_size=-65536");
    Exec("PRAGMA journal_size_limit=67108864");
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3*, const char*, int pages) {
          static_cast<SqliteConnection*>(self)->logPages_ = pages;
          return SQLITE_OK;
        },
        this);
  }

  int64_t LogPages() const override { return logPages_; }

  void Checkpoint() override {
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Busy: another connection is copying the log just now.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
      throw StoreError(std::string("SQLite: checkpoint: ") + sqlite3_errmsg(db_));
    }
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error ? error : "unknown error";
      sqlite3_free(error);
      throw StoreError(std::string("SQLite: ") + sql + ": " + message);
    }
  }

  // "$n" placeholders become SQLite's "?n".
  sqlite3_stmt* Prepare(const std::string& sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    std::string text = sql;
    for (char& c : text) {
      if (c == '$') c = '?';
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw StoreError("SQLite: " + std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    statements_.emplace(sql, stmt);
    return stmt;
  }

  static void Bind(sqlite3_stmt* stmt, int index, const SqlValue& value) {
    if (const auto* n = std::get_if<int64_t>(&value)) {
      sqlite3_bind_int64(stmt, index, *n);
    } else if (const auto* d = std::get_if<double>(&value)) {
      sqlite3_bind_double(stmt, index, *d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
      sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else if (const auto* b = std::get_if<Blob>(&value)) {
      sqlite3_bind_blob(stmt, index, b->bytes.data(), static_cast<int>(b->bytes.size()),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }

  static SqlValue Column(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
      case SQLITE_INTEGER:
        return static_cast<int64_t>(sqlite3_column_int64(stmt, c));
      case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, c);
      case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)));
      }
      case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        return Blob{data ? std::string(data, size) : std::string()};
      }
      default:
        return std::monostate{};
    }
  }

  sqlite3* db_ = nullptr;
  int64_t logPages_ = 0;
  std::map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenSqlite(const std::string& path) {
  // SQLite counts every allocation in process-wide statistics under one
  // mutex, which every allocation of every connection then takes: 64
  // searches at once spent most of their time waiting on it (13 ms of CPU a
  // search, against 1.1 ms alone). Nothing reads the statistics, so they are
  // off. This must come before SQLite initialises; after, it is refused and
  // changes nothing.
  static const int memoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  (void)memoryStatistics;
  return std::make_unique<SqliteConnection>(path);
}

}  // namespace korvane_server
