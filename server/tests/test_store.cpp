// Test databases.
#include "test_store.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "store/sql_connection.h"

namespace korvane_server {

TestDatabase::TestDatabase() {
  const char* url = std::getenv("KORVANE_TEST_DB");
  if (url != nullptr && *url != '\0') {
    // folder_ stays empty on this path, and that is what later tells PostgreSQL from SQLite in
    // IsSqlite, Raw and the destructor.
    db_ = url;
    auto c = OpenPostgres(db_);
    // IF EXISTS lets this pass on a database that has none of the tables yet.
    c->Query(
        "DROP TABLE IF EXISTS store_state, names, figure_bins, figures, result_fields, results, "
        "schema_version",
        {});
    return;
  }
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/korvane-store-XXXXXX";
  folder_ = mkdtemp(pattern);
  db_ = folder_ + "/results.db";
}

std::unique_ptr<SqlConnection> TestDatabase::Raw() const {
  return folder_.empty() ? OpenPostgres(db_) : OpenSqlite(db_);
}

TestDatabase::~TestDatabase() {
  // PostgreSQL tables are left in place; the next TestDatabase drops them.
  if (!folder_.empty()) std::filesystem::remove_all(folder_);
}

Submission SampleSubmission(const std::string& cpu, const std::string& video, double dhrys) {
  Submission s;
  s.fields = {{"Action", "Analyze"},
              {"IDCPU", cpu},
              {"VideoBoard", video},
              {"dhrys", std::to_string(dhrys)},
              {"checksum", "0"}};
  s.figures[0] = dhrys;
  s.facts.cpuName = cpu;
  s.facts.videoBoard = video;
  s.facts.clockMhz = 500;
  s.checksum = "0";
  return s;
}

}  // namespace korvane_server
