// Pages are built as strings; every text that came with a submission passes
// through HtmlEscape on its way out.
#include "pages.h"

#include <cmath>
#include <map>

#include "html.h"
#include "svg_chart.h"
#include "text_encoding.h"

namespace korvane_server {
namespace {

// Builds the body of each HTML answer as one string and hands it to HtmlPage with a title. The
// comparison page is the large one: it joins a stored result, its posted fields and the standings
// worked out by the store into a table of figures, a list of machine facts and the detail tables.
// The result must have been read with its fields, or the detail tables are missing. These heads
// follow the scope order in which the store fills the standings: all, CPU, video board.
const char* const kScopeHeads[3] = {"All results", "Same CPU", "Same video board"};

// Does no escaping itself: the caller passes text that is ready for HTML.
std::string Cell(const std::string& escaped, bool number = false) {
  return std::string(number ? "<td class=num>" : "<td>") + escaped + "</td>";
}

// Fills exactly two columns either way, so the rows stay aligned under the heads. The store counts
// half of the equal values as below, so a result that is alone in its group shows a percentile of
// 50, of 1.
std::string StandingCells(const Standing& s) {
  if (s.count == 0) return "<td colspan=2>no results</td>";
  const int percentile = static_cast<int>(std::lround(s.percentile));
  return Cell(FigureText(s.median), true) +
         Cell(Ordinal(percentile) + " of " + std::to_string(s.count));
}

std::string Optional(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : "?"; }

// The values posted under each name, in order, as UTF-8.
using Lists = std::map<std::string, std::vector<std::string>>;

struct DetailTable {
  const char* title;
  // The second of each pair is the form field's name and must match the posted name exactly,
  // including its case, since it is the key of the lookup in Lists.
  std::vector<std::pair<const char*, const char*>> columns;  // head, field
};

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

// A table is as long as its longest column and shorter columns end in empty cells: 3 descriptions
// with 2 values make 3 rows, the last without a value. A table with no posted values is left out,
// heading included.
std::string DetailTables(const Lists& lists) {
  std::string out;
  for (const DetailTable& t : kDetailTables) {
    std::size_t rows = 0;
    for (const auto& [head, field] : t.columns) {
      const auto it = lists.find(field);
      if (it != lists.end()) rows = std::max(rows, it->second.size());
    }
    if (rows == 0) continue;
    out += "<h3>" + std::string(t.title) + "</h3>\n<table class=details><tr>";
    for (const auto& column : t.columns) out += "<th>" + std::string(column.first) + "</th>";
    out += "</tr>\n";
    for (std::size_t r = 0; r < rows; ++r) {
      out += "<tr>";
      for (const auto& [head, field] : t.columns) {
        const auto it = lists.find(field);
        const bool has = it != lists.end() && r < it->second.size();
        out += Cell(has ? HtmlEscape(it->second[r]) : std::string());
      }
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  return out;
}

// What the server keeps of a result, said where results are shown.
std::string KeptFooter() {
  return "<p class=kept>This server keeps what your results page sent, with the time it "
         "arrived, but not who sent it: the page's location is kept with the folder named "
         "after your Windows user replaced by [user], and a processor serial number is not "
         "kept, only the fact that one was sent.</p>\n";
}

}  // namespace

// Reads the figures and the standings by the same index, in the order of Figures(), so the three
// must stay in step.
std::string ComparisonPage(const StoredResult& result, const Standings& standings) {
  const Submission& s = result.submission;
  const Facts& f = s.facts;
  const std::string link = "/results/" + std::to_string(result.id);
  std::string body = "<h1>Korvane</h1><h2>Results Analysis</h2>\n";
  body += "<p>Result " + std::to_string(result.id) + ", received " + HtmlEscape(result.receivedAt) +
          ". Permanent link: <a id=permalink href=\"" + link + "\">" + link + "</a></p>\n";

  body += "<table class=figures><tr><th rowspan=2>Area Tested</th><th rowspan=2>This machine</th>";
  for (const char* head : kScopeHeads) body += "<th colspan=2>" + std::string(head) + "</th>";
  body += "<th rowspan=2>Distribution of all results</th></tr>\n<tr>";
  for (int i = 0; i < 3; ++i) body += "<th>Median</th><th>Percentile</th>";
  body += "</tr>\n";
  for (int i = 0; i < kFigureCount; ++i) {
    const FigureInfo& info = Figures()[static_cast<std::size_t>(i)];
    body += "<tr><td>" + std::string(info.label) + "</td>";
    if (!s.figures[i]) {
      // The row has 9 columns: the label, this machine, two for each of the three scopes and the
      // chart. The label is already written, which leaves 8 to span.
      body += "<td colspan=8>not measured</td></tr>\n";
      continue;
    }
    const double value = *s.figures[i];
    body += Cell(FigureText(value) + " " + std::string(info.unit), true);
    for (int scope = 0; scope < 3; ++scope) {
      body += StandingCells(standings[i][scope]);
    }
    // The chart always shows the bins of all results, index 0, with this machine's value, even
    // where the CPU or video board group has its own standing.
    body += "<td>" + DistributionSvg(standings[i][0].bins, value) + "</td></tr>\n";
  }
  body += "</table>\n";

  body += "<h3>This machine</h3>\n<table class=facts>";
  // Escapes only what the caller has escaped: posted text goes through HtmlEscape at each call,
  // while numbers and fixed words need none.
  const auto fact = [&](const char* name, const std::string& escaped) {
    body += "<tr><th>" + std::string(name) + "</th>" + Cell(escaped) + "</tr>\n";
  };
  fact("CPU", "(" + Optional(f.cpus) + ") " + HtmlEscape(f.cpuName) + " @ " + Optional(f.clockMhz) +
                  " MHz");
  fact("CPUID", HtmlEscape(f.cpuId));
  fact("Video Board", HtmlEscape(f.videoBoard));
  fact("Video Mode", Optional(f.videoWidth) + "x" + Optional(f.videoHeight) + " @ " +
                         Optional(f.videoBpp) + " bits/pixel");
  fact("RAM", Optional(f.ramMb) + " MB");
  fact("OS", HtmlEscape(f.os));
  fact("BIOS", HtmlEscape(f.bios));
  fact("Tested", HtmlEscape(f.timestamp));
  if (f.psnSent) fact("Processor serial number", "sent, not kept");
  body += "</table>\n";

  Lists lists;
  // Values sent under one name are collected in the order posted, which is what pairs a
  // description with its value by row number. They become UTF-8 here and are escaped later, in
  // DetailTables.
  for (const FormField& field : s.fields) lists[field.name].push_back(Cp1252ToUtf8(field.value));
  body += DetailTables(lists);
  body += KeptFooter();
  return HtmlPage("Korvane Results Analysis", body);
}

// The link is written unescaped into both the attribute and the text, so it must be a path the
// server made, such as "/results/" and an id.
std::string StoredPage(const std::string& link) {
  return HtmlPage("Korvane: results stored",
                  "<h1>Korvane</h1><h2>Results stored</h2>\n<p>See <a href=\"" + link + "\">" +
                      link + "</a>.</p>\n");
}

// Title and problem are taken as plain text and escaped here for the body; a caller that escaped
// them first would show the entities.
std::string ProblemPage(int status, const std::string& title, const std::string& problem) {
  const std::string body = "<h1>Korvane</h1><h2>" + HtmlEscape(title) + "</h2>\n<p class=problem>" +
                           HtmlEscape(problem) + "</p>\n<p>Status " + std::to_string(status) +
                           ".</p>\n";
  return HtmlPage("Korvane: " + title, body);
}

std::string IndexPage(int64_t count) {
  const std::string body = "<h1>Korvane</h1><h2>Results Server</h2>\n<p>" + std::to_string(count) +
                           " results stored. Point Korvane's ResultsServer setting here and press "
                           "Analyze on a results page.</p>\n<p>For scripts: <a "
                           "href=\"/api/results\">/api/results</a>.</p>\n";
  return HtmlPage("Korvane Results Server", body);
}

}  // namespace korvane_server
