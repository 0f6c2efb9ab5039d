// The splash screen in-process: its texts, the labels sized to their text
// (right-aligned ones keep their right edge), the centred place, and the
// five-second timer that starts only when asked and then unloads it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "splash.h"

using namespace korvane::ui;

namespace {

// Stands in for the help viewer that Splash's constructor takes. Both calls do nothing, since
// these tests check no help.
class NoHelp final : public IHelpViewer {
 public:
  void ShowTopic(HWND, int) override {}
  void ShowPopup(HWND, int, int, POINT) override {}
};

// Reads at most 511 characters and the terminator, so a longer text would come back cut.
std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[512] = {};
  GetWindowTextW(hwnd, buffer, 512);
  return buffer;
}

// GetWindowRect answers in screen coordinates. MapWindowPoints, with nullptr for the screen, moves
// both corners of the RECT as two points into the parent's client area, where they compare with
// the layout table's pixels.
RECT ClientRectOf(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

class SplashTest : public ::testing::Test {
 protected:
  // Runs after the test body, so the test's local Splash is already destroyed. The message queue
  // belongs to the thread and not to the fixture: whatever stays in it would reach the next test's
  // window.
  void TearDown() override {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    // Takes out any quit still pending from the last window's going, or the next test would find
    // it before its own window had closed.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // Fixture members outlive the Splash that each test builds from them as a local.
  MessageLoop loop;
  NoHelp help;
};

TEST_F(SplashTest, TextsAndPlaces) {
  Splash splash(loop, help, L"http://www.example.test");
  ASSERT_TRUE(splash.Create(GetModuleHandleW(nullptr)));
  EXPECT_EQ(TextOf(splash.control(kLblVersionId)), L"Version 1.0.42");
  EXPECT_EQ(TextOf(splash.control(kLblWarningId)),
            L"The latest version of Korvane is always at http://www.example.test");
  EXPECT_EQ(TextOf(splash.control(kLblCompanyProductId)), L"Zentrix");
  EXPECT_EQ(GetWindowTextLengthW(splash.hwnd()), 0);
  EXPECT_TRUE(GetWindowLongW(splash.hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: a border
  // alone still passes.
  EXPECT_NE(GetWindowLongW(splash.hwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);  // no title bar

  const Dpi dpi = splash.layoutDpi();
  RECT client{};
  GetClientRect(splash.hwnd(), &client);
  EXPECT_EQ(client.right, TwipsToPixelsX(kSplashClientWidth, dpi));
  EXPECT_EQ(client.bottom, TwipsToPixelsY(kSplashClientHeight, dpi));
  RECT window{};
  GetWindowRect(splash.hwnd(), &window);
  // One pixel of tolerance covers the halves lost in the integer divisions.
  EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  // The table gives the controls' places relative to the frame, so the frame's corner is added to
  // each below.
  const RECT frame = TwipsToPixels(kSplashFrameRect, dpi);
  for (const SplashControlDef& def : kSplashControls) {
    // The frame is the container itself, and controls without autoSize are not fitted to a text.
    if (def.id == kSplashFrame1Id || !def.autoSize) continue;
    SCOPED_TRACE(def.id);
    RECT want = TwipsToPixels(def.rect, dpi);
    OffsetRect(&want, frame.left, frame.top);
    const RECT got = ClientRectOf(splash.hwnd(), splash.control(def.id));
    EXPECT_EQ(got.top, want.top);
    if (def.align == SS_RIGHT) {
      EXPECT_EQ(got.right, want.right);
    } else {
      EXPECT_EQ(got.left, want.left);
    }
    // Measured in the font the label really uses, so the expected width holds whichever face the
    // system supplied.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(splash.control(def.id), WM_GETFONT, 0, 0));
    EXPECT_EQ(got.right - got.left, MeasureText(font, TextOf(splash.control(def.id)).c_str()).cx);
  }
}

// A negative inflate shrinks: {0, 0, 100, 50} by 1 becomes {1, 1, 99, 49}, the area left within a
// one-pixel border.
RECT Inside(RECT r, int by) {
  InflateRect(&r, -by, -by);
  return r;
}

// Shared edges count as contained.
bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// IntersectRect returns zero for an empty intersection, so rectangles that merely touch, one's
// right equal to the other's left, do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != 0;
}

// At each common DPI (and with a long web-site address): the whole logo in
// its box, every text within its label, every control inside the frame and
// the frame inside the window, and no two texts over each other.
TEST_F(SplashTest, EverythingShowsAtEachDpi) {
  const struct {
    int dpi;
    const wchar_t* webSite;
  } cases[] = {{96, L"http://www.korvane.example"},
               {120, L"http://www.korvane.example"},
               {144, L"http://www.korvane.example"},
               {96, L"https://downloads.korvane.example/windows/latest"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.dpi << " DPI, " << std::string(c.webSite, c.webSite + wcslen(c.webSite)));
    Splash splash(loop, help, c.webSite);
    ASSERT_TRUE(splash.Create(GetModuleHandleW(nullptr), Dpi{c.dpi, c.dpi}));
    // The layout may settle on a higher DPI than asked for, but not a lower one, and it must be
    // the same on both axes.
    EXPECT_GE(splash.layoutDpi().x, c.dpi);
    EXPECT_EQ(splash.layoutDpi().x, splash.layoutDpi().y);
    RECT client{};
    GetClientRect(splash.hwnd(), &client);
    const RECT frame = ClientRectOf(splash.hwnd(), splash.control(kSplashFrame1Id));
    EXPECT_TRUE(Contains(client, frame));

    const RECT logo = ClientRectOf(splash.hwnd(), splash.control(kPicture1Id));
    EXPECT_GE(logo.right - logo.left, 458);
    EXPECT_GE(logo.bottom - logo.top, 92);
    EXPECT_TRUE(Contains(Inside(frame, 1), logo));

    // Starts with the logo and grows by each label's drawn text, so every label is compared with
    // the logo and all labels before it, and each pair is tested once.
    std::vector<RECT> texts{logo};
    for (const SplashControlDef& def : kSplashControls) {
      if (def.id == kSplashFrame1Id || def.id == kPicture1Id) continue;
      SCOPED_TRACE(def.id);
      HWND label = splash.control(def.id);
      const RECT r = ClientRectOf(splash.hwnd(), label);
      HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
      const SIZE text = MeasureText(font, TextOf(label).c_str());
      EXPECT_GE(r.right - r.left, text.cx);
      EXPECT_GE(r.bottom - r.top, text.cy);
      EXPECT_TRUE(Contains(Inside(frame, 1), r));
      // Where the text is drawn: the label's aligned edge, the text's extent.
      RECT drawn = r;
      // For a label from 100 to 300 with a text 80 wide, right alignment gives 220 to 300 and any
      // other 100 to 180. Comparing drawn extents lets the empty parts of two labels overlap.
      if (def.align == SS_RIGHT) {
        drawn.left = r.right - text.cx;
      } else {
        drawn.right = r.left + text.cx;
      }
      drawn.bottom = r.top + text.cy;
      for (const RECT& other : texts) EXPECT_FALSE(Overlap(drawn, other));
      texts.push_back(drawn);
    }
    // Closes this case's window and handles the messages that leaves before the next case creates
    // its own.
    splash.Unload();
    loop.PumpPending();
  }
}

TEST_F(SplashTest, TimerUnloadsAfterFiveSecondsOnlyOnceStarted) {
  Splash splash(loop, help, L"x");
  ASSERT_TRUE(splash.Create(GetModuleHandleW(nullptr)));
  splash.Show();
  // The 5.5 s wait is longer than the timer's five, so a timer started by Create or Show would
  // have unloaded the window by the check.
  const ULONGLONG start = GetTickCount64();
  while (GetTickCount64() - start < 5500) loop.PumpPending(), Sleep(10);
  ASSERT_NE(splash.hwnd(), nullptr) << "the timer ran before it was started";
  splash.StartTimer();
  const ULONGLONG started = GetTickCount64();
  // 30 s only bounds the wait; the timer's 5 s are checked below.
  while (splash.hwnd() && GetTickCount64() - started < 30000) loop.PumpPending(), Sleep(10);
  EXPECT_EQ(splash.hwnd(), nullptr);
  // A little under 5000 ms, because the tick count advances in coarse steps and may make the wait
  // look shorter than it was.
  EXPECT_GE(GetTickCount64() - started, 4900u);
  // It was the only window: its going ends the program.
  MSG msg;
  // Only looks at the quit; TearDown removes it.
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(SplashTest, CharacterKeyUnloadsArrowKeyDoesNot) {
  Splash splash(loop, help, L"x");
  ASSERT_TRUE(splash.Create(GetModuleHandleW(nullptr)));
  splash.Show();
  // What TranslateMessage makes of the keys: an arrow gives no WM_CHAR.
  PostMessageW(splash.hwnd(), WM_KEYDOWN, VK_LEFT, 0);
  loop.PumpPending();
  EXPECT_NE(splash.hwnd(), nullptr);
  PostMessageW(splash.hwnd(), WM_CHAR, 0x1B, 0);  // Escape
  loop.PumpPending();
  EXPECT_EQ(splash.hwnd(), nullptr);
}

}  // namespace
