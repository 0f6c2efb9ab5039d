// Small pieces shared by the server's pages: escaping and number texts.
#pragma once

#include <string>
#include <string_view>

namespace korvane_server {

// & < > " ' as character references; for element text and quoted attributes.
std::string HtmlEscape(std::string_view text);

// A figure for people: up to 4 significant digits, no exponent below 1e9.
std::string FigureText(double value);

// "1st", "62nd", "100th".
std::string Ordinal(int n);

// The page frame around a body: head with title and style, UTF-8.
std::string HtmlPage(std::string_view title, std::string_view body);

}  // namespace korvane_server
