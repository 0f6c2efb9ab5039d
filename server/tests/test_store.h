// The store under test: a fresh SQLite file, or, when KORVANE_TEST_DB holds a
// PostgreSQL connection string, that database emptied first.
#pragma once

#include <memory>
#include <string>

#include "store/sql_connection.h"
#include "store/store.h"

namespace korvane_server {

class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  const std::string& Name() const { return db_; }
  // A SQLite file (Name() is its path) rather than PostgreSQL.
  bool IsSqlite() const { return !folder_.empty(); }
  // A plain connection to the database, for what the store interface does not do.
  std::unique_ptr<SqlConnection> Raw() const;
  // Each post answered once it is in the counts, so a test reads it at once.
  std::unique_ptr<Store> Open(int connections = 4, int schemaVersion = kSchemaVersion) const {
    StoreOptions options;
    options.connections = connections;
    options.countBeforeAnswer = true;
    return OpenStore(db_, options, schemaVersion);
  }

 private:
  std::string db_;
  std::string folder_;
};

// A submission with the given CPU and video board and dhrys value; its
// fields are a few raw ones, enough to compare what comes back.
Submission SampleSubmission(const std::string& cpu, const std::string& video, double dhrys);

}  // namespace korvane_server
