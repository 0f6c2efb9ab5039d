// Results' columns and rows.
#include "store/result_rows.h"

#include <map>
#include <utility>

#include "intake/text_encoding.h"
#include "store/name_key.h"

namespace korvane_server {

// Ties the results table's column order to the structs read from it. ResultColumns writes the
// select list and ResultOf takes the cells by position, so both need the same Columns and must
// change together. This array is indexed by figure number in the select list and in the conditions
// HasMeasureCondition builds.
const char* const kFigureColumns[kFigureCount] = {
    "dhrys",          "whets", "vid_mps", "dd_mps", "gl_mps",   "mem_speed",   "cached_speed",
    "uncached_speed", "icpu",  "ifpu",    "immx",   "add_null", "add_primary", "add_secondary"};

std::string ResultColumns(const Columns& set, const std::string& prefix) {
  std::string columns;
  for (const char* c :
       {"id", "received_at", "checksum", "page_time", "cpu_name", "cpu_id", "video_board", "os",
        "bios", "clock_mhz", "cpus", "ram_mb", "video_width", "video_height", "video_bpp"}) {
    columns += (columns.empty() ? "" : ", ") + prefix + c;
  }
  // An older schema has only the leading figures: with 8, the list stops after uncached_speed.
  for (int i = 0; i < set.figures; ++i) columns += ", " + prefix + kFigureColumns[i];
  if (set.serialSent) columns += ", " + prefix + "psn_sent";
  if (set.digest) columns += ", " + prefix + "digest";
  if (set.verifiable) columns += ", " + prefix + "verifiable";
  if (set.busy) columns += ", " + prefix + "busy";
  return columns;
}

SqlValue Nullable(const std::optional<int64_t>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}
SqlValue Nullable(const std::optional<double>& v) {
  return v ? SqlValue(*v) : SqlValue(std::monostate{});
}

StoredResult ResultOf(const SqlRow& row, const Columns& set) {
  StoredResult r;
  r.id = AsInt(row[0]);
  r.receivedAt = AsText(row[1]);
  Submission& s = r.submission;
  s.checksum = AsText(row[2]);
  Facts& f = s.facts;
  f.timestamp = AsText(row[3]);
  f.cpuName = AsText(row[4]);
  f.cpuId = AsText(row[5]);
  f.videoBoard = AsText(row[6]);
  f.os = AsText(row[7]);
  f.bios = AsText(row[8]);
  f.clockMhz = AsOptionalInt(row[9]);
  f.cpus = AsOptionalInt(row[10]);
  f.ramMb = AsOptionalInt(row[11]);
  f.videoWidth = AsOptionalInt(row[12]);
  f.videoHeight = AsOptionalInt(row[13]);
  f.videoBpp = AsOptionalInt(row[14]);
  const auto figures = static_cast<std::size_t>(set.figures);
  for (std::size_t i = 0; i < figures; ++i) s.figures[i] = AsOptionalDouble(row[15 + i]);
  // The optional cells follow in the order ResultColumns adds them. With 14 figures and all flags
  // set, psn_sent is cell 29 and busy cell 32; without digest, busy moves to 31.
  std::size_t next = 15 + figures;
  if (set.serialSent) f.psnSent = AsInt(row[next++]) != 0;
  if (set.digest) {
    // A result may have no digest, so NULL leaves the member unset, but the cell is still stepped
    // over.
    if (!std::holds_alternative<std::monostate>(row[next])) s.digest = AsText(row[next]);
    ++next;
  }
  if (set.verifiable) s.verifiable = AsInt(row[next++]) != 0;
  if (set.busy) s.busy = AsInt(row[next++]) != 0;
  return r;
}

std::string HasMeasureCondition(const Columns& set, int measure, const std::string& prefix) {
  const auto has = [&](int figure) {
    // A column the schema lacks can't be named in SQL, so its test becomes a false one that still
    // fits into an OR.
    if (figure >= set.figures) return std::string("1 = 0");
    return "coalesce(" + prefix + kFigureColumns[figure] + ", 0) > 0";
  };
  // An area by one of its figures, as ScoreOf counts them.
  const auto measured = [&](int area) {
    std::string any;
    for (int i = 0; i < kFigureCount; ++i) {
      if (static_cast<int>(Figures()[static_cast<std::size_t>(i)].area) != area) continue;
      any += (any.empty() ? "" : " OR ") + has(i);
    }
    // AND binds tighter than OR in SQL, so the alternatives need their parentheses before more
    // conditions are joined on.
    return "(" + any + ")";
  };
  std::string condition;
  if (measure < kFigureCount) {
    condition = has(measure);
  } else if (const auto area = AreaOfMeasure(measure)) {
    condition = measured(static_cast<int>(*area));
  } else {
    for (int a = 0; a < kAreaCount; ++a) condition += (a > 0 ? " AND " : "") + measured(a);
  }
  if (set.verifiable) condition += " AND " + prefix + "verifiable = 1";
  if (set.busy) condition += " AND " + prefix + "busy = 0";
  return condition;
}

void WholeNames(Submission& s) {
  std::map<std::string, std::string> first;
  // emplace keeps the first value of a repeated field.
  for (const FormField& f : s.fields) first.emplace(f.name, f.value);
  for (auto [field, name] : {std::pair{"IDCPU", &s.facts.cpuName},
                             {"VideoBoard", &s.facts.videoBoard},
                             {"OSVER", &s.facts.os}}) {
    const auto it = first.find(field);
    if (it == first.end()) continue;
    std::string whole = Cp1252ToUtf8(it->second);
    // The field replaces the name only if its key is what the row holds. A 250-byte ASCII name is
    // stored as 128 + 3 + 64 = 195 bytes and matches by that key; a field that yields another key
    // leaves the stored name alone.
    if (whole != *name && NameKey(whole) == *name) *name = std::move(whole);
  }
}

}  // namespace korvane_server
