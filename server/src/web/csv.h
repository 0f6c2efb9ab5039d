// Results as CSV (RFC 4180): a head line, then one line per result; a
// value holding a comma, a double quote or a line break is quoted, its
// quotes doubled. Lines end with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "store/types.h"

namespace korvane_server {

std::string CsvValue(std::string_view text);
std::string CsvHead();
// `baseUrl` makes the permanent link absolute.
std::string CsvLine(const StoredResult& result, const std::string& baseUrl);

}  // namespace korvane_server
