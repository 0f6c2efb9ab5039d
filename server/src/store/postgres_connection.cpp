// PostgreSQL through libpqxx. Every parameter travels as text (a blob as
// bytea's "\x" hex form), so one parameter list type serves every query;
// results come back as text and the cell readers convert them.
#include <pqxx/pqxx>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "store/sql_connection.h"

namespace korvane_server {
namespace {

// An UPDATE leaves the old row versions in the table's files until they are
// rewritten: after a migration rewrote fields, the table is, whole. A
// write transaction takes its transaction id before it takes a result id,
// so the watermark can tell when every id handed out so far is committed.
const SqlDialect kPostgres = {"BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
                              "BYTEA",
                              "DOUBLE PRECISION",
                              false,
                              false,
                              "VACUUM FULL result_fields",
                              "SELECT pg_current_xact_id()",
                              64,

                              "SELECT pg_advisory_xact_lock(hashtextextended($1, 4911009502))"};

// A read sees one snapshot from its first statement to its end, so the
// watermark it reads and the bins and figures it reads after agree.
using ReadTransaction =
    pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::readwrite_policy::read_only>;

std::string HexOf(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\\x";
  out.reserve(2 + bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& url) try : connection_(url) {
  } catch (const std::exception& e) {
    throw StoreError(std::string("cannot connect to PostgreSQL: ") + e.what());
  }

  const SqlDialect& Dialect() const override { return kPostgres; }

  void Begin(bool write) override {
    Guard([&] {
      if (write) {
        work_ = std::make_unique<pqxx::work>(connection_);
      } else {
        work_ = std::make_unique<ReadTransaction>(connection_);
      }
    });
  }

  void Commit() override {
    committing_ = true;
    struct Done {
      bool* flag;
      ~Done() { *flag = false; }
      Done(const Done&) = delete;
      Done& operator=(const Done&) = delete;
    } done{&committing_};
    Guard([&] {
      auto work = std::move(work_);
      work->commit();
    });
  }

  void Rollback() override {
    try {
      if (work_) work_->abort();
    } catch (const std::exception&) {
    }
    work_.reset();
  }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const SqlValue& p = params[i];
      if (const auto* n = std::get_if<int64_t>(&p)) {
        texts[i] = std::to_string(*n);
      } else if (const auto* d = std::get_if<double>(&p)) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", *d);
        texts[i] = buffer;
      } else if (const auto* s = std::get_if<std::string>(&p)) {
        texts[i] = *s;
      } else if (const auto* b = std::get_if<Blob>(&p)) {
        texts[i] = HexOf(b->bytes);
      } else {
        continue;  // stays a null pointer: SQL NULL
      }
      values[i] = texts[i].c_str();
    }
    std::vector<SqlRow> rows;
    Guard([&] {
      std::unique_ptr<pqxx::nontransaction> single;
      pqxx::transaction_base* t = work_.get();
      if (t == nullptr) {
        single = std::make_unique<pqxx::nontransaction>(connection_);
        t = single.get();
      }
      const std::string* name = PreparedName(sql);
      const pqxx::result result =
          name != nullptr ? t->exec_prepared(*name, pqxx::prepare::make_dynamic_params(values))
                          : t->exec_params(sql, pqxx::prepare::make_dynamic_params(values));
      for (const auto& r : result) {
        SqlRow row;
        for (const auto& f : r) {
          if (f.is_null()) {
            row.emplace_back(std::monostate{});
          } else {
            row.emplace_back(std::string(f.c_str(), f.size()));
          }
        }
        rows.push_back(std::move(row));
      }
    });
    return rows;
  }

  // PostgreSQL keeps no whole-database check like SQLite's; what can be
  // checked is that every table reads back from start to end.
  std::string CheckIntegrity() override {
    try {
      for (const char* table : {"results", "result_fields", "figures", "figure_bins", "names"}) {
        Query(std::string("SELECT count(*) FROM ") + table, {});
      }
      return std::string();
    } catch (const StoreError& e) {
      return e.what();
    }
  }

  bool Healthy() const override { return connection_.is_open() && !broken_; }

 private:
  // The name `sql` is prepared under on this connection, declared at its
  // first use, so the server parses and plans it once, not at each run (as
  // SQLite's statements are kept); none for a statement of the schema, and
  // past a bound, for the texts that vary (a list of names of any length).
  const std::string* PreparedName(const std::string& sql) {
    constexpr std::size_t kMostPrepared = 256;
    const auto at = prepared_.find(sql);
    if (at != prepared_.end()) return &at->second;
    const bool data = sql.rfind("SELECT", 0) == 0 || sql.rfind("INSERT", 0) == 0 ||
                      sql.rfind("UPDATE", 0) == 0 || sql.rfind("DELETE", 0) == 0;
    if (!data || prepared_.size() >= kMostPrepared) return nullptr;
    std::string name = "k" + std::to_string(prepared_.size());
    connection_.prepare(name, sql);
    return &prepared_.emplace(sql, std::move(name)).first->second;
  }

  template <class F>
  void Guard(F f) {
    try {
      f();
    } catch (const pqxx::in_doubt_error& e) {
      broken_ = true;
      work_.reset();
      throw ConnectionLost(std::string("PostgreSQL connection lost in a commit: ") + e.what(),
                           true);
    } catch (const pqxx::broken_connection& e) {
      broken_ = true;
      work_.reset();
      throw ConnectionLost(std::string("PostgreSQL connection lost: ") + e.what(), committing_);
    } catch (const std::exception& e) {
      throw StoreError(std::string("PostgreSQL: ") + e.what());
    }
  }

  pqxx::connection connection_;
  std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
  std::unique_ptr<pqxx::transaction_base> work_;
  bool broken_ = false;
  bool committing_ = false;
};

}  // namespace

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) {
  return std::make_unique<PostgresConnection>(url);
}

}  // namespace korvane_server
