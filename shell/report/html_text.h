// Text as the desktop's HTML pages (the results page, the history page) write
// it: the one escaper for cell text and attribute values.
#pragma once

#include <string>

namespace korvane {

// & < > " ' written as character references, so the text can stand in cell
// text and in an attribute value quoted either way.
std::wstring HtmlEscape(const std::wstring& text);

// HtmlEscape's text as UTF-8, for the history page and its charts.
std::string HtmlUtf8(const std::wstring& text);

// An attribute value as the results page writes it: bare when it holds
// nothing that would end it, else quoted and escaped.
std::wstring AttributeValue(const std::wstring& value);

}  // namespace korvane
