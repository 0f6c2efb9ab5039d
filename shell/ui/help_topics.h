// The help file's full topics by number, each a page of the compiled help.
#pragma once

namespace korvane::ui {

struct HelpTopicPage {
  int topic;
  const wchar_t* page;
};

inline constexpr HelpTopicPage kHelpTopicPages[] = {
    {1, L"index.html"}, {2, L"all_tests.html"}, {3, L"system.html"},   {4, L"cpu.html"},
    {5, L"video.html"}, {6, L"opengl.html"},    {7, L"direct3d.html"}, {8, L"memory.html"},
    {9, L"disk.html"},  {10, L"repeat.html"},   {11, L"go.html"},      {12, L"report.html"},
};

// The page of a topic; the window's own page for a number it does not know.
inline const wchar_t* PageOfTopic(int topic) {
  for (const auto& t : kHelpTopicPages) {
    if (t.topic == topic) return t.page;
  }
  return kHelpTopicPages[0].page;
}

}  // namespace korvane::ui
