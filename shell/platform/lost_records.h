// The Gos whose history record could not be kept (a full disk, a read-only
// history file), remembered in the registry, since the
// history file is the one place that could not take them. The history page
// and /history name them, so no Go goes missing without a word. The key is
// a subkey of the settings' key, whose own values stay the user's.
#pragma once

#include <string>
#include <vector>

namespace korvane {

struct LostRecord {
  std::wstring time;    // the Go's local time stamp
  std::wstring reason;  // the platform's words: "Disk full."
};

// Key (under HKEY_CURRENT_USER) and value: one "time<TAB>reason" a line.
constexpr wchar_t kLostRecordsKey[] = L"Software\\Korvane\\History";
constexpr wchar_t kLostRecordsValue[] = L"NotKept";
// The most recent ones kept; older ones give way.
constexpr size_t kLostRecordsKept = 20;

// Adds one; false when the registry refused it too.
bool RememberLostRecord(const LostRecord& lost);
// Oldest first; none when nothing was lost.
std::vector<LostRecord> LostRecords();

}  // namespace korvane
