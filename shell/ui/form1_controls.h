// The main window's controls: kind, caption, place (twips), font, tool tip
// and help topics. The order of the table is the creation order, and so the
// tab order.
#pragma once

#include <array>

#include "form1_ids.h"
#include "layout.h"

namespace korvane::ui {

enum class ControlKind {
  Frame,
  CheckBox,
  PushButton,
  TextBox,
  ReportBox,
  UpDown,
  Label,
  StatusLabel
};

struct ControlDef {
  int id;
  ControlKind kind;
  const wchar_t* caption;
  TwipRect rect;    // relative to the client area, or to the container frame
  int containerId;  // 0: the window itself
  FontStyle font;
  const wchar_t* toolTip;  // nullptr: none
  int f1Topic;             // 0: none (the window's topic serves)
  int popupTopic;
};

// Client area of Form1 in twips, and its own help topic.
inline constexpr int kForm1ClientWidth = 9105;
inline constexpr int kForm1ClientHeight = 6405;
inline constexpr int kForm1HelpTopic = 1;

inline constexpr FontStyle kSans135{L"MS Sans Serif", 1350, false};
inline constexpr FontStyle kSans24{L"MS Sans Serif", 2400, false};
inline constexpr FontStyle kSans12{L"MS Sans Serif", 1200, false};
inline constexpr FontStyle kArial18Bold{L"Arial", 1800, true};

// clang-format off
inline constexpr std::array<ControlDef, 16> kForm1Controls{{
  // id              kind                      caption                place (twips)             in         font          tool tip                                          F1  pop-up
  {kCheck1Id + 0, ControlKind::CheckBox,    L"All tests",          {7680, 7440, 1335, 495},  0,         kSans135,     L"Toggle all tests",                                 2, 10002},
  {kCheck1Id + 1, ControlKind::CheckBox,    L"System Information", {240, 480, 2895, 495},    0,         kSans135,     L"Enable/disable system information determination",  3, 10003},
  {kCheck1Id + 2, ControlKind::CheckBox,    L"CPU Test",           {240, 1080, 2895, 495},   0,         kSans135,     L"Enable/disable CPU test",                          4, 10004},
  {kCheck1Id + 3, ControlKind::CheckBox,    L"Video Test",         {240, 1680, 2895, 495},   0,         kSans135,     L"Enable/disable video test",                        5, 10005},
  {kCheck1Id + 4, ControlKind::CheckBox,    L"OpenGL test",        {240, 2280, 2895, 495},   0,         kSans135,     L"Enable/disable OpenGL test",                       6, 10006},
  {kCheck1Id + 5, ControlKind::CheckBox,    L"Direct3D Test",      {240, 2880, 2895, 495},   0,         kSans135,     L"Enable/disable Direct3D test",                     7, 10007},
  {kCheck1Id + 6, ControlKind::CheckBox,    L"Memory Test",        {240, 3480, 2895, 495},   0,         kSans135,     L"Enable/disable memory test",                       8, 10008},
  {kCheck1Id + 7, ControlKind::CheckBox,    L"Disk Test",          {240, 4080, 2895, 495},   0,         kSans135,     L"Enable/disable disk test",                         9, 10009},
  {kGoId,         ControlKind::PushButton,  L"Go",                 {120, 4800, 1215, 615},   0,         kSans24,      L"Run selected tests",                              11, 10010},
  {kFrame1Id,     ControlKind::Frame,       L"Tests to run",       {120, 120, 3135, 4575},   0,         kMsSansSerif825, nullptr,                                          0, 10011},
  {kText1Id,      ControlKind::TextBox,     L"3",                  {1440, 4920, 375, 450},   0,         kSans135,     L"Number of test repetitions",                      10, 10012},
  {kLabel1Id,     ControlKind::Label,       L"time(s)",            {2160, 4920, 840, 360},   0,         kSans135,     nullptr,                                             0, 10013},
  {kText2Id,      ControlKind::ReportBox,   L"",                   {3480, 120, 5535, 6015},  0,         kSans12,      L"Test results report",                             12, 10014},
  {kFrame2Id,     ControlKind::Frame,       L"Status",             {0, 5400, 3375, 975},     0,         kMsSansSerif825, nullptr,                                          0, 10015},
  {kLabel2Id,     ControlKind::StatusLabel, L"",                   {120, 240, 3135, 615},    kFrame2Id, kArial18Bold, L"Current test status",                              0, 10016},
  {kUpDown1Id,    ControlKind::UpDown,      L"",                   {1800, 4920, 240, 465},   0,         kMsSansSerif825, L"Increment/decrement repeat count",                 0, 10035},
}};
// clang-format on

// Repeat spinner range and start value.
inline constexpr int kRepeatMin = 1;
inline constexpr int kRepeatMax = 9;
inline constexpr int kRepeatDefault = 3;

// The control's row in the table, or nullptr.
inline const ControlDef* FindForm1Control(int id) {
  for (const auto& c : kForm1Controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

}  // namespace korvane::ui
