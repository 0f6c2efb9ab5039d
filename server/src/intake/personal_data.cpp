// The user-name folder is found by the folder names Windows puts profiles
// under, compared without regard to letter case and after percent-escapes are
// decoded, so "C:\Users\x", "C:/users/x" and
// "file:///C:/Documents%20and%20Settings/x" are all read alike.
#include "intake/personal_data.h"

#include <cctype>

#include "intake/number_text.h"

namespace korvane_server {
namespace {

// Percent-escapes decoded (a broken one kept as it stands), ASCII letters in
// lower case.
std::string FolderKey(std::string_view folder) {
  std::string key;
  for (std::size_t i = 0; i < folder.size(); ++i) {
    char c = folder[i];
    if (c == '%' && i + 2 < folder.size() && HexDigitValue(folder[i + 1]) >= 0 &&
        HexDigitValue(folder[i + 2]) >= 0) {
      c = static_cast<char>(HexDigitValue(folder[i + 1]) * 16 + HexDigitValue(folder[i + 2]));
      i += 2;
    }
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

// A folder whose next folder is named after the user.
bool HoldsProfiles(std::string_view folder) {
  const std::string key = FolderKey(folder);
  if (key == "users" || key == "documents and settings" || key == "profiles") return true;
  // The 8.3 short name of "Documents and Settings", as some profile paths carry it.
  const std::string_view shortName = "docume~";
  if (key.size() <= shortName.size() || key.compare(0, shortName.size(), shortName) != 0) {
    return false;
  }
  for (std::size_t i = shortName.size(); i < key.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(key[i]))) return false;
  }
  return true;
}

}  // namespace

std::string WithoutUserName(std::string_view location) {
  std::string out;
  bool nameNext = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = location.find_first_of("\\/", start);
    const std::string_view folder = location.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Doubled separators make empty folders, which Windows skips: the name
    // is the next folder that is not empty.
    if (nameNext && !folder.empty()) {
      out += kUserMarker;
      nameNext = false;
    } else {
      out += folder;
      if (HoldsProfiles(folder)) nameNext = true;
    }
    if (end == std::string_view::npos) break;
    out += location[end];
    start = end + 1;
  }
  return out;
}

std::string KeptValue(std::string_view name, const std::string& value) {
  if (name == kLocationField) return WithoutUserName(value);
  if (name == kSerialField) return std::string();
  return value;
}

void DropPersonalData(Submission& submission) {
  for (FormField& field : submission.fields) {
    if (field.name != kLocationField && field.name != kSerialField) continue;
    if (field.name == kSerialField && !field.value.empty()) submission.facts.psnSent = true;
    field.value = KeptValue(field.name, field.value);
  }
}

}  // namespace korvane_server
