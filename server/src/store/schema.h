// The tables and indexes a store keeps, created and migrated in steps.
#pragma once

#include "store/result_rows.h"
#include "store/sql_connection.h"

namespace korvane_server {

// Creates or migrates the schema up to `schemaVersion` (tests make older
// databases with it); a database of a newer version than the server's is
// refused. Answers the columns results have at the version reached.
Columns Migrate(SqlConnection& c, int schemaVersion);

}  // namespace korvane_server
