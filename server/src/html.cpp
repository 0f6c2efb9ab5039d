// Escaping, number texts and the page frame.
#include "html.h"

#include <cmath>
#include <cstdio>

namespace korvane_server {

// Works on one byte at a time, so UTF-8 sequences pass through whole. Text that is already escaped
// gets escaped a second time, so each text must go through here exactly once.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string FigureText(double value) {
  char buffer[64];
  // A NaN fails both comparisons and is printed by the last branch.
  if (std::fabs(value) >= 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
  } else if (std::fabs(value) >= 1000) {
    // Keeps every integer digit: 12345.6 gives "12346", where "%.4g" would switch to "1.235e+04".
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
  }
  return buffer;
}

std::string Ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = "th";
  // 11 to 13 keep "th" although they end in 1 to 3: 112 leaves 12 and gives "112th", while 62
  // gives "62nd".
  if (lastTwo < 11 || lastTwo > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

// Only the title is escaped here. The body goes in as it is, so callers must pass finished HTML
// with its texts already through HtmlEscape.
std::string HtmlPage(std::string_view title, std::string_view body) {
  std::string page = "<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8><title>" +
                     HtmlEscape(title) +
                     "</title>\n<style>body{font-family:Arial,sans-serif;margin:2em;color:#222}"
                     "h1,h2{color:#0066FF}table{border-collapse:collapse;margin-bottom:1.5em}"
                     "th,td{padding:3px 8px;vertical-align:top;text-align:left}"
                     "th{background:#CCCCFF}td{background:#FFFFCC}td.num{text-align:right}"
                     ".problem{color:#B00000;font-weight:bold}.kept{color:#555;font-size:90%}</"
                     "style></head>\n<body>\n";
  page += body;
  page += "</body></html>\n";
  return page;
}

}  // namespace korvane_server
