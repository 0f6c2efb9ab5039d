// The HTML Help viewer against the platform's hhctrl.ocx and the compiled
// help file: a topic opens the help window; a pop-up shows its text, or the
// full topic where the platform has no text pop-ups.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "help_viewer.h"

using korvane::ui::HtmlHelpViewer;

namespace {

std::wstring HelpFileNextToTest() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L'\\') + 1) + L"Kv98.chm";
}

// A top-level window of this process of class cls, once messages have run;
// nullptr when none came within waitMs. A window that must come is given a
// generous time (the viewer loads its engine first); one that must not come
// is looked for a short while.
constexpr int kMustComeMs = 30000;
constexpr int kMustNotComeMs = 2000;
HWND WaitForWindow(const wchar_t* cls, int waitMs = kMustComeMs) {
  for (int i = 0; i < waitMs / 10; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    HWND w = FindWindowW(cls, nullptr);
    DWORD pid = 0;
    if (w && GetWindowThreadProcessId(w, &pid) && pid == GetCurrentProcessId()) return w;
    Sleep(10);
  }
  return nullptr;
}

// Visible top-level windows of this process, after messages have run a while.
int VisibleWindowsOfThisProcess() {
  for (int i = 0; i < 20; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
  int count = 0;
  EnumWindows(
      [](HWND w, LPARAM counter) -> BOOL {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetCurrentProcessId() && IsWindowVisible(w)) ++*reinterpret_cast<int*>(counter);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

TEST(HtmlHelpViewer, TopicOpensTheHelpWindow) {
  ASSERT_NE(GetFileAttributesW(HelpFileNextToTest().c_str()), INVALID_FILE_ATTRIBUTES);
  {
    HtmlHelpViewer viewer(HelpFileNextToTest());
    viewer.ShowTopic(nullptr, 4);
    HWND help = WaitForWindow(L"HH Parent");
    ASSERT_NE(help, nullptr);
  }
  // The viewer closes its windows when it goes.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(FindWindowW(L"HH Parent", nullptr), nullptr);
}

TEST(HtmlHelpViewer, PopupShowsTextOrFallsBackToTheTopic) {
  HtmlHelpViewer viewer(HelpFileNextToTest());
  viewer.ShowPopup(nullptr, 10004, 4, POINT{100, 100});
  // Windows shows the text in a pop-up window; Wine 8 has none and the
  // viewer opens the full topic instead.
  // Both are looked for together: only one of them comes.
  HWND shown = nullptr;
  const ULONGLONG end = GetTickCount64() + kMustComeMs;
  while (!shown && GetTickCount64() < end) {
    shown = WaitForWindow(L"HH Parent", 50);
    if (!shown) shown = WaitForWindow(L"hh_popup", 50);
  }
  EXPECT_NE(shown, nullptr);
}

TEST(HtmlHelpViewer, MissingHelpFileFailsQuietly) {
  // Neither a help window nor a message box comes up without a help file.
  const int before = VisibleWindowsOfThisProcess();
  HtmlHelpViewer viewer(L"C:\\no\\such\\Kv98.chm");
  viewer.ShowTopic(nullptr, 1);
  viewer.ShowPopup(nullptr, 10002, 2, POINT{0, 0});
  EXPECT_EQ(VisibleWindowsOfThisProcess(), before);
  EXPECT_EQ(WaitForWindow(L"HH Parent", kMustNotComeMs), nullptr);
}

}  // namespace
