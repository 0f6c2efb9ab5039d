// Decodes an application/x-www-form-urlencoded body into its fields, in the
// order they were posted, keeping every byte of names and values as sent.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvane_server {

struct FormField {
  std::string name;   // decoded bytes
  std::string value;  // decoded bytes, in the sender's code page
};

struct FormBody {
  std::vector<FormField> fields;
  std::string error;  // empty when the body decoded
};

// "+" is a blank and "%XY" a byte; a "%" not followed by two hex digits, a
// field without "=" or with an empty name, or more than `maxFields` fields
// makes the whole body malformed (error set, fields cleared).
FormBody ParseFormBody(std::string_view body, std::size_t maxFields);

}  // namespace korvane_server
