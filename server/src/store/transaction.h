// A unit of work on one connection: committed when it returns, rolled back
// when it throws.
#pragma once

#include "store/sql_connection.h"

namespace korvane_server {

// Runs f inside a transaction, rolled back when f throws.
template <class F>
auto InTransaction(SqlConnection& c, bool write, F f) {
  c.Begin(write);
  try {
    auto result = f();
    c.Commit();
    return result;
  } catch (...) {
    c.Rollback();
    throw;
  }
}

// In a write transaction, before the first insert (see SqlDialect::writeGate).
inline void PassWriteGate(SqlConnection& c) {
  if (c.Dialect().writeGate != nullptr) c.Query(c.Dialect().writeGate, {});
}

}  // namespace korvane_server
