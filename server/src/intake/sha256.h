// SHA-256 of a byte string, for telling a submission posted again from a new
// one: an attacker must not be able to make a different page look the same.
#pragma once

#include <string>
#include <string_view>

namespace korvane_server {

// The 32-byte digest as 64 lowercase hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace korvane_server
