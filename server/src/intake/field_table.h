// The fields of the results page's upload form: name, the test area (box)
// whose group writes it, how its value is written, and how often it may occur.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace korvane_server {

enum class FieldKind {
  kText,    // as stored, any bytes
  kSingle,  // single text: 7 significant digits, "." or "," as decimal separator
  kDouble,  // double text
  kInt16,   // integer text of a 16-bit value
  kInt32,   // integer text of a 32-bit value
  kFlag,    // "True" or "False"
  kHex,     // hex text of a 32-bit value (the checksum)
  kSubmit,  // the Analyze button
};

// What the form may carry under one name: its group, its value form and how
// often it may occur.
struct FieldRule {
  std::string_view name;
  int box;  // 0: written on every page; 1 .. 7: the test area's group
  FieldKind kind;
  int maxCount;   // 1 for a single field; the longest detail list otherwise
  bool required;  // must be present whenever its group is
};

// The longest CPU and application-simulation detail lists accepted; the
// other lists are written over a fixed index range by the program.
constexpr int kMaxCpuDetails = 256;

const std::vector<FieldRule>& FormFields();
const FieldRule* FindField(std::string_view name);
// The most fields a page of the program can hold.
std::size_t MaxFormFields();

}  // namespace korvane_server
