// The form in which the store keeps and indexes a name (CPU, video board,
// OS): the name itself up to kNameKeyMaxBytes, else its first bytes, U+FFFF
// and its SHA-256. So every name fits an index row of any database
// (PostgreSQL refuses rows over about 2.7 KB), different names keep
// different keys (groups still match exactly) and a key is its own key.
// U+FFFF never comes out of a page's Windows-1252 text, so no name posted
// can pose as another's key. The name itself stays in the result's fields.
#pragma once

#include <cstddef>
#include <string>

namespace korvane_server {

inline constexpr std::size_t kNameKeyMaxBytes = 200;

std::string NameKey(const std::string& utf8Name);

}  // namespace korvane_server
