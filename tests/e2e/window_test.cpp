// The main window on the real platform, in-process: layout from the control
// table at the screen's DPI, tab order, spinner, Form_Load through the window,
// the "All tests" box, pointers, help and a Go that the window outlives.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/fake_engine.h"
#include "form1.h"
#include "message_box.h"

using namespace korvane;
using namespace korvane::ui;
using korvane::fakes::FakeEngine;
using korvane::fakes::FakeEngineFactory;

namespace {

// Keeps each help request as a string, such as "topic 3" or "popup 5/2", in the order the calls
// came. The window and the point are not recorded.
class RecordingHelp final : public IHelpViewer {
 public:
  void ShowTopic(HWND, int topic) override { calls.push_back(L"topic " + std::to_wstring(topic)); }
  void ShowPopup(HWND, int popupTopic, int pageTopic, POINT) override {
    calls.push_back(L"popup " + std::to_wstring(popupTopic) + L"/" + std::to_wstring(pageTopic));
  }
  std::vector<std::wstring> calls;
};

// Turns the child's screen rectangle into the parent's client coordinates, where it can be
// compared with the control table's pixels.
RECT ClientRectOf(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The large buffer is for the report box; text beyond 8191 characters would be cut.
std::wstring TextOf(HWND hwnd) {
  wchar_t buffer[8192] = {};
  GetWindowTextW(hwnd, buffer, 8192);
  return buffer;
}

// Types a key, with Shift held when asked.
void TypeKey(WORD vk, bool shift = false) {
  // Four events are the most one call needs: Shift down, key down, key up, Shift up. SendInput
  // feeds the system's input and not a given window, so the form must be in the foreground with
  // the focus set beforehand, and the caller must pump afterwards for the key to be handled.
  INPUT in[4]{};
  UINT n = 0;
  auto add = [&](WORD key, DWORD flags) {
    in[n].type = INPUT_KEYBOARD;
    in[n].ki.wVk = key;
    in[n].ki.dwFlags = flags;
    ++n;
  };
  if (shift) add(VK_SHIFT, 0);
  add(vk, 0);
  add(vk, KEYEVENTF_KEYUP);
  // Shift goes up last, so it covers the whole keystroke and is not still held for the next key
  // typed.
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  // SendInput returns how many events it inserted, fewer when input is blocked. A failed ASSERT
  // leaves only this helper; the calling test carries on.
  ASSERT_EQ(SendInput(n, in, sizeof(INPUT)), n);
}

// Builds everything the form depends on but not the form itself, so a test can script the engine's
// answers or failures first and then call Make or MakeLoaded.
class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_UPDOWN_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    // Message boxes go into boxes and are answered with OK, so no test waits for a user. The
    // handler captures this, so TearDown has to put the previous one back before the fixture is
    // destroyed.
    previous_ = SetMessageBoxHandler(
        [this](HWND, const std::wstring& text, const std::wstring& title, unsigned) {
          boxes.push_back(title + L": " + text);
          return IDOK;
        });
    // The default answer for the library probes is "present"; a 0.0 means the library is missing,
    // as MissingLibrariesDisableTheirBoxesForGood uses it.
    engine.Answer(L"SystemInfo.ProbeResult", 1.0);
  }
  // The order matters: the form goes first, while COM is still initialised and its message boxes
  // are still caught, then its remaining messages and the quit, then the handler, and COM last.
  void TearDown() override {
    form.reset();
    // Even with 0 ms the loop body runs once, so messages already queued are handled.
    Pump(0);
    // The window's going posted the program's end; the next test starts anew.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    SetMessageBoxHandler(std::move(previous_));
    CoUninitialize();
  }

  // Creates the window without running Form_Load, which is enough for tests of layout, styles and
  // the spinner.
  void Make() {
    form = std::make_unique<Form1>(Form1Deps{factory, modules, help, loop, DefaultSettings()});
    ASSERT_TRUE(form->Create(GetModuleHandleW(nullptr)));
  }
  // Form_Load runs before the window is shown. Foreground is needed because TypeKey's input goes
  // to whichever window has it.
  void MakeLoaded() {
    Make();
    ASSERT_EQ(form->Load().outcome, FormLoadResult::Outcome::Loaded);
    form->Show();
    SetForegroundWindow(form->hwnd());
  }
  // Runs the window's messages for ms milliseconds.
  void Pump(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    do {
      loop.PumpPending();
      // Gives up the processor between rounds instead of spinning until the time is over.
      Sleep(1);
    } while (GetTickCount64() < end);
  }
  // The boxes' ids follow one another from kCheck1Id; index 0 is the hidden "All tests" box and 1
  // to 7 are the visible areas.
  HWND Box(int i) const { return form->control(kCheck1Id + i); }

  // Members are destroyed in reverse order of declaration, so the loop, help, engine, factory and
  // modules declared here are still there when form goes. Keep form below them.
  MessageLoop loop;
  RecordingHelp help;
  FakeEngine engine;
  FakeEngineFactory factory{engine};
  NoModuleCollectors modules;
  std::unique_ptr<Form1> form;
  // One entry for each message box shown, as "title: text".
  std::vector<std::wstring> boxes;

 private:
  MessageBoxHandler previous_;
};

// The quit comes as soon as the last window goes, a Go still running or not,
// so that the Go's waits and yields end; only once.
TEST(MessageLoopTest, TheLastWindowGoingQuitsEvenDuringAHandler) {
  MessageLoop loop;
  MSG msg;
  loop.WindowOpened();
  loop.WindowOpened();
  loop.HandlerBegan();
  loop.WindowClosed();
  // One of the two windows is still open, so there must be no quit yet.
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  loop.WindowClosed();
  // Removes the quit, so that the last check can only find a second one, posted when the handler
  // ends.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  loop.HandlerEnded();
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Form1Test, ControlsSitWhereTheTableSaysAtTheScreenDpi) {
  Make();
  const Dpi dpi = ScreenDpi();
  RECT client{};
  GetClientRect(form->hwnd(), &client);
  EXPECT_EQ(client.right, TwipsToPixelsX(kForm1ClientWidth, dpi));
  EXPECT_EQ(client.bottom, TwipsToPixelsY(kForm1ClientHeight, dpi));
  for (const ControlDef& def : kForm1Controls) {
    SCOPED_TRACE(def.id);
    HWND ctl = form->control(def.id);
    ASSERT_NE(ctl, nullptr);
    RECT want = TwipsToPixels(def.rect, dpi);
    // A contained control's place is relative to its frame. Frame and control are converted to
    // pixels separately and then added, so rounding happens on each part and not on the sum.
    if (def.containerId) {
      const RECT frame = TwipsToPixels(FindForm1Control(def.containerId)->rect, dpi);
      OffsetRect(&want, frame.left, frame.top);
    }
    const RECT got = ClientRectOf(form->hwnd(), ctl);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(ctl, WM_GETFONT, 0, 0));
    // The spinner's position is checked, but not its font or its size.
    if (def.kind == ControlKind::UpDown) continue;
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, FontHeight(def.font.centiPoints, dpi));
    EXPECT_EQ(lf.lfWeight, def.font.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_STREQ(lf.lfFaceName, def.font.face);
    if (def.kind == ControlKind::Label) {
      // Sized to its text rather than to the table.
      const SIZE text = MeasureText(font, def.caption);
      EXPECT_EQ(got.right - got.left, text.cx);
      EXPECT_EQ(got.bottom - got.top, text.cy);
    } else {
      EXPECT_EQ(got.right, want.right);
      EXPECT_EQ(got.bottom, want.bottom);
    }
  }
  // "All tests" lies below the client area, out of sight.
  EXPECT_GE(ClientRectOf(form->hwnd(), Box(0)).top, client.bottom);
}

// Tab and Shift+Tab typed for real: every tab stop in the table's order, the
// report box included, round and round both ways; never the hidden box.
TEST_F(Form1Test, TabCyclesThroughEveryControlBothWays) {
  MakeLoaded();
  EXPECT_EQ(GetFocus(), Box(1));
  std::vector<HWND> order;
  // Starts at the first visible box, which has the focus after loading, so index 0 of order is the
  // starting point for both directions.
  for (int i = 1; i < kCheck1Count; ++i) order.push_back(Box(i));
  order.push_back(form->control(kGoId));
  order.push_back(form->control(kText1Id));
  order.push_back(form->control(kText2Id));
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "Shift+Tab" : "Tab");
    // One step more than there are stops, so the focus is seen to wrap round and move on from the
    // start.
    for (size_t step = 1; step <= order.size() + 1; ++step) {
      SCOPED_TRACE(step);
      TypeKey(VK_TAB, backwards);
      Pump(50);
      const size_t n = order.size();
      // With ten stops, step 11 forwards expects 11 % 10 = 1. Backwards, step 1 expects (10 - 1) %
      // 10 = 9, and step 10 gives (10 - 0) % 10 = 0, where the outer remainder keeps the index
      // from being 10.
      EXPECT_EQ(GetFocus(), order[backwards ? (n - step % n) % n : step % n]);
    }
    // The forward pass ends one stop past the start, so the focus is put back for the backward
    // pass.
    SetFocus(Box(1));
  }
}

TEST_F(Form1Test, SpinnerShowsItsValueInText1AndKeepsToOneToNine) {
  Make();
  HWND spin = form->control(kUpDown1Id);
  int lo = 0, hi = 0;
  // The control writes the limits through the two pointers, unlike UDM_GETRANGE, which packs them
  // into the return value.
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 9);
  EXPECT_EQ(form->SpinnerValue(), 3);
  EXPECT_EQ(TextOf(form->control(kText1Id)), L"3");
  struct Case {
    int set, value;
  } cases[] = {{5, 5}, {12, 9}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    SendMessageW(spin, UDM_SETPOS32, 0, c.set);
    EXPECT_EQ(form->SpinnerValue(), c.value);
    EXPECT_EQ(TextOf(form->control(kText1Id)), std::to_wstring(c.value));
  }
  EXPECT_TRUE(GetWindowLongW(form->control(kText1Id), GWL_STYLE) & ES_READONLY);
}

TEST_F(Form1Test, MissingLibrariesDisableTheirBoxesForGood) {
  // Probes in Form_Load's order: Opengl32.dll, Ddraw.dll, d3dim.dll.
  engine.AnswerInTurn(L"SystemInfo.ProbeResult", {0.0, 1.0, 0.0});
  MakeLoaded();
  EXPECT_EQ(form->model().bDirectDraw, kTrue);
  for (int box : {4, 5}) {
    EXPECT_EQ(form->Check(box), CheckState::Unchecked) << box;
    EXPECT_FALSE(IsWindowEnabled(Box(box))) << box;
  }
  // A find from the end limited to position 0 matches only at the start, so this tests the
  // report's opening and ignores what follows.
  EXPECT_EQ(
      TextOf(form->control(kText2Id)).rfind(L"Korvane\r\nThe Zentrix Test and Tune-up Kit.", 0),
      0u);
  // A real click on "All tests", off and on again.
  for (CheckState want : {CheckState::Unchecked, CheckState::Checked}) {
    // All boxes start checked, so the first click clears them and the second checks them again.
    // The two disabled boxes must stay unchecked both times, or an area without its library would
    // be run.
    SendMessageW(Box(0), BM_CLICK, 0, 0);
    for (int box = 1; box <= 7; ++box) {
      SCOPED_TRACE(box);
      const bool missing = box == 4 || box == 5;
      EXPECT_EQ(form->Check(box), missing ? CheckState::Unchecked : want);
    }
  }
  // Unchecking one area leaves "All tests" alone.
  SendMessageW(Box(2), BM_CLICK, 0, 0);
  EXPECT_EQ(form->Check(0), CheckState::Checked);
  EXPECT_EQ(form->Check(2), CheckState::Unchecked);
}

// The hidden "All tests" box takes no key: the space bar right after start
// toggles the visible box that has the focus, the arrow keys do not lead to
// the hidden one, and a key sent to it changes nothing.
TEST_F(Form1Test, KeysNeverChangeTheSelectionThroughTheHiddenBox) {
  MakeLoaded();
  ASSERT_EQ(GetFocus(), Box(1));
  TypeKey(VK_SPACE);
  Pump(300);
  EXPECT_EQ(form->Check(1), CheckState::Unchecked);
  for (int box : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ(form->Check(box), CheckState::Checked) << box;

  // Up and Left move to the previous button in a dialog's group, which from box 1 would be the
  // hidden box 0.
  for (WORD arrow : {VK_UP, VK_LEFT}) {
    SetFocus(Box(1));
    TypeKey(arrow);
    Pump(100);
    EXPECT_NE(GetFocus(), Box(0)) << arrow;
  }

  // Puts the focus on the hidden box directly, which the user's keys cannot do. The form is
  // expected to pass it on to box 1, so box 1 itself is left out of the check that nothing
  // changed.
  SetFocus(Box(0));
  TypeKey(VK_SPACE);
  Pump(300);
  EXPECT_EQ(form->Check(0), CheckState::Checked);
  for (int box = 2; box <= 7; ++box) EXPECT_EQ(form->Check(box), CheckState::Checked) << box;
  EXPECT_EQ(GetFocus(), Box(1));
}

TEST_F(Form1Test, EngineMissingIsToldAndTheWindowStillOpens) {
  // A SystemInfo class that is not registered counts as a missing engine: Load reports it in a
  // message box itself and returns, with the boxes still checked and enabled and the report empty.
  factory.FailCreate(CLSID_SystemInfo, REGDB_E_CLASSNOTREG);
  Make();
  EXPECT_EQ(form->Load().outcome, FormLoadResult::Outcome::EngineMissing);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Korvane: Please install and register the KV98 ActiveX object");
  for (int box = 0; box <= 7; ++box) {
    EXPECT_EQ(form->Check(box), CheckState::Checked) << box;
    EXPECT_TRUE(IsWindowEnabled(Box(box))) << box;
  }
  EXPECT_EQ(TextOf(form->control(kText2Id)), L"");
}

TEST_F(Form1Test, FatalLoadFailureShowsErrorNumberAndDescription) {
  // Any registered class that cannot be created is different from a missing engine: here Load
  // returns Failed with a description, and the message box comes from the separate ShowFatalError
  // call.
  factory.FailCreate(CLSID_CpuTest, E_ACCESSDENIED);
  Make();
  const FormLoadResult load = form->Load();
  ASSERT_EQ(load.outcome, FormLoadResult::Outcome::Failed);
  form->ShowFatalError(load);
  ASSERT_EQ(boxes.size(), 1u);
  // The same HRESULT twice: 0x80070005 is 2147942405 unsigned, and less 4294967296 that is
  // -2147024891 as a signed 32-bit number.
  EXPECT_NE(boxes[0].find(L"-2147024891 (0x80070005)"), std::wstring::npos) << boxes[0];
  EXPECT_NE(boxes[0].find(load.description), std::wstring::npos) << boxes[0];
  EXPECT_FALSE(load.description.empty());
}

TEST_F(Form1Test, StatusLineIsRedAndReportBoxReadOnlyWithScrollBar) {
  Make();
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // Sends the form the message a label sends before painting, with a memory DC, so the colour it
  // sets can be read back without drawing anything.
  SendMessageW(form->hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(form->control(kLabel2Id)));
  EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
  DeleteDC(dc);
  const LONG style = GetWindowLongW(form->control(kText2Id), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & WS_VSCROLL);
  form->SetStatus(L"CPU test 2");
  EXPECT_EQ(TextOf(form->control(kLabel2Id)), L"CPU test 2");
}

TEST_F(Form1Test, BusyShowsTheHourglassOverTheWindowAndTheReport) {
  Make();
  HWND report = form->control(kText2Id);
  form->SetBusy(true);
  // The message goes to the report box and not to the form, since the box would otherwise set its
  // own cursor. A true result means it was handled there.
  EXPECT_TRUE(SendMessageW(report, WM_SETCURSOR, reinterpret_cast<WPARAM>(report),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
  // System cursors are shared, so LoadCursorW returns the same handle each time and the handles
  // can be compared.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  form->SetBusy(false);
  SendMessageW(report, WM_SETCURSOR, reinterpret_cast<WPARAM>(report),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

// A window of the test that looks at the form when its posted message comes,
// which is during the first yield of a Go.
struct Probe {
  Form1* form = nullptr;
  // Shows that the message arrived at all; without it the other results would be only their
  // defaults.
  bool seen = false;
  // Starts as true, so a probe that never ran cannot pass for a disabled Go.
  bool goEnabled = true;
  // Closes the form from inside the yield.
  bool close = false;
  bool clickGo = false;  // posts a Go click, queued while Go is disabled
};

// The message carries the Probe's address in lParam, so the window needs no state of its own. The
// Probe must stay alive until the message has been handled.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    auto* p = reinterpret_cast<Probe*>(lParam);
    p->seen = true;
    p->goEnabled = IsWindowEnabled(p->form->control(kGoId)) != FALSE;
    // Sent and not posted, so the window has handled the close before the yield returns to the
    // run.
    if (p->close) SendMessageW(p->form->hwnd(), WM_CLOSE, 0, 0);
    if (p->clickGo) {
      HWND go = p->form->control(kGoId);
      // Posts the command that a click would produce straight to the form. The button's disabled
      // state cannot stop it, so the form has to.
      PostMessageW(p->form->hwnd(), WM_COMMAND, MAKEWPARAM(kGoId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(go));
    }
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Adds a second window on the form's thread whose message is handled when a Go yields, which lets
// a test observe or disturb the run from inside.
class GoTest : public Form1Test {
 protected:
  void SetUp() override {
    Form1Test::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvaneTestProbe";
    // The class stays registered for the life of the process, so from the second test on this call
    // fails and the existing class is used. The window's creation is what gets checked.
    RegisterClassW(&wc);
    // A message-only window is never shown and does not take the focus from the form.
    probeWindow = CreateWindowW(L"KorvaneTestProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(probeWindow, nullptr);
  }
  void TearDown() override {
    DestroyWindow(probeWindow);
    Form1Test::TearDown();
  }
  // The probe's message is posted first because BM_CLICK is sent: the whole Go runs before
  // SendMessageW returns. The message therefore waits in the queue until the run first yields, and
  // checks after this call see the finished run.
  void PressGoWithProbe() {
    probe.form = form.get();
    PostMessageW(probeWindow, WM_APP, 0, reinterpret_cast<LPARAM>(&probe));
    SendMessageW(form->control(kGoId), BM_CLICK, 0, 0);
  }
  HWND probeWindow = nullptr;
  Probe probe;
};

TEST_F(GoTest, GoIsDisabledDuringTheRunAndEnabledAfter) {
  MakeLoaded();
  // Narrows the run to box 2 with one repeat, so exactly one integer test is to be expected.
  form->SetCheck(0, CheckState::Unchecked);
  form->SetCheck(2, CheckState::Checked);
  SendMessageW(form->control(kUpDown1Id), UDM_SETPOS32, 0, 1);
  PressGoWithProbe();
  EXPECT_TRUE(probe.seen);
  EXPECT_FALSE(probe.goEnabled);
  EXPECT_TRUE(IsWindowEnabled(form->control(kGoId)));
  EXPECT_FALSE(form->running());
  EXPECT_EQ(TextOf(form->control(kLabel2Id)), L"Tests complete");
  EXPECT_EQ(
      engine.log().Count(L"CpuTest.IntegerTest(0)") + engine.log().Count(L"CpuTest.IntegerTest(2)"),
      1u);
}

TEST_F(GoTest, TheFocusIsBackOnGoAfterTheRun) {
  MakeLoaded();
  form->SetCheck(0, CheckState::Unchecked);
  form->SetCheck(2, CheckState::Checked);
  SendMessageW(form->control(kUpDown1Id), UDM_SETPOS32, 0, 1);
  SetFocus(form->control(kGoId));
  PressGoWithProbe();
  // Proves that Go really was disabled in between, so the focus check below means something.
  EXPECT_FALSE(probe.goEnabled);
  EXPECT_EQ(GetFocus(), form->control(kGoId));
}

// Counts both arguments together, so the tests do not depend on which of the two the run passes.
size_t IntegerTests(FakeEngine& engine) {
  return engine.log().Count(L"CpuTest.IntegerTest(0)") +
         engine.log().Count(L"CpuTest.IntegerTest(2)");
}

// Keys on the focused control, typed for real: Enter and Space on Go start a
// Go as a click does; Enter anywhere else changes nothing, Space toggles the
// focused box.
TEST_F(GoTest, KeysOnTheFocusedControlStartAGoOnlyFromGo) {
  // Each row gives the control with the focus, the key, the number of runs it should start and the
  // state box 2 should end in.
  struct {
    const char* name;
    int focus;
    WORD key;
    size_t gos;
    CheckState box2;
  } cases[] = {
      {"Enter on Go", kGoId, VK_RETURN, 1, CheckState::Checked},
      {"Space on Go", kGoId, VK_SPACE, 1, CheckState::Checked},
      {"Enter on a box", kCheck1Id + 2, VK_RETURN, 0, CheckState::Checked},
      {"Space on a box", kCheck1Id + 2, VK_SPACE, 0, CheckState::Unchecked},
      {"Enter on the repeat count", kText1Id, VK_RETURN, 0, CheckState::Checked},
      {"Enter on the report", kText2Id, VK_RETURN, 0, CheckState::Checked},
  };
  MakeLoaded();
  SendMessageW(form->control(kUpDown1Id), UDM_SETPOS32, 0, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->SetCheck(0, CheckState::Unchecked);
    form->SetCheck(2, CheckState::Checked);
    // The log is cleared for each row, so the count is of this key's runs alone.
    engine.log().Clear();
    SetFocus(form->control(c.focus));
    TypeKey(c.key);
    // Handles the typed key, and with it any run it starts, before the checks.
    Pump(300);
    EXPECT_FALSE(form->running());
    EXPECT_EQ(IntegerTests(engine), c.gos);
    EXPECT_EQ(form->Check(2), c.box2);
    EXPECT_EQ(TextOf(form->control(kLabel2Id)), c.gos ? L"Tests complete" : L"");
    // Blanks the status, so a row that starts no run finds it empty and not the "Tests complete"
    // of an earlier row.
    form->SetStatus(L"");
  }
}

TEST_F(GoTest, AClickQueuedWhileGoIsDisabledStartsNoSecondRun) {
  MakeLoaded();
  form->SetCheck(0, CheckState::Unchecked);
  form->SetCheck(2, CheckState::Checked);
  SendMessageW(form->control(kUpDown1Id), UDM_SETPOS32, 0, 1);
  probe.clickGo = true;
  PressGoWithProbe();
  // Gives a click still in the queue time to start a second run, which the count would show.
  Pump(200);
  EXPECT_TRUE(probe.seen);
  EXPECT_FALSE(probe.goEnabled);
  EXPECT_EQ(IntegerTests(engine), 1u);
}

// Go's button, subclassed: when the run enables it again, a click on it is
// posted, so it arrives in the run's last yield.
LRESULT CALLBACK ClickOnEnable(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
  auto* form = reinterpret_cast<Form1*>(data);
  // A true wParam means the button is being enabled. The form still counts as running at that
  // moment, which sets the end of a run apart from any other enabling.
  if (msg == WM_ENABLE && wParam && form->running()) {
    PostMessageW(form->hwnd(), WM_COMMAND, MAKEWPARAM(kGoId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
    // Removes itself after one click, or the second run's end would post another and the runs
    // would go on. The id 1 must match the one given to SetWindowSubclass.
    RemoveWindowSubclass(hwnd, ClickOnEnable, 1);
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

TEST_F(GoTest, AClickOnTheEnabledGoDuringTheLastYieldRunsOnceMoreAfterTheRun) {
  MakeLoaded();
  form->SetCheck(0, CheckState::Unchecked);
  form->SetCheck(2, CheckState::Checked);
  SendMessageW(form->control(kUpDown1Id), UDM_SETPOS32, 0, 1);
  HWND go = form->control(kGoId);
  ASSERT_TRUE(SetWindowSubclass(go, ClickOnEnable, 1, reinterpret_cast<DWORD_PTR>(form.get())));
  SendMessageW(go, BM_CLICK, 0, 0);
  EXPECT_FALSE(form->running());
  // The click has already arrived, but it must not start a run nested in the first.
  EXPECT_EQ(IntegerTests(engine), 1u);
  // The request waits for the first run to return, then runs once.
  Pump(300);
  EXPECT_EQ(IntegerTests(engine), 2u);
  EXPECT_FALSE(form->running());
  EXPECT_TRUE(IsWindowEnabled(go));
}

TEST_F(GoTest, ClosingTheWindowDuringAGoEndsItWithoutACrash) {
  MakeLoaded();
  probe.close = true;
  PressGoWithProbe();
  EXPECT_TRUE(probe.seen);
  // Only the window is gone; the Form1 object lives on until TearDown, so its methods can still be
  // called.
  EXPECT_EQ(form->hwnd(), nullptr);
  EXPECT_FALSE(form->running());
  // The run stopped at the yield: no area was measured, and the engine
  // objects went with the window once the Go had returned.
  EXPECT_EQ(engine.log().Count(L"SystemInfo.BiosInfo"), 0u);
  EXPECT_EQ(engine.LiveObjects(), 0);
  // A false result tells the run that the window is gone and it must stop.
  EXPECT_FALSE(form->Yield());
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Form1Test, F1ShowsTheFocusedControlsTopic) {
  MakeLoaded();
  struct Case {
    int id;
    int topic;
  } cases[] = {{kCheck1Id + 1, 3}, {kCheck1Id + 3, 5}, {kGoId, 11}, {kText1Id, 10}, {kText2Id, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Cleared for each control, so exactly one request must come from each F1.
    help.calls.clear();
    SetFocus(form->control(c.id));
    TypeKey(VK_F1);
    Pump(200);
    ASSERT_EQ(help.calls.size(), 1u);
    EXPECT_EQ(help.calls[0], L"topic " + std::to_wstring(c.topic));
  }
}

}  // namespace
