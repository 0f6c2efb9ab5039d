// Messages the test modules would have shown in a box during an unattended
// Go: the process-wide switch that tells them to write them down instead,
// and reading what they wrote.
#pragma once

#include <string>
#include <vector>

namespace korvane {

// The environment variable of the test modules' unattended switch: the full
// path of the notice file (see testcommon/message_box.h for its lines).
constexpr wchar_t kUnattendedVariable[] = L"KORVANE_UNATTENDED";

struct Notice {
  std::wstring caption;
  std::wstring text;
};

// The notices of a notice file's bytes (ANSI code page). A line without its
// CR LF (cut short) is taken as it stands; empty lines are skipped.
std::vector<Notice> ParseNotices(const std::string& bytes);

// While it lives, the switch is set to a fresh notice file in the temporary
// folder; afterwards the variable is removed and the file deleted.
class UnattendedSwitch {
 public:
  UnattendedSwitch();
  ~UnattendedSwitch();
  UnattendedSwitch(const UnattendedSwitch&) = delete;
  UnattendedSwitch& operator=(const UnattendedSwitch&) = delete;

  bool active() const { return !path_.empty(); }
  // Every notice written so far.
  std::vector<Notice> Notices() const;

 private:
  std::wstring path_;
};

}  // namespace korvane
