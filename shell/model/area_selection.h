// Which areas a Go visits and its reports include: the window's boxes as they
// stand, or a fixed set such as the command line's.
#pragma once

#include <array>

#include "areas.h"

namespace korvane {

class IAreaSelection {
 public:
  virtual ~IAreaSelection() = default;
  // Asked afresh at every visit of the area and again by the reports, so a
  // box toggled during a Go changes the visits after it and the reports.
  virtual bool Selected(Area area) const = 0;
};

// A selection that does not change during the Go.
class AreaSet final : public IAreaSelection {
 public:
  static AreaSet All() {
    AreaSet all;
    all.on_.fill(true);
    all.on_[0] = false;
    return all;
  }
  bool Selected(Area area) const override { return on_[BoxOf(area)]; }
  void Set(Area area, bool on) { on_[BoxOf(area)] = on; }

 private:
  std::array<bool, kAreaCount + 1> on_{};  // by box; box 0 is never an area
};

}  // namespace korvane
