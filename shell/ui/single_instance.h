// One Korvane at a time for each logged-on user: a named mutex in the
// session's namespace whose name carries the user's security identifier. A
// second start finds it taken, brings the running window to the front and
// ends, so two Gos never fight over the screen and the results page.
#pragma once

#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace korvane::ui {

// "Local\Korvane-<user SID>"; "Local\Korvane" when the SID cannot be read.
std::wstring SingleInstanceName();

class SingleInstance {
 public:
  SingleInstance();
  // False when another Korvane of this user holds the name.
  bool first() const { return first_; }

 private:
  UniqueKernelHandle mutex_;
  bool first_ = true;
};

// Brings the running Korvane's main window (or its splash screen while it is
// still starting) to the front; false when none was found.
bool ActivateRunningInstance();

}  // namespace korvane::ui
