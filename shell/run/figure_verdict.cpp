// The verdict per figure kind. The bars, in processors of other load:
// - single thread: a quarter of a processor. The figure is timed on each
//   processor in turn and keeps the upper quartile, so it rides out a busy
//   processor or two; but on machines whose processors share cores (SMT,
//   virtual machines) a busy neighbour slows the shared core by up to 1.7
//   times (measured here for the image filter), and a quarter processor
//   is already a neighbour busy a quarter of the time.
// - every processor: what others take comes straight off the figure (a
//   share of load/processors), so the bar is 2 % of the machine, the size of
//   the figure's own spread on a quiet machine, and at least 0.1.
// - memory and disk: half a processor. One thread moving memory is bound by
//   the memory bus and the cache, which a busy program shares whatever
//   processor it runs on, but a light one barely touches.
// - drawing: half a processor. The drawing runs on the caller's thread (and
//   on this process's rendering threads), with a small share in the display
//   server or compositor, which is another program: under Wine on Xvfb the
//   X server used 0.08 s of processor time over three 2D tests of 1.8 s.
#include "run/figure_verdict.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvane {
namespace {}  // namespace

FigureKind KindOf(FigureField field) {
  for (const AreaRow& area : Areas()) {
    for (const Figure& figure : area.figures) {
      if (figure.field == field) return figure.kind;
    }
  }
  return FigureKind::Display;
}

double QuietBelow(FigureKind kind, int processors) {
  switch (kind) {
    case FigureKind::AllProcessors:
      return std::max(0.1, 0.02 * std::max(1, processors));
    case FigureKind::SingleThread:
      return 0.25;
    case FigureKind::Memory:
    case FigureKind::Disk:
    case FigureKind::Display:
      return 0.5;
  }
  return 0.25;
}

FigureVerdict Judge(FigureKind kind, const std::vector<double>& loads, int processors) {
  FigureVerdict v;
  double sum = 0;
  int count = 0;
  bool allBelow = true;
  const double bar = QuietBelow(kind, processors);
  for (double load : loads) {
    if (std::isnan(load)) continue;
    sum += load;
    ++count;
    v.highest = std::max(v.highest, load);
    if (!(load < bar)) allBelow = false;
  }
  v.measured = count > 0;
  v.otherLoad = v.measured ? sum / count : std::nan("");
  v.quiet = v.measured && allBelow;
  return v;
}

std::string LoadText(double load) {
  if (!std::isfinite(load)) return "0.0";
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f", load);
  return buffer;
}

std::wstring BusyNotice(Area area, double otherLoad, int processors) {
  const std::string load = LoadText(otherLoad);
  // The area's status text, "CPU test ", begins the notice.
  return std::wstring(RowOf(area).status) + L"measured while other programs kept " +
         std::wstring(load.begin(), load.end()) + L" of " + std::to_wstring(processors) +
         L" processors busy: figures may read low";
}

}  // namespace korvane
