// Small pieces shared by the server's pages: escaping and number texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane_server {

// & < > " ' as character references; for element text and quoted attributes.
std::string HtmlEscape(std::string_view text);

// A figure for people: up to 4 significant digits, no exponent below 1e9.
std::string FigureText(double value);

// "1st", "62nd", "100th".
std::string Ordinal(int n);

// "1,204": a count with its thousands grouped.
std::string CountText(int64_t n);

// A figure with its unit, "245.5 MIPS"; a unitless score alone.
std::string FigureWithUnit(double value, std::string_view unit);

// "2026-12-18T20:00:00Z" as "2026-12-18 20:00:00 UTC"; anything else as it is.
std::string UtcText(std::string_view iso);

// Percent-encoding of one query value or path piece (unreserved characters kept).
std::string UrlEncode(std::string_view text);

// The page frame around a body: head with title and style, UTF-8.
std::string HtmlPage(std::string_view title, std::string_view body);

}  // namespace korvane_server
