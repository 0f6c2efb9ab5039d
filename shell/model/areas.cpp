// The table of the seven areas and their run vectors.
#include "areas.h"

#include <iterator>

namespace korvane {
namespace {

using M = ResultsModel;

template <class Row, std::size_t N>
constexpr RowList<Row> List(const Row (&rows)[N]) {
  // N is deduced from the array, so adding a row to a table needs no count changed by hand.
  return RowList<Row>{rows, N};
}

constexpr Figure kCpuFigures[] = {
    {L"dhrys", &M::dhrys, L"MIPS (Integer operations)", L"dhrys", ShownWhen::Always,
     FigureKind::AllProcessors},
    {L"whets", &M::whets, L"MFLOPS (Floating point operations)", L"whets", ShownWhen::Always,
     FigureKind::AllProcessors},
    {L"icpu", &M::icpu, L"(Integer application simulation)", L"icpu", ShownWhen::Always,
     FigureKind::SingleThread},
    {L"ifpu", &M::ifpu, L"(Floating point application simulation)", L"ifpu", ShownWhen::Always,
     FigureKind::SingleThread},
    {L"immx", &M::immx, L"(MMX application simulation)", L"immx", ShownWhen::Always,
     FigureKind::SingleThread},
};

constexpr Figure kVideoFigures[] = {
    {L"vidMPS", &M::vidMPS, L"Video MPixels/s", L"vidMPS"},
};

constexpr Figure kOpenGLFigures[] = {
    {L"GLMPS", &M::GLMPS, L"OpenGL MPixels/s", L"GLMPS"},
};

// With bDirect3D set, a DXVersion of 500 shows DDMPS alone, 600 adds the Null and Primary scores,
// and the Secondary score also needs bHasSecondary.
constexpr Figure kDirect3DFigures[] = {
    {L"DDMPS", &M::DDMPS, L"Direct3D MPixels/s", L"DDMPS"},
    {L"ADDNullScore", &M::ADDNullScore, L"Direct3D Null driver score", L"ADDNullScore",
     ShownWhen::DirectX6},
    {L"ADDPrimaryScore", &M::ADDPrimaryScore, L"Direct3D Primary driver score", L"ADDPrimaryScore",
     ShownWhen::DirectX6},
    {L"ADDSecondaryScore", &M::ADDSecondaryScore, L"Direct3D Secondary driver score",
     L"ADDSecondaryScore", ShownWhen::HasSecondary},
};

constexpr Figure kMemoryFigures[] = {
    {L"MemAccessSpeed", &M::MemAccessSpeed, L"RAM MB/s", L"MemAccessSpeed", ShownWhen::Always,
     FigureKind::Memory},
};

// These vectors are not in the area's figure list, so FindFigure(L"MemReadSpeed") answers null.
constexpr DetailVector kMemoryDetailVectors[] = {
    {L"MemReadSpeed", &M::MemReadSpeed},
    {L"MemWriteSpeed", &M::MemWriteSpeed},
    {L"MemCopySpeed", &M::MemCopySpeed},
};

constexpr Figure kDiskFigures[] = {
    {L"cachedSpeed", &M::cachedSpeed, L"cached disk MB/s", L"cachedSpeed", ShownWhen::Always,
     FigureKind::Disk},
    {L"uncachedSpeed", &M::uncachedSpeed, L"uncached disk MB/s", L"uncachedSpeed",
     ShownWhen::Always, FigureKind::Disk},
};

// The typical seconds were seen on a four-core desktop under Wine.
constexpr AreaRow kAreas[] = {
    {Area::System, L"System test ", L"system", nullptr, true, 2, {}, {}},
    {Area::Cpu, L"CPU test ", L"cpu", nullptr, false, 12, List(kCpuFigures), {}},
    {Area::Video, L"Video test ", L"video", nullptr, false, 4, List(kVideoFigures), {}},
    {Area::OpenGL, L"OpenGL test ", L"opengl", &M::bOpenGL, false, 4, List(kOpenGLFigures), {}},
    {Area::Direct3D,
     L"Direct3D test ",
     L"direct3d",
     &M::bDirect3D,
     false,
     12,
     List(kDirect3DFigures),
     {}},
    {Area::Memory, L"Memory test ", L"memory", nullptr, false, 3, List(kMemoryFigures),
     List(kMemoryDetailVectors)},
    {Area::Disk, L"Disk test ", L"disk", nullptr, false, 6, List(kDiskFigures), {}},
};
// InBoxOrder and RowOf index the table on the strength of this count.
static_assert(std::size(kAreas) == kAreaCount, "one row per area");

// Evaluated at compile time, so a row inserted or moved out of order stops the build instead of
// making RowOf answer the wrong area.
constexpr bool InBoxOrder() {
  for (int i = 0; i < kAreaCount; ++i) {
    if (BoxOf(kAreas[i].area) != i + 1) return false;
  }
  return true;
}
static_assert(InBoxOrder(), "the rows stand in box order, so row i is box i + 1");

// Has static storage, so the reference that Areas() returns stays valid for the whole program.
constexpr RowList<AreaRow> kAreaList = List(kAreas);

}  // namespace

std::optional<Area> AreaOfBox(int box) {
  // The range is checked before the cast, so 0 and 8 give nullopt instead of an Area that has no
  // row.
  if (box < 1 || box > kAreaCount) return std::nullopt;
  return static_cast<Area>(box);
}

const RowList<AreaRow>& Areas() { return kAreaList; }

// There is no range check here: area must be one of the seven. A number from outside should go
// through AreaOfBox first.
const AreaRow& RowOf(Area area) { return kAreas[BoxOf(area) - 1]; }

// The match is exact, including case, and an unknown name gives null. The pointer leads into the
// static table, so the caller must not free it.
const AreaRow* FindArea(const std::wstring& name) {
  for (const AreaRow& row : kAreas) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Searches the areas in box order and returns the first match; an area with an empty list, such as
// System, adds nothing.
const Figure* FindFigure(const std::wstring& name) {
  for (const AreaRow& row : kAreas) {
    for (const Figure& figure : row.figures) {
      if (name == figure.name) return &figure;
    }
  }
  return nullptr;
}

bool LibraryPresent(const AreaRow& row, const ResultsModel& model) {
  // A null member pointer means that the area needs no library, and it must be tested first
  // because applying it to the model would be undefined. Only the OpenGL and Direct3D rows name a
  // flag.
  return !row.library || model.*row.library != kFalse;
}

bool FigureShown(const AreaRow& row, const Figure& figure, const ResultsModel& model) {
  // Comes before the figure's own condition, so a missing library hides even the figures marked
  // Always.
  if (!LibraryPresent(row, model)) return false;
  switch (figure.shown) {
    case ShownWhen::Always:
      return true;
    case ShownWhen::DirectX6:
      return model.DXVersion >= 600;
    case ShownWhen::HasSecondary:
      return model.DXVersion >= 600 && model.bHasSecondary != kFalse;
  }
  // Reached only if `shown` holds none of the three values above; such a figure stays hidden.
  return false;
}

}  // namespace korvane
