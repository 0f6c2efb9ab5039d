// Escaping, number texts and the page frame.
#include "web/html.h"

#include <cmath>
#include <cstdio>

namespace korvane_server {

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
  if (std::fabs(value) >= 1e9) {
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
  } else if (std::fabs(value) >= 1000) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
  }
  return buffer;
}

std::string Ordinal(int n) {
  const int lastTwo = n % 100;
  const char* suffix = "th";
  if (lastTwo < 11 || lastTwo > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

std::string CountText(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string FigureWithUnit(double value, std::string_view unit) {
  return unit.empty() ? FigureText(value) : FigureText(value) + " " + std::string(unit);
}

std::string UtcText(std::string_view iso) {
  if (iso.size() != 20 || iso[10] != 'T' || iso[19] != 'Z') return std::string(iso);
  return std::string(iso.substr(0, 10)) + " " + std::string(iso.substr(11, 8)) + " UTC";
}

std::string UrlEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
        b == '.' || b == '_' || b == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string HtmlPage(std::string_view title, std::string_view body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8>"
      "<meta name=viewport content=\"width=device-width, initial-scale=1\"><title>" +
      HtmlEscape(title) +
      "</title>\n<style>body{font-family:Arial,sans-serif;margin:1em auto;padding:0 1em;"
      "max-width:1400px;color:#222}"
      "h1,h2{color:#0066FF;margin:.4em 0}h1{font-size:160%}h2{font-size:120%}"
      "table{border-collapse:collapse;margin-bottom:1.5em}"
      "th,td{padding:3px 8px;vertical-align:top;text-align:left}"
      "th{background:#CCCCFF}td{background:#FFFFCC}td.num,th.num{text-align:right}"
      "a{color:#0022BB}.wide{overflow-x:auto;max-width:100%}"
      "nav{margin-bottom:.5em}nav a{margin-right:1em}"
      "form.search{display:flex;flex-wrap:wrap;gap:.5em 1em;align-items:flex-end;"
      "margin-bottom:1em}form.search label{display:flex;flex-direction:column;font-size:90%}"
      "svg.chart{width:100%;max-width:360px;height:auto;display:block}td.chart{min-width:300px}"
      ".charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:1em}"
      "ol.top{margin:0;padding-left:1.4em}.charts "
      "figure{margin:0}figcaption{font-weight:bold;margin-bottom:.2em}"
      ".note{color:#555}.problem{color:#B00000;font-weight:bold}.kept{color:#555;font-size:90%}"
      // Phones: tighter cells, so more of a wide table shows before it scrolls.
      "@media (max-width:600px){body{padding:0 .4em}th,td{padding:2px 4px;font-size:88%}"
      "td.chart{min-width:240px}form.search label{flex:1 1 40%}}"
      "</style></head>\n<body>\n"
      "<nav><a href=\"/\">Korvane results</a><a href=\"/search\">Search</a>"
      "<a href=\"/top/cpu\">Top CPUs</a><a href=\"/top/board\">Top video boards</a></nav>\n";
  page += body;
  page += "</body></html>\n";
  return page;
}

}  // namespace korvane_server
