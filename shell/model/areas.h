// The seven test areas of a Go as one table: each area's box, status text,
// name on the command line and in the JSON and CSV, the library its collector
// needs, and its run vectors: the headline figures that the JSON, CSV,
// console and history carry, and the other vectors whose means they list as
// details. The run driver, the command line, the unattended run, Form_Load,
// the run results and the history all read it.
//
// A new figure is one row of the area's figure list in areas.cpp; a new
// column of every figure is one member of Figure with a default, so the
// rows that do not set it stay as they are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "results_model.h"

namespace korvane {

// The areas by the box of Check1 that selects them; a run visits them in
// this order.
enum class Area : int { System = 1, Cpu, Video, OpenGL, Direct3D, Memory, Disk };
constexpr int kAreaCount = 7;

constexpr int BoxOf(Area area) { return static_cast<int>(area); }
// The area of box 1 .. 7; none for box 0 ("All tests") or any other number.
std::optional<Area> AreaOfBox(int box);

// When the report shows a figure of a selected area whose library is there.
enum class ShownWhen {
  Always,
  DirectX6,      // DXVersion is 600 or more
  HasSecondary,  // as DirectX6, and bHasSecondary is set
};

// How a figure is measured, which says how much of other programs' load it
// can bear (the busy-machine gauge's verdict).
enum class FigureKind {
  AllProcessors,  // a thread on every processor: what others take comes off the figure
  SingleThread,   // one thread, timed on each processor in turn
  Memory,         // one thread moving memory: shares the memory bus as well
  Disk,           // the file system cache and the device
  Display,        // drawing: a small share is the display server's, another program
};

// One headline figure: a line of the report's Summary, a figure of the JSON
// and CSV, a series of the history page.
struct Figure {
  const wchar_t* name;        // the model's and the upload form's name; JSON/CSV "name"
  FigureField field;          // its run vector
  const wchar_t* unit;        // the report's words after the value; JSON/CSV "unit"
  const wchar_t* historyKey;  // its key in a history record
  ShownWhen shown = ShownWhen::Always;
  FigureKind kind = FigureKind::Display;
};

// A run vector that is no headline figure: its mean is one of the area's
// details in the JSON and CSV (the memory read, write and copy speeds).
struct DetailVector {
  const wchar_t* name;  // the model's name, also the detail's list and description
  FigureField field;
};

// A stretch of one of the table's constant lists (C++17 has no std::span).
template <class Row>
struct RowList {
  const Row* first = nullptr;
  std::size_t count = 0;
  const Row* begin() const { return first; }
  const Row* end() const { return first + count; }
  bool empty() const { return count == 0; }
  const Row& front() const { return *first; }
};

struct AreaRow {
  Area area;
  const wchar_t* status;        // the status text before the run number: "CPU test "
  const wchar_t* name;          // in /tests, the JSON and the CSV: "cpu"
  Flag ResultsModel::*library;  // the presence flag its collector needs, or none
  bool firstRunOnly;            // its collector runs in run 1 only
  double typicalSeconds;        // one collector call, for a machine without an earlier Go
  RowList<Figure> figures;      // in the report's order
  RowList<DetailVector> detailVectors;
};

// Every area, in box order.
const RowList<AreaRow>& Areas();
const AreaRow& RowOf(Area area);
// The area of that /tests, JSON or CSV name (exact, lower case); none if unknown.
const AreaRow* FindArea(const std::wstring& name);
// The figure of that name; none if no area has it.
const Figure* FindFigure(const std::wstring& name);

// True when the area's collector can run: it needs no library, or its
// library was found.
bool LibraryPresent(const AreaRow& row, const ResultsModel& model);
// True when the report shows the figure for a selected area.
bool FigureShown(const AreaRow& row, const Figure& figure, const ResultsModel& model);

// Calls visit(field) for every run vector of a Go, area by area, the figures
// first: the order in which a Go creates and averages them.
template <class Visit>
void ForEachRunVector(Visit&& visit) {
  for (const AreaRow& area : Areas()) {
    for (const Figure& figure : area.figures) visit(figure.field);
    for (const DetailVector& vector : area.detailVectors) visit(vector.field);
  }
}

}  // namespace korvane
