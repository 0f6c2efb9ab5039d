// Results as CSV (RFC 4180): a head line, then one line per result; a
// value holding a comma, a double quote or a line break is quoted, its
// quotes doubled. Lines end with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "store/types.h"

namespace korvane_server {

std::string CsvValue(std::string_view text);
// A cell of text a sender wrote (names, the OS): as CsvValue, but one that
// begins with "=", "+", "-", "@", a tab or a CR gets a "'" in front, so no
// spreadsheet reads it as a formula. Numbers are written as numbers, never
// through this: a negative figure stays a number.
std::string CsvText(std::string_view text);
std::string CsvHead();
// `baseUrl` makes the permanent link absolute.
std::string CsvLine(const StoredResult& result, const std::string& baseUrl);

}  // namespace korvane_server
