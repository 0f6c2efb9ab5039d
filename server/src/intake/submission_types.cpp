// The headline figures in the order they are stored, with the range of
// means each may take.
#include "intake/submission_types.h"

namespace korvane_server {
namespace {

// One row for each headline figure, used both by name and by position. ImplausibleField takes the
// field name and bounds from it, ReadSubmission fills slot i of a submission's figures from row i,
// and ResultJson labels slot i with the same row. Moving a row would therefore put stored values
// under another name. Rows are not grouped by area, so the area has to be read from the row and
// not inferred from its position.
const std::array<FigureInfo, kFigureCount> kFigures = {{
    {"dhrys", "CPU Integer", "MIPS", Area::kCpu, 0, 1e8},
    {"whets", "CPU Floating Point", "MFLOPS", Area::kCpu, 0, 1e8},
    {"vidMPS", "Video(2D)", "MPixels/s", Area::kVideo2d, 0, 1e6},
    {"DDMPS", "Direct3D", "MPixels/s", Area::kDirect3d, 0, 1e7},
    {"GLMPS", "OpenGL", "MPixels/s", Area::kOpenGl, 0, 1e7},
    {"MemAccessSpeed", "Memory", "MB/s", Area::kMemory, 0, 1e8},
    {"cachedSpeed", "Cached Disk", "MB/s", Area::kDisk, 0, 1e8},
    {"uncachedSpeed", "Uncached Disk", "MB/s", Area::kDisk, 0, 1e7},
    {"icpu", "Integer application simulation", "", Area::kCpu, 0, 1e8},
    {"ifpu", "Floating point application simulation", "", Area::kCpu, 0, 1e8},
    {"immx", "MMX application simulation", "", Area::kCpu, 0, 1e8},
    {"ADDNullScore", "Direct3D Null driver score", "", Area::kDirect3d, -3, 1e7},
    {"ADDPrimaryScore", "Direct3D Primary driver score", "", Area::kDirect3d, -3, 1e7},
    {"ADDSecondaryScore", "Direct3D Secondary driver score", "", Area::kDirect3d, -3, 1e7},
}};

}  // namespace

const std::array<FigureInfo, kFigureCount>& Figures() { return kFigures; }

}  // namespace korvane_server
