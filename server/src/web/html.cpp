// Escaping, number texts and the page frame.
#include "web/html.h"

#include <cmath>
#include <cstdio>

namespace korvane_server {

// Turns values into the texts a page shows and puts the finished body into the common frame. The
// functions share no state and build on one another only lightly: FigureWithUnit calls FigureText,
// and HtmlPage escapes its title with HtmlEscape. The number and time functions return plain text,
// so escaping is the caller's step. It must happen once, since a second pass would turn "&amp;"
// into "&amp;amp;".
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
  // Whole numbers from 1000 to below 1e9; else four significant digits.
  const bool whole = std::fabs(value) >= 1000 && std::fabs(value) < 1e9;
  // "%.4g" alone would write 12345.6 as "1.235e+04"; the whole-number form gives "12346". Below
  // 1000 four digits are enough: 245.53 becomes "245.5". From 1e9 on the exponent is accepted, so
  // 1e9 reads "1e+09".
  std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.4g", value);
  return buffer;
}

std::string Ordinal(int n) {
  // The last two digits decide first, because 11, 12 and 13 take "th" in every hundred: 112 leaves
  // 12 and stays "112th", while 122 leaves 22 and becomes "122nd".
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
  // The sign is taken off before grouping so that it does not count as a digit, and is put back at
  // the end.
  std::string digits = std::to_string(n < 0 ? -n : n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three. For 1204 that is
    // at i = 1, with three left, which gives "1,204". The test of i keeps "204" from starting with
    // a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string FigureWithUnit(double value, std::string_view unit) {
  return unit.empty() ? FigureText(value) : FigureText(value) + " " + std::string(unit);
}

std::string UtcText(std::string_view iso) {
  // Only the length and the two letters are checked, not the digits. A time with fractions of a
  // second is longer than 20 characters and comes back unchanged, so a caller that splits the
  // result must look for the space at position 10 first, as ResultRow does.
  if (iso.size() != 20 || iso[10] != 'T' || iso[19] != 'Z') return std::string(iso);
  return std::string(iso.substr(0, 10)) + " " + std::string(iso.substr(11, 8)) + " UTC";
}

std::string UrlEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // The byte must be unsigned: as a signed char, one above 0x7F would be negative and the shift
    // below would index outside kHex. The byte 0xC3 gives "%C3". A space becomes "%20", not "+".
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
  // The class names are shared with the markup of the page builders. Below 600 px `.opt` and
  // `.time` hide the columns and the clock time that ResultRow marks with them, so a name changed
  // here has to change there too.
  std::string page =
      "<!DOCTYPE html>\n<html lang=en><head><meta charset=utf-8>"
      "<meta name=viewport content=\"width=device-width, initial-scale=1\"><title>" +
      HtmlEscape(title) +
      "</title>\n<style>"
      // Phone first: nothing wider than the screen, tables that would be
      // are laid out otherwise below 600 px (see the media rule).
      "*{box-sizing:border-box}"
      "body{font-family:Arial,sans-serif;margin:1em auto;padding:0 1em;max-width:1400px;"
      "color:#222;overflow-wrap:break-word}"
      "h1,h2{color:#0055DD;margin:.4em 0}h1{font-size:160%}h2{font-size:120%}"
      "table{border-collapse:collapse;margin-bottom:1.5em}"
      "th,td{padding:3px 8px;vertical-align:top;text-align:left}"
      "th{background:#CCCCFF}td{background:#FFFFCC}td.num,th.num{text-align:right}"
      "a{color:#0022BB}.wide{overflow-x:auto;max-width:100%}"
      "nav{margin-bottom:.5em}nav a{margin-right:1em;display:inline-block}"
      "form.search{display:flex;flex-wrap:wrap;gap:.5em 1em;align-items:flex-end;"
      "margin-bottom:1em}form.search label{display:flex;flex-direction:column;font-size:90%}"
      "svg.chart{width:100%;height:auto;display:block;max-width:560px}"
      "td.chart{width:380px;min-width:300px}td.chart svg.chart{max-width:380px}"
      ".charts{display:grid;grid-template-columns:repeat(auto-fill,minmax(320px,1fr));gap:1em}"
      "ol.top{margin:0;padding-left:1.4em}.charts figure{margin:0}"
      "figcaption{font-weight:bold;margin-bottom:.2em}.dir{font-weight:normal;color:#555;"
      "font-size:90%}details.numbers{font-size:85%;margin:.2em 0 .6em}"
      "details.numbers table{margin:.3em 0}"
      ".note{color:#555}.problem{color:#B00000;font-weight:bold}.kept{color:#555;font-size:90%}"
      ".count{font-size:105%}.empty{font-weight:bold}.pages a{white-space:nowrap}"
      ".diff{white-space:nowrap}.better{color:#006400}.worse{color:#B00000}.same{color:#555}"
      ".areas-differ{border-left:4px solid #B00000;padding-left:.6em}"
      ".vh{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);"
      "white-space:nowrap}"
      "svg.trend{width:100%;height:auto;display:block;max-width:560px}"
      "@media (max-width:600px){body{padding:0 .5em}th,td{padding:2px 4px;font-size:90%}"
      "td{overflow-wrap:anywhere}td.rid{overflow-wrap:normal}.compare .diff{display:block}"
      "form.search label{flex:1 1 40%}form.search input,form.search select{width:100%}"
      // Lists keep the result, its day, CPU and the sorted figure.
      ".opt,.time{display:none}.say{position:absolute;width:1px;height:1px;overflow:hidden;"
      "clip:rect(0 0 0 0)}"
      // The result's figures and the leaders a figure at a time, charts
      // the width of the screen.
      "table.figures,table.figures tbody,table.figures tr,table.figures td,table.figures th,"
      "table.leaders,table.leaders tbody,table.leaders tr,table.leaders td,table.leaders th"
      "{display:block;width:auto}"
      "table.figures tr.head,table.leaders tr.head{display:none}"
      "table.figures tr{display:grid;grid-template-columns:1fr 1fr;margin-bottom:.8em}"
      "table.figures th,table.figures td.chart,table.figures td.mine,table.figures td[colspan]"
      "{grid-column:1/-1}table.figures td.num{text-align:left}"
      "table.figures td.none{display:none}"
      "td[data-label]::before{content:attr(data-label);display:block;font-size:85%;color:#555}"
      "td.chart{min-width:0;width:auto}td.chart svg.chart{max-width:none}"
      ".wide{overflow-x:visible}.charts{grid-template-columns:1fr}}"
      "</style></head>\n<body>\n"
      "<nav><a href=\"/\">Korvane results</a><a href=\"/search\">Search</a>"
      "<a href=\"/top/cpu\">Top CPUs</a><a href=\"/top/board\">Top video boards</a></nav>\n";
  // The body is added as it stands, markup included; whatever text it holds must have been escaped
  // by the caller.
  page += body;
  page += "</body></html>\n";
  return page;
}

}  // namespace korvane_server
