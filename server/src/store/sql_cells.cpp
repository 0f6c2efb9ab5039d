// Cell readers: SQLite cells arrive typed, PostgreSQL cells as text.
#include <cstdlib>

#include "intake/number_text.h"
#include "store/sql_connection.h"

namespace korvane_server {

// Converts database cells to C++ values by trying each type the variant may hold, and throws
// StoreError when none fits, so a malformed cell never passes as a default. The optional readers
// turn only null into an empty answer and leave the rest to the plain ones. A double read as an
// integer loses its fraction.
int64_t AsInt(const SqlValue& cell) {
  if (const auto* n = std::get_if<int64_t>(&cell)) return *n;
  if (const auto* d = std::get_if<double>(&cell)) return static_cast<int64_t>(*d);
  if (const auto* s = std::get_if<std::string>(&cell)) {
    if (const auto n = ParseIntegerText(*s)) return *n;
  }
  throw StoreError("a database cell is not a whole number");
}

std::optional<int64_t> AsOptionalInt(const SqlValue& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return std::nullopt;
  return AsInt(cell);
}

double AsDouble(const SqlValue& cell) {
  if (const auto* d = std::get_if<double>(&cell)) return *d;
  if (const auto* n = std::get_if<int64_t>(&cell)) return static_cast<double>(*n);
  if (const auto* s = std::get_if<std::string>(&cell)) {
    char* end = nullptr;
    const double value = std::strtod(s->c_str(), &end);
    // Text must be a number to its end: "12abc" and an empty string both fall through to the
    // throw.
    if (end != s->c_str() && *end == '\0') return value;
  }
  throw StoreError("a database cell is not a number");
}

std::optional<double> AsOptionalDouble(const SqlValue& cell) {
  if (std::holds_alternative<std::monostate>(cell)) return std::nullopt;
  return AsDouble(cell);
}

// Null reads as an empty string here, unlike in the numeric readers, and a double is refused.
std::string AsText(const SqlValue& cell) {
  if (const auto* s = std::get_if<std::string>(&cell)) return *s;
  if (const auto* b = std::get_if<Blob>(&cell)) return b->bytes;
  if (const auto* n = std::get_if<int64_t>(&cell)) return std::to_string(*n);
  if (std::holds_alternative<std::monostate>(cell)) return std::string();
  throw StoreError("a database cell is not text");
}

std::string AsBytes(const SqlValue& cell) {
  if (const auto* b = std::get_if<Blob>(&cell)) return b->bytes;
  const auto* s = std::get_if<std::string>(&cell);
  // The prefix is two characters, so an even length guarantees whole digit pairs and keeps i + 1
  // in range below. "\x4a6f" decodes to the two bytes 74 and 111, and "\x" alone to none.
  if (s == nullptr || s->size() < 2 || (*s)[0] != '\\' || (*s)[1] != 'x' || s->size() % 2 != 0) {
    throw StoreError("a database cell is not a blob");
  }
  std::string bytes;
  bytes.reserve((s->size() - 2) / 2);
  for (std::size_t i = 2; i < s->size(); i += 2) {
    const int high = HexDigitValue((*s)[i]);
    const int low = HexDigitValue((*s)[i + 1]);
    if (high < 0 || low < 0) throw StoreError("a database blob holds a bad hex digit");
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace korvane_server
