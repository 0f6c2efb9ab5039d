// Pages are built as strings; every text that came with a submission passes
// through HtmlEscape on its way out.
#include "web/pages.h"

#include <cmath>
#include <map>

#include "web/html.h"
#include "web/page_parts.h"
#include "store/score.h"
#include "web/svg_chart.h"
#include "intake/text_encoding.h"

namespace korvane_server {
namespace {

// The text goes in as it stands, so callers escape it first or hand over finished markup such as a
// GroupLink. `number` picks the class of the numeric columns.
std::string Cell(const std::string& escaped, bool number = false) {
  return std::string(number ? "<td class=num>" : "<td>") + escaped + "</td>";
}

// A cell with the head it stands under, which a phone shows above it when
// the table is laid out a figure at a time.
std::string LabelledCell(const char* label, const std::string& escaped,
                         const char* classes = nullptr) {
  // `label` is written into the attribute without escaping; callers here pass fixed words such as
  // "Same CPU". A null `classes` leaves the class attribute out altogether.
  return std::string("<td data-label=\"") + label + "\"" +
         (classes ? std::string(" class=\"") + classes + "\">" : std::string(">")) + escaped +
         "</td>";
}

// Gives two cells in both branches, because each group's head in FiguresTable spans a Median and a
// Standing column; one cell fewer would shift the rest of the row to the left.
std::string StandingCells(const Standing& s, std::string_view unit, bool counted,
                          const char* group) {
  // Both labels carry the group's name: with a figure shown on its own, "median" alone would not
  // say whether it is that of all results, the same CPU or the same board.
  const std::string median = std::string(group) + ": median";
  const std::string standing = std::string(group) + ": standing";
  // An empty group has no median to show, so the words take the first cell and an empty one holds
  // the second column.
  if (s.count == 0) return LabelledCell(group, "no results") + "<td class=none></td>";
  return "<td data-label=\"" + HtmlEscape(median) + "\" class=num>" +
         HtmlEscape(FigureWithUnit(s.median, unit)) + "</td><td data-label=\"" +
         HtmlEscape(standing) + "\">" + StandingText(s, counted) + "</td>";
}

// A fact the report did not give shows as "?", which keeps it apart from a real 0.
std::string Optional(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "?"; }

// The values posted under each name, in order, as UTF-8.
using Lists = std::map<std::string, std::vector<std::string>>;

// One table of the details part. A column's second string is the key looked up in Lists, so it
// must match the posted field name letter for letter, capitals included.
struct DetailTable {
  const char* title;
  std::vector<std::pair<const char*, const char*>> columns;  // head, field
};

// The tables appear on the page in this order. The field names follow no common pattern
// ("cpuDescriptions" but "vidDescription"), and a misspelt one raises no error: its column stays
// empty, or its table disappears if no other column has values.
const std::vector<DetailTable> kDetailTables = {
    {"CPU details", {{"Description", "cpuDescriptions"}, {"Value", "cpuDetails"}}},
    {"Application simulation details",
     {{"Description", "icpuDescriptions"}, {"Value", "icpuDetails"}}},
    {"Video details", {{"Description", "vidDescription"}, {"Value", "vidDetails"}}},
    {"OpenGL details", {{"Value", "GLDetails"}}},
    {"Direct3D details", {{"Value", "DDDetails"}}},
    {"Device score details", {{"Description", "DD1Description"}, {"Value", "DD1Details"}}},
    {"Memory details", {{"Description", "MemDescription"}, {"Value", "MemDetails"}}},
    {"Disk details",
     {{"Description", "DiskDescriptions"},
      {"Cached", "cachedDetails"},
      {"Uncached", "uncachedDetails"}}},
};

// Fields are joined by position: the nth value of each column's field makes row n. With 3
// descriptions, 3 cached and 2 uncached values, the disk table gets 3 rows, the last with an empty
// Uncached cell.
std::string DetailTables(const Lists& lists) {
  std::string out;
  for (const DetailTable& t : kDetailTables) {
    std::size_t rows = 0;
    for (const auto& [head, field] : t.columns) {
      const auto it = lists.find(field);
      // The longest column sets the number of rows, so no posted value is cut off when its
      // neighbours are shorter.
      if (it != lists.end()) rows = std::max(rows, it->second.size());
    }
    // With no values in any column, the heading is left out together with the table.
    if (rows == 0) continue;
    out += "<h3>" + std::string(t.title) + "</h3>\n<table class=details><tr>";
    for (const auto& column : t.columns)
      out += "<th scope=col>" + std::string(column.first) + "</th>";
    out += "</tr>\n";
    for (std::size_t r = 0; r < rows; ++r) {
      out += "<tr>";
      for (const auto& [head, field] : t.columns) {
        const auto it = lists.find(field);
        // Covers both a field that was not posted and one with fewer values than the longest
        // column; the order of the tests matters, since `it` may be end().
        const bool has = it != lists.end() && r < it->second.size();
        out += Cell(has ? HtmlEscape(it->second[r]) : std::string());
      }
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  return out;
}

// Has three outcomes: no area measured gives one sentence, some areas give the score with a note
// on what it covers, and all areas give the score alone. The last two end with the table of areas.
std::string ScoreSection(const Submission& s) {
  const Score score = ScoreOf(s.figures);
  std::string out = "<section class=score><h3>Korvane score</h3>";
  // Returns with the section closed. The code below dereferences score.overall and relies on this
  // check.
  if (!score.overall) return out + "<p>No area measured anything: no score.</p></section>\n";
  // Stays empty for a full score; with 3 areas measured out of 6 it reads " over 3 of 6 areas",
  // its leading space parting it from the figure.
  const std::string label = score.full ? std::string()
                                       : " over " + std::to_string(score.areasMeasured) + " of " +
                                             std::to_string(kAreaCount) + " areas";
  out += "<p class=overall>Korvane score <strong id=score>" +
         HtmlEscape(FigureText(*score.overall)) + "</strong>" + label +
         " <span class=note>(the reference machine scores " +
         CountText(static_cast<int64_t>(kReferenceScore)) + ")</span></p>\n";
  if (!score.full) {
    std::string over;
    for (std::size_t a = 0; a < kAreaCount; ++a) {
      // Names only the measured areas. Score's areas and Areas() share one index, so both must
      // keep the same order.
      if (!score.areas[a]) continue;
      over += std::string(over.empty() ? "" : ", ") + std::string(Areas()[a].name);
    }
    out += "<p class=fewer>This Go measured " + std::to_string(score.areasMeasured) + " of " +
           std::to_string(kAreaCount) + " areas; the score is over " + HtmlEscape(over) +
           " only, so it enters no overall ranking: each area's sub-score stands among the Gos "
           "that measured that area, and each figure among the results that measured it.</p>\n";
  }
  out +=
      "<table class=areas><tr><th scope=col>Area</th><th scope=col class=num>Sub-score</th>"
      "<th scope=col class=num>Weight</th></tr>\n";
  for (std::size_t a = 0; a < kAreaCount; ++a) {
    // An area without a sub-score keeps its row, so the reader sees which weights were left out.
    // Weights are fractions, rounded rather than cut: 0.29 * 100 is slightly under 29 in floating
    // point, and a plain cast would show 28%.
    out += "<tr><th scope=row>" + std::string(Areas()[a].name) + "</th>" +
           Cell(score.areas[a] ? CountText(std::llround(*score.areas[a])) : "not measured", true) +
           Cell(std::to_string(std::lround(Areas()[a].weight * 100)) + "%", true) + "</tr>\n";
  }
  return out + "</table></section>\n";
}

// What the gauge said of a busy machine: how many of its processors other
// programs kept busy, and in which figures.
std::string BusyDetail(const Submission& s) {
  std::string load, processors, figures;
  // Reads the raw posted fields; if a name occurs twice, the last value wins.
  for (const FormField& f : s.fields) {
    if (f.name == "GaugeOtherLoad") load = f.value;
    if (f.name == "GaugeProcessors") processors = f.value;
    if (f.name == "GaugeBusy") figures = f.value;
  }
  std::string out;
  // The result continues a sentence in ComparisonPage, hence the leading spaces. Load "1.5",
  // processors "4" and figures "CPU" give " (up to 1.5 processors of 4) in CPU". The processor
  // count is dropped when there is no load to set it against, and with nothing posted the text is
  // empty.
  if (!load.empty()) {
    out += " (up to " + HtmlEscape(load) + " processors" +
           (processors.empty() ? std::string() : " of " + HtmlEscape(processors)) + ")";
  }
  if (!figures.empty()) out += " in " + HtmlEscape(figures);
  return out;
}

// What the server keeps of a result, said where results are shown.
std::string KeptFooter() {
  return "<p class=kept>This server keeps what your results page sent, with the time it "
         "arrived, but not who sent it: the page's location is kept with the folder named "
         "after your Windows user replaced by [user], and a processor serial number is not "
         "kept, only the fact that one was sent.</p>\n";
}

// Each measure: this machine's value, its median and standing in the three
// groups, the distribution of all results with this one marked.
std::string FiguresTable(const Submission& s, const Standings& standings) {
  const Facts& f = s.facts;
  std::string body;
  const Measures measures = MeasuresOf(s);
  // The head makes nine columns: area, this machine, two for each of three groups, and the
  // distribution. The second head row fills only the six group columns, as the others span both
  // rows. Adding a column means changing the colspan of 8 below too.
  body +=
      "<div class=wide><table class=figures><tr class=head><th rowspan=2 scope=col>Area Tested</th>"
      "<th rowspan=2 scope=col>This machine</th><th colspan=2 scope=colgroup>All results</th>"
      "<th colspan=2 scope=colgroup><a id=same-cpu href=\"" +
      HtmlEscape(GroupPath(Scope::kSameCpu, f.cpuName)) +
      "\">Same CPU</a></th><th colspan=2 scope=colgroup><a id=same-board href=\"" +
      HtmlEscape(GroupPath(Scope::kSameVideo, f.videoBoard)) +
      "\">Same video board</a></th><th rowspan=2 scope=col>Distribution of all results</th>"
      "</tr>\n<tr class=head>";
  for (int i = 0; i < 3; ++i) body += "<th scope=col>Median</th><th scope=col>Standing</th>";
  body += "</tr>\n";
  // `m` is the measure's own number and indexes both `measures` and `standings`; MeasureOrder
  // decides only the order of the rows.
  for (int m : MeasureOrder()) {
    const auto unit = MeasureUnit(m);
    body += "<tr><th scope=row>" + HtmlEscape(MeasureLabel(m)) + " <span class=dir>(" +
            std::string(BetterDirection(m)) + ")</span></th>";
    const auto& value = measures[static_cast<std::size_t>(m)];
    // Without a value there is nothing to place or mark, so one cell spans the other eight
    // columns. The score's row may still have a partial score to tell, such as "8,423 over 3 of 6
    // areas: in no overall standing".
    if (!value) {
      const std::string partial = m == kScoreMeasure ? PartialScoreText(s) : std::string();
      body += partial.empty()
                  ? "<td colspan=8>not measured</td></tr>\n"
                  : "<td colspan=8>" + HtmlEscape(partial) + ": in no overall standing</td></tr>\n";
      continue;
    }
    body += LabelledCell("This machine", HtmlEscape(FigureWithUnit(*value, unit)), "num mine");
    const char* groups[3] = {"All results", "Same CPU", "Same video board"};
    // The names above must stay in the order of the second index of `standings`, where 0 is all
    // results, as the chart below also assumes.
    for (int scope = 0; scope < 3; ++scope) {
      body += StandingCells(standings[static_cast<std::size_t>(m)][scope], unit,
                            s.verifiable && !s.busy, groups[scope]);
    }
    const Standing& all = standings[static_cast<std::size_t>(m)][0];
    Chart chart;
    // The page holds one chart per measured row, so the measure's key goes into the id to tell
    // them apart.
    chart.id = "c-" + std::string(MeasureKey(m));
    chart.title = std::string(MeasureLabel(m)) + ": this result among " + CountText(all.count) +
                  (all.count == 1 ? " result" : " results");
    chart.unit = unit;
    chart.bins = all.bins;
    chart.binScale = all.binScale;
    // The group can be empty although this machine has a value, for instance when the only result
    // is a busy one that no median counts. No median is set then, and the mark below still is.
    if (all.count > 0) chart.median = all.median;
    chart.marks = {{*value, "this result"}};
    body +=
        "<td class=chart>" + DistributionSvg(chart) + DistributionNumbers(chart) + "</td></tr>\n";
  }
  body += "</table></div>\n";
  return body;
}

// The facts as the program's report gives them.
std::string FactsTable(const Facts& f) {
  std::string body;
  body += "<h3>This machine</h3>\n<table class=facts>";
  // Appends straight to `body`, so rows appear in the order of the calls. The value must arrive
  // escaped, as the CPU row passes a link.
  const auto fact = [&](const char* name, const std::string& escaped) {
    body += "<tr><th scope=row>" + std::string(name) + "</th>" + Cell(escaped) + "</tr>\n";
  };
  // The name links to its page; pasted into a search as shown, it finds it too.
  fact("CPU", "(" + Optional(f.cpus) + ") " + GroupLink(Scope::kSameCpu, f.cpuName) + " @ " +
                  Optional(f.clockMhz) + " MHz");
  fact("CPUID", HtmlEscape(f.cpuId));
  fact("Video Board", HtmlEscape(f.videoBoard));
  // Each part stands in for itself when missing: a mode without its depth reads "1024x768 @ ?
  // bits/pixel".
  fact("Video Mode", Optional(f.videoWidth) + "x" + Optional(f.videoHeight) + " @ " +
                         Optional(f.videoBpp) + " bits/pixel");
  fact("RAM", Optional(f.ramMb) + " MB");
  fact("OS", HtmlEscape(f.os));
  fact("BIOS", HtmlEscape(f.bios));
  fact("Tested", HtmlEscape(f.timestamp));
  // The row appears only if a number was sent, and agrees with what KeptFooter says about it.
  if (f.psnSent) fact("Processor serial number", "sent, not kept");
  body += "</table>\n";
  return body;
}

}  // namespace

// Needs the submission's fields loaded: without them the busy detail and the details tables come
// out empty, with no error. The notices stand before the score so that a reader meets them ahead
// of the figures they qualify.
std::string ComparisonPage(const StoredResult& result, const Standings& standings) {
  const Submission& s = result.submission;
  const Facts& f = s.facts;
  const std::string id = std::to_string(result.id);
  const std::string link = "/results/" + id;
  std::string body = "<h1>Korvane</h1><h2>Results Analysis</h2>\n";
  body += "<p>Result " + id + ", received " + HtmlEscape(UtcText(result.receivedAt)) +
          ". Permanent link: <a id=permalink href=\"" + link + "\">" + link +
          "</a> &#183; <a href=\"/api/results/" + id + "\">JSON</a></p>\n";
  // The ampersand is written as an entity because it stands in an attribute; for result 7 the
  // browser asks for /compare?ids=7&with=cpu.
  body += "<p>Compare with the median of <a href=\"/compare?ids=" + id +
          "&amp;with=cpu\">its CPU</a> or of <a href=\"/compare?ids=" + id +
          "&amp;with=board\">its video board</a>; see all results of " +
          GroupLink(Scope::kSameCpu, f.cpuName) + " or of " +
          GroupLink(Scope::kSameVideo, f.videoBoard) + ".</p>\n";
  if (!s.verifiable) {
    body +=
        "<p class=unverified id=not-verifiable><strong>Not verifiable.</strong> This page comes "
        "from a Go that left out tests an earlier Go had run, and its checksum includes what "
        "those tests read, which the page does not carry. It is kept and shown, but no median, "
        "percentile, chart or ranking counts it.</p>\n";
  }
  // Independent of the notice above, so a result can show both. Either flag alone makes
  // FiguresTable treat the result as standing outside its groups.
  if (s.busy) {
    body +=
        "<p class=busy id=busy><strong>Busy machine.</strong> Other programs kept this machine "
        "busy while it measured" +
        BusyDetail(s) +
        ", so its figures measure them as much as the machine. It is kept and shown, but no "
        "median, percentile, chart or ranking counts it.</p>\n";
  }
  body += ScoreSection(s);

  body += FiguresTable(s, standings);

  body += FactsTable(f);

  Lists lists;
  // Repeated names collect in the order posted, which the rows of DetailTables depend on. Text is
  // converted to UTF-8 here and escaped there, as each cell is written. Fields that no table names
  // are collected too and simply not looked up.
  for (const FormField& field : s.fields) lists[field.name].push_back(Cp1252ToUtf8(field.value));
  body += DetailTables(lists);
  body += KeptFooter();
  const Score score = ScoreOf(s.figures);
  std::string title =
      "Result " + id + ": " + (f.cpuName.empty() ? std::string("no CPU name") : f.cpuName);
  if (score.overall) title += ", score " + FigureText(*score.overall);
  // The first ten characters are the date when receivedAt starts in the form YYYY-MM-DD; a shorter
  // text is taken whole.
  title += ", " + result.receivedAt.substr(0, 10) + " - Korvane";
  return HtmlPage(title, body);
}

// `link` goes unescaped into both the attribute and the text, so it must be a path that needs no
// escaping, such as "/results/12".
std::string StoredPage(const std::string& link) {
  return HtmlPage("Korvane: results stored",
                  "<h1>Korvane</h1><h2>Results stored</h2>\n<p>See <a href=\"" + link + "\">" +
                      link + "</a>.</p>\n");
}

// Takes plain text, not markup: heading and problem are escaped here. The status is only printed
// on the page; setting it on the response is up to the caller.
std::string ProblemPage(int status, const std::string& title, const std::string& problem) {
  const std::string body = "<h1>Korvane</h1><h2>" + HtmlEscape(title) + "</h2>\n<p class=problem>" +
                           HtmlEscape(problem) + "</p>\n<p>Status " + std::to_string(status) +
                           ".</p>\n";
  return HtmlPage("Korvane: " + title, body);
}

}  // namespace korvane_server
