// Reads of the figure bins and of the few values the standings need.
//
// Standing without scanning the results: figure_bins keeps, per group and
// figure, the number of values in each 1 % bin, updated in the insert's
// transaction. Counting below a value reads those bins plus the values of
// the one bin holding it; the median reads the bins and one offset within
// a bin. The indexes on figures lead with (figure, [group,] bin), so each
// query touches one small range whatever the number of stored results.
#pragma once

#include <string>

#include "store/sql_connection.h"
#include "store/types.h"

namespace korvane_server {

// Each runs in the caller's (read) transaction.
Standing StandingIn(SqlConnection& c, int figure, Scope scope, const std::string& key,
                    double value);
Standings StandingsIn(SqlConnection& c, const Submission& s);
GroupDistributions DistributionsOf(SqlConnection& c, Scope scope, const std::string& key,
                                   bool medians);
Rankings RankGroups(SqlConnection& c, Scope scope, int limit, int minCount);
// A CPU's or board's months in one read of their bins.
Trends TrendsIn(SqlConnection& c, Scope scope, const std::string& name);

}  // namespace korvane_server
