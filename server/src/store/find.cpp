// The query planner of lists: which index drives, the keyset condition, the
// filters, and the name-by-name merge.
#include "store/find.h"

#include <algorithm>
#include <array>

#include "store/statements.h"

namespace korvane_server {
namespace {

// A CPU or board filter of at most this many names is read name by name
// under a sort by a measure (see MergedStatement).
constexpr std::size_t kMergedNames = 64;

struct Filter {
  const std::optional<NameFilter>* filter;
  const char* column;
  bool inFigures;  // the figures table carries the column too
};

struct Plan {
  std::array<Filter, 3> filters;
  bool byMeasure = false;
  int driving = -1;     // the filter read through its own index
  bool merged = false;  // name by name
  const Filter* Driving() const {
    return driving < 0 ? nullptr : &filters[static_cast<std::size_t>(driving)];
  }
};

// The plan; none when a filter holds no names (nothing matches).
std::optional<Plan> PlanOf(const ResultQuery& q) {
  Plan plan{{Filter{&q.cpu, "cpu_name", true}, Filter{&q.video, "video_board", true},
             Filter{&q.os, "os", false}}};
  plan.byMeasure = q.sort >= 0 && q.sort < kMeasureCount;
  for (int i = 0; i < static_cast<int>(plan.filters.size()); ++i) {
    const Filter& f = plan.filters[static_cast<std::size_t>(i)];
    if (!*f.filter) continue;
    const NameFilter& n = **f.filter;
    if (n.names.empty()) return std::nullopt;
    if (plan.byMeasure && !f.inFigures) continue;
    const bool selective = n.names.size() == 1 || n.matched * 20 <= q.total;
    const bool mergeable = plan.byMeasure && n.names.size() <= kMergedNames;
    if ((selective || mergeable) &&
        (plan.driving < 0 || n.matched < (**plan.Driving()->filter).matched)) {
      plan.driving = i;
      plan.merged = mergeable;
    }
  }
  return plan;
}

// The page before a cursor is read backwards from it (and turned round by
// RunFind's caller).
bool ReadsAscending(const ResultQuery& q) { return q.ascending != q.reverse; }

// The measure sorted by and where the page begins: after the cursor's
// (bin, value, id) in the order, or its id newest first.
std::string KeysetCondition(const ResultQuery& q, bool byMeasure, std::vector<SqlValue>& p) {
  const char* beyond = ReadsAscending(q) ? " > " : " < ";
  if (byMeasure) {
    p.push_back(int64_t{q.sort});
    if (!q.after) return std::string();
    p.push_back(int64_t{FigureBin(q.after->value)});
    p.push_back(q.after->value);
    p.push_back(q.after->id);
    return std::string(" AND (f.bin, f.value, f.result_id)") + beyond + "($2, $3, $4)";
  }
  if (!q.after) return std::string();
  p.push_back(q.after->id);
  return std::string(" AND r.id") + beyond + "$1";
}

// The name filters but a merged one, the time of receipt, and busy machines
// left out unless asked for (a list by a measure reads figures, which hold
// none of theirs).
std::string FilterConditions(const ResultQuery& q, const Plan& plan, const Columns& columns,
                             std::vector<SqlValue>& p) {
  std::string where;
  if (!q.withBusy && !plan.byMeasure && columns.busy) where += " AND r.busy = 0";
  for (const Filter& f : plan.filters) {
    if (!*f.filter || (plan.merged && &f == plan.Driving())) continue;
    std::string column;
    if (&f == plan.Driving()) {
      column = std::string(plan.byMeasure ? "f." : "r.") + f.column;
    } else {
      column = std::string("(r.") + f.column + " || '')";
    }
    where += " AND " + column + " IN " + InList((**f.filter).names, p);
  }
  if (!q.from.empty()) {
    p.push_back(q.from);
    where += " AND (r.received_at || '') >= $" + std::to_string(p.size());
  }
  if (!q.to.empty()) {
    p.push_back(q.to);
    where += " AND (r.received_at || '') < $" + std::to_string(p.size());
  }
  return where;
}

// Name by name through the figures' index in the list's order, each read
// stopping at a page, the pieces merged: a filter's results may all lie
// deep in the order (the fast CPUs come first in a list by speed), where
// reading the order and filtering would pass most of the store.
std::string MergedStatement(const Plan& plan, const Columns& columns, const std::string& select,
                            const std::string& where, const std::string& order,
                            const std::string& limit, const char* dir, std::vector<SqlValue>& p) {
  std::string sql;
  const std::string column = std::string(" AND f.") + plan.Driving()->column + " = $";
  for (const std::string& name : (**plan.Driving()->filter).names) {
    p.push_back(name);
    sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT * FROM (" + select + column +
           std::to_string(p.size()) + where + order + limit + ") AS n" + std::to_string(p.size());
  }
  const std::size_t value = columns.Count() + 1;  // 1-based positions of value, bin, id
  return sql + " ORDER BY " + std::to_string(value + 1) + " " + dir + ", " + std::to_string(value) +
         " " + dir + ", " + std::to_string(value + 2) + " " + dir + limit;
}

}  // namespace

FindStatement FindStatementOf(const ResultQuery& q, const Columns& columns,
                              const std::string& also) {
  FindStatement s;
  const auto plan = PlanOf(q);
  if (!plan) return s;
  std::vector<SqlValue>& p = s.params;
  std::string where = KeysetCondition(q, plan->byMeasure, p);
  where += FilterConditions(q, *plan, columns, p) + also;
  // Up to the watermark, so a list paged while others are stored keeps every result.
  where += plan->byMeasure ? " AND f.result_id <= " KORVANE_COUNTED_UP_TO
                           : " AND r.id <= " KORVANE_COUNTED_UP_TO;
  p.push_back(int64_t{std::max(1, q.limit)});
  const std::string limit = " LIMIT $" + std::to_string(p.size());
  const char* dir = ReadsAscending(q) ? "ASC" : "DESC";
  const std::string order =
      std::string(" ORDER BY f.bin ") + dir + ", f.value " + dir + ", f.result_id " + dir;
  const std::string fromFigures =
      "SELECT " + ResultColumns(columns, "r.") +
      ", f.value, f.bin, f.result_id FROM figures f JOIN results r ON r.id = f.result_id "
      "WHERE f.figure = $1";
  if (plan->merged) {
    s.sql = MergedStatement(*plan, columns, fromFigures, where, order, limit, dir, p);
  } else if (plan->byMeasure) {
    s.sql = fromFigures + where + order + limit;
  } else {
    s.sql = "SELECT " + ResultColumns(columns, "r.") + ", 0 FROM results r WHERE 1 = 1" + where +
            " ORDER BY r.id " + dir + limit;
  }
  return s;
}

namespace {

// Without dates, one name filter or none is counted by the names' counts;
// true when `s` is then whole.
bool CountFromNames(int kinds, const NameFilter* driving, bool busyApart, CountStatement& s) {
  if (kinds == 1) {
    s.known = CountStatement::Known{driving->matched - (busyApart ? driving->busy : 0)};
    return true;
  }
  if (kinds != 0) return false;
  if (busyApart) {
    const auto sum = [](int kind) {
      return "(SELECT coalesce(sum(count), 0) FROM names WHERE kind = " + std::to_string(kind) +
             ")";
    };
    const int os = static_cast<int>(NameKind::kOs);
    s.sql = "SELECT " + sum(os) + " - " + sum(os + kBusyNameOffset);
    s.capped = false;
  }
  return true;
}

}  // namespace

CountStatement CountStatementOf(const ResultQuery& q, const Columns& columns, int64_t cap) {
  CountStatement s;
  const std::pair<const std::optional<NameFilter>*, const char*> filters[] = {
      {&q.cpu, "cpu_name"}, {&q.video, "video_board"}, {&q.os, "os"}};
  int kinds = 0;
  const NameFilter* driving = nullptr;
  for (const auto& [f, column] : filters) {
    if (!*f) continue;
    if ((*f)->names.empty()) {
      s.known = CountStatement::Known{0};
      return s;
    }
    ++kinds;
    if (!driving || (*f)->matched < driving->matched) driving = &**f;
  }
  // Lists leave busy machines' results out unless asked; the names count
  // them apart.
  const bool busyApart = columns.busy && !q.withBusy;
  if (q.from.empty() && q.to.empty() && CountFromNames(kinds, driving, busyApart, s)) return s;
  std::string where;
  for (const auto& [f, column] : filters) {
    if (!*f) continue;
    const std::string c =
        &**f == driving ? std::string("r.") + column : std::string("(r.") + column + " || '')";
    where += " AND " + c + " IN " + InList((*f)->names, s.params);
  }
  if (!q.from.empty()) {
    s.params.push_back(q.from);
    where += " AND (r.received_at || '') >= $" + std::to_string(s.params.size());
  }
  if (!q.to.empty()) {
    s.params.push_back(q.to);
    where += " AND (r.received_at || '') < $" + std::to_string(s.params.size());
  }
  if (busyApart) where += " AND r.busy = 0";
  s.params.push_back(cap + 1);
  s.sql = "SELECT count(*) FROM (SELECT 1 FROM results r WHERE 1 = 1" + where + " LIMIT $" +
          std::to_string(s.params.size()) + ") AS c";
  return s;
}

FindStatement MissingStatementOf(const ResultQuery& q, const Columns& columns) {
  ResultQuery rest = q;
  rest.sort = -1;
  if (!q.after || !q.after->missing) rest.after.reset();
  return FindStatementOf(rest, columns,
                         " AND NOT (" + HasMeasureCondition(columns, q.sort, "r.") + ")");
}

std::vector<FoundResult> RunFind(SqlConnection& c, const Columns& columns,
                                 const FindStatement& statement) {
  std::vector<FoundResult> found;
  for (const auto& row : c.Query(statement.sql, statement.params)) {
    FoundResult r;
    r.result = ResultOf(row, columns);
    r.sortValue = AsDouble(row[columns.Count()]);
    found.push_back(std::move(r));
  }
  return found;
}

}  // namespace korvane_server
