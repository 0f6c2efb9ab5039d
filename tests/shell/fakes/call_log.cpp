// Queries over the shared call log.
#include "fakes/call_log.h"

#include <algorithm>

namespace korvane::fakes {

// Linear scans over the logged entries: Count needs the whole string to be equal, Only just a
// matching start.
std::size_t CallLog::Count(const std::wstring& entry) const {
  return static_cast<std::size_t>(std::count(entries_.begin(), entries_.end(), entry));
}

std::vector<std::wstring> CallLog::Only(std::initializer_list<std::wstring> prefixes) const {
  std::vector<std::wstring> kept;
  for (const auto& entry : entries_) {
    for (const auto& prefix : prefixes) {
      if (entry.compare(0, prefix.size(), prefix) == 0) {
        kept.push_back(entry);
        // Without this, an entry that fits two prefixes would be kept twice.
        break;
      }
    }
  }
  return kept;
}

}  // namespace korvane::fakes
