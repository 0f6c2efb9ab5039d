// ui-driver: drives korvane.exe through its real windows. The arguments are
// commands run in order:
//   launch EXE            start korvane
//   launch-second EXE     start another korvane; it must end by itself (code
//                         0) without showing a window
//   assert-front          fail unless the main window is the foreground window
//   wait-main             wait for the main window to be shown
//   wait-splash           wait for the splash screen to be shown
//   wait-splash-gone      wait until the splash screen has gone
//   expect-box TEXT       the next message box must read TEXT (answered OK)
//   expect-box-prefix T   the next message box must begin with T
//   expect-box-held MS T  as expect-box, answered only after MS milliseconds
//   close-at-box TEXT     as expect-box-prefix, with the main window closed while it shows
//   forbid-window TITLE   fail should a test window (class KorvaneDD) titled
//                         TITLE come up from now on
//   answer-caption CAP    answer every box captioned CAP with OK, however often it comes
//   assert-splash         fail unless the splash screen is still there
//   assert-no-splash      fail while the splash screen is still there
//   boxes LIST|none       areas 1..7: the listed ones checked, the others not
//   click-check N         click Check1(N)
//   key NAME              type a key (space, a, left, enter) into the foreground
//                         and wait until korvane has handled it
//   click-splash          click the splash screen's frame
//   repeat N              set the repeat spinner
//   go                    press Go
//   wait-running          wait until Go is disabled (a Go has started)
//   wait-status TEXT      wait until the status line has shown TEXT
//   wait-go-enabled       wait until Go can be clicked again
//   wait-done [SECONDS]   wait for "Tests complete" (or "Tests stopped after ...")
//                         with Go enabled again
//   status-log FILE       write every status text seen to FILE, one a line
//   progress-log FILE     write every position of the progress bar to FILE, one a line
//   stop-at-status TEXT escape|sysmenu
//                         when the status shows TEXT, put Esc (or the system
//                         menu's Stop) into korvane's queue
//   expect-box-yes TEXT   the next message box must read TEXT (answered Yes)
//   report FILE           write the report box's text to FILE (UTF-8)
//   state FILE            write the boxes, spinner, Go, status and display mode to FILE
//   screenshot main|splash FILE.bmp
//   screenshot-window TITLE SECONDS FILE.bmp
//                         capture korvane's test window (class KorvaneDD)
//                         titled TITLE with a drawn frame in it, waiting up
//                         to SECONDS; fails when it went without one
//   history               choose the system menu's History…, then wait until
//                         every expected box has come
//   close                 close the main window
//   wait-main-gone        wait until the main window has gone
//   wait-exit [SECONDS]   wait for korvane to end
//   sleep MS
// Exit code 0 when every command worked and no unexpected box came.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "driver_session.h"
#include "form1_ids.h"
#include "remote_window.h"
#include "screenshot.h"

using namespace uidriver;
namespace ui = korvane::ui;

namespace {

LRESULT SendTimed(HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool* ok = nullptr) {
  DWORD_PTR result = 0;
  const bool answered = SendMessageTimeoutW(hwnd, msg, w, l, SMTO_ABORTIFHUNG, 5000, &result) != 0;
  if (ok) *ok = answered;
  return static_cast<LRESULT>(result);
}

int CheckOf(DriverSession& s, int index) {
  return static_cast<int>(SendTimed(s.MainControl(ui::kCheck1Id + index), BM_GETCHECK, 0, 0));
}

bool ParseList(const std::wstring& list, bool (&selected)[8]) {
  for (bool& b : selected) b = false;
  if (list == L"none") return true;
  for (wchar_t c : list) {
    if (c == L',') continue;
    if (c < L'1' || c > L'7') return false;
    selected[c - L'0'] = true;
  }
  return true;
}

bool TypeKey(const std::wstring& name) {
  WORD vk = 0;
  if (name == L"space")
    vk = VK_SPACE;
  else if (name == L"escape")
    vk = VK_ESCAPE;
  else if (name == L"enter")
    vk = VK_RETURN;
  else if (name == L"left")
    vk = VK_LEFT;
  else if (name == L"right")
    vk = VK_RIGHT;
  else if (name == L"up")
    vk = VK_UP;
  else if (name == L"down")
    vk = VK_DOWN;
  else if (name.size() == 1 && iswalnum(name[0]))
    vk = static_cast<WORD>(towupper(name[0]));
  if (!vk) return false;
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

bool ClickAt(POINT p) {
  if (!SetCursorPos(p.x, p.y)) return false;
  INPUT in[2]{};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  return SendInput(2, in, sizeof(INPUT)) == 2;
}

bool WriteUtf8File(const std::wstring& path, const std::wstring& text) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  const std::string bytes = ToUtf8(text);
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return fclose(f) == 0 && ok;
}

std::wstring StateText(DriverSession& s) {
  std::wstring out;
  for (int i = 0; i < ui::kCheck1Count; ++i) {
    HWND box = s.MainControl(ui::kCheck1Id + i);
    out += L"Check1(" + std::to_wstring(i) + L") checked=" + std::to_wstring(CheckOf(s, i)) +
           L" enabled=" + std::to_wstring(box && IsWindowEnabled(box) ? 1 : 0) + L"\n";
  }
  const LRESULT pos = SendTimed(s.MainControl(ui::kUpDown1Id), UDM_GETPOS32, 0, 0);
  out += L"UpDown1=" + std::to_wstring(pos) + L"\n";
  out += L"Text1=" + ReadText(s.MainControl(ui::kText1Id)).value_or(L"?") + L"\n";
  HWND go = s.MainControl(ui::kGoId);
  out += L"Go enabled=" + std::to_wstring(go && IsWindowEnabled(go) ? 1 : 0) + L"\n";
  out += L"Label2=" + ReadText(s.MainControl(ui::kLabel2Id)).value_or(L"?") + L"\n";
  // The display's mode, so a run that changes it can be checked to put it back.
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
    out += L"Display=" + std::to_wstring(mode.dmPelsWidth) + L"x" +
           std::to_wstring(mode.dmPelsHeight) + L"x" + std::to_wstring(mode.dmBitsPerPel) + L"\n";
  }
  return out;
}

bool GoIdle(DriverSession& s) {
  HWND go = s.MainControl(ui::kGoId);
  const auto status = ReadText(s.MainControl(ui::kLabel2Id), 100);
  // A Go that stopped after a finished repeat has reported too.
  return go && IsWindowEnabled(go) && status &&
         (*status == L"Tests complete" || status->rfind(L"Tests stopped after ", 0) == 0);
}

// One command of the command line, with its arguments taken.
struct Command {
  DriverSession& s;
  std::vector<std::wstring> args;
  unsigned long& setsAtGo;  // status texts seen when Go was last pressed
  int Number(size_t at) const { return _wtoi(args[at].c_str()); }
};

void Launch(Command& c) { c.s.Launch(L"\"" + c.args[0] + L"\""); }

// Another korvane beside the driven one: it must end by itself, with exit
// code 0, without ever showing a window of its own.
void LaunchSecond(Command& c) {
  DriverSession& s = c.s;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  std::wstring command = L"\"" + c.args[0] + L"\"";
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    s.Fail("cannot start the second korvane");
    return;
  }
  CloseHandle(pi.hThread);
  bool showed = false;
  s.WaitFor(
      [&] {
        showed = showed || FindTopWindow(pi.dwProcessId, ui::kForm1Class, nullptr) ||
                 FindTopWindow(pi.dwProcessId, ui::kSplashClass, nullptr);
        return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      60000, "the second korvane to end");
  DWORD code = 1;
  if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 99);
  } else if (GetExitCodeProcess(pi.hProcess, &code) && code != 0) {
    s.Fail("the second korvane ended with code " + std::to_string(code));
  }
  if (showed) s.Fail("the second korvane showed a window of its own");
  CloseHandle(pi.hProcess);
}

void AssertFront(Command& c) {
  c.s.Poll();
  HWND m = c.s.MainWindow();
  if (!m || GetForegroundWindow() != m) c.s.Fail("the main window is not in front");
}

void WaitMain(Command& c) {
  c.s.WaitFor(
      [&] {
        HWND m = c.s.MainWindow();
        return m && IsWindowVisible(m);
      },
      60000, "the main window");
}

void WaitSplash(Command& c) {
  c.s.WaitFor(
      [&] {
        // Keys typed next go to the foreground window.
        HWND w = c.s.SplashWindow();
        return w && IsWindowVisible(w) && GetForegroundWindow() == w;
      },
      60000, "the splash screen in front");
}

void WaitSplashGone(Command& c) {
  c.s.WaitFor(
      [&] {
        HWND m = c.s.MainWindow();
        return m && IsWindowVisible(m) && !c.s.SplashWindow();
      },
      60000, "the splash screen to go");
}

void ExpectBox(Command& c) { c.s.Expect(ExpectedBox{c.args[0], false, IDOK}); }
void ExpectBoxPrefix(Command& c) { c.s.Expect(ExpectedBox{c.args[0], true, IDOK}); }
void ExpectBoxYes(Command& c) { c.s.Expect(ExpectedBox{c.args[0], false, IDYES}); }

void ExpectBoxHeld(Command& c) {
  c.s.Expect(ExpectedBox{c.args[1], false, IDOK, static_cast<DWORD>(c.Number(0))});
}

void CloseAtBox(Command& c) {
  ExpectedBox box{c.args[0], true, IDOK};
  box.closeMainFirst = true;
  c.s.Expect(box);
}

void ForbidWindow(Command& c) { c.s.ForbidTestWindow(c.args[0]); }
void AnswerCaption(Command& c) { c.s.AnswerCaption(c.args[0]); }

void AssertSplash(Command& c) {
  c.s.Poll();
  if (!c.s.SplashWindow()) c.s.Fail("the splash screen has gone");
}

void AssertNoSplash(Command& c) {
  c.s.Poll();
  if (c.s.SplashWindow()) c.s.Fail("the splash screen is still there");
}

void Boxes(Command& c) {
  DriverSession& s = c.s;
  bool want[8];
  if (!ParseList(c.args[0], want)) {
    s.Fail("bad box list");
    return;
  }
  for (int k = 1; k <= 7; ++k) {
    HWND box = s.MainControl(ui::kCheck1Id + k);
    if (!box || !IsWindowEnabled(box) || (CheckOf(s, k) == BST_CHECKED) == want[k]) continue;
    PostClick(box);
    s.WaitFor([&] { return (CheckOf(s, k) == BST_CHECKED) == want[k]; }, 5000, "a box to change");
  }
}

void ClickCheck(Command& c) {
  const int k = c.Number(0);
  const int before = CheckOf(c.s, k);
  PostClick(c.s.MainControl(ui::kCheck1Id + k));
  c.s.WaitFor([&] { return CheckOf(c.s, k) != before; }, 5000, "the box to change");
}

void Key(Command& c) {
  const unsigned long before = c.s.inputsTaken();
  if (!TypeKey(c.args[0])) {
    c.s.Fail("cannot type key " + ToUtf8(c.args[0]));
    return;
  }
  c.s.WaitInputTaken(before);
}

void ClickSplash(Command& c) {
  const unsigned long before = c.s.inputsTaken();
  HWND splash = c.s.SplashWindow();
  RECT r;
  if (!splash || !GetWindowRect(splash, &r) ||
      !ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2})) {
    c.s.Fail("cannot click the splash screen");
    return;
  }
  c.s.WaitInputTaken(before);
}

void Repeat(Command& c) {
  SendTimed(c.s.MainControl(ui::kUpDown1Id), UDM_SETPOS32, 0, c.Number(0));
}

void Go(Command& c) {
  HWND go = c.s.MainControl(ui::kGoId);
  if (!go || !IsWindowEnabled(go)) {
    c.s.Fail("Go is not there or not enabled");
    return;
  }
  if (c.s.hooked()) {
    c.setsAtGo = c.s.statusSets();
  } else {
    c.s.Poll();  // the status line as it stands before the click
    c.setsAtGo = static_cast<unsigned long>(c.s.statuses().size());
  }
  PostClick(go);
}

// Whether the Go pressed last has been taken: with the hook, it has set the
// status line itself; without it, the status line was seen to change since
// the click, or Go was seen greyed out (as it is for the whole run).
bool GoTaken(Command& c) {
  DriverSession& s = c.s;
  if (s.hooked()) return s.statusSets() > c.setsAtGo;
  HWND go = s.MainControl(ui::kGoId);
  return s.statuses().size() > c.setsAtGo || (go && !IsWindowEnabled(go));
}

void WaitDone(Command& c) {
  DriverSession& s = c.s;
  const DWORD seconds = c.args.empty() ? 600 : static_cast<DWORD>(c.Number(0));
  // A second Go starts from "Tests complete" too: that text is this Go's
  // only once the click has been taken.
  bool taken = false;
  s.WaitFor(
      [&] {
        taken = taken || GoTaken(c);
        return taken && GoIdle(s);
      },
      seconds * 1000, "Tests complete with Go enabled");
}

void WaitRunning(Command& c) {
  c.s.WaitFor(
      [&] {
        HWND go = c.s.MainControl(ui::kGoId);
        return go && !IsWindowEnabled(go);
      },
      60000, "the Go to start");
}

// The status line is set before Go is enabled again, so a state read right
// after a status may still see Go greyed out.
void WaitGoEnabled(Command& c) {
  c.s.WaitFor(
      [&] {
        HWND go = c.s.MainControl(ui::kGoId);
        return go && IsWindowEnabled(go);
      },
      60000, "Go to be enabled");
}

void WaitStatus(Command& c) {
  const std::wstring& text = c.args[0];
  c.s.WaitFor(
      [&] {
        const auto& seen = c.s.statuses();
        return std::find(seen.begin(), seen.end(), text) != seen.end();
      },
      600000, "a status text");
}

void WaitMainGone(Command& c) {
  c.s.WaitFor([&] { return !c.s.MainWindow(); }, 30000, "the main window to go");
}

void ProgressLog(Command& c) { c.s.SetProgressLog(c.args[0]); }
void StatusLog(Command& c) { c.s.SetStatusLog(c.args[0]); }

void StopAtStatus(Command& c) {
  const std::wstring& how = c.args[1];
  if (how != L"escape" && how != L"sysmenu") {
    c.s.Fail("stop-at-status: escape or sysmenu");
    return;
  }
  c.s.StopAtStatus(c.args[0], how == L"sysmenu");
}

void Report(Command& c) {
  const auto text = ReadText(c.s.MainControl(ui::kText2Id), 10000);
  if (!text || !WriteUtf8File(c.args[0], *text)) c.s.Fail("cannot save the report");
}

void State(Command& c) {
  if (!WriteUtf8File(c.args[0], StateText(c.s))) c.s.Fail("cannot save the state");
}

void Screenshot(Command& c) {
  DriverSession& s = c.s;
  const std::wstring& which = c.args[0];
  HWND w = which == L"splash" ? s.SplashWindow() : s.MainWindow();
  // Have the window repaint now what a window that just went had covered:
  // the paint is sent to korvane's thread and done before this returns.
  s.Poll();
  if (w) {
    RedrawWindow(w, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SendTimed(w, WM_NULL, 0, 0);
  }
  if (!w || !SaveWindowBitmap(w, c.args[1])) s.Fail("cannot capture " + ToUtf8(which));
}

void ScreenshotWindow(Command& c) {
  DriverSession& s = c.s;
  const std::wstring& title = c.args[0];
  const DWORD seconds = static_cast<DWORD>(c.Number(1));
  // The test window's owner is busy drawing: look only, send it nothing.
  s.CaptureTestWindow(title, c.args[2]);
  if (s.WaitFor([&] { return s.captureDone(); }, seconds * 1000, "the test window") &&
      !s.captureDrawn()) {
    s.Fail("the test window " + ToUtf8(title) + " went without a drawn frame");
  }
}

void History(Command& c) {
  if (HWND m = c.s.MainWindow()) PostMessageW(m, WM_SYSCOMMAND, ui::kSysHistoryCommand, 0);
  c.s.WaitFor([&] { return c.s.boxesAnswered(); }, 30000, "the boxes of History");
}

void Close(Command& c) {
  if (HWND m = c.s.MainWindow()) PostMessageW(m, WM_CLOSE, 0, 0);
}

void WaitExit(Command& c) {
  const DWORD seconds = c.args.empty() ? 30 : static_cast<DWORD>(c.Number(0));
  c.s.WaitFor([&] { return WaitForSingleObject(c.s.process(), 0) == WAIT_OBJECT_0; },
              seconds * 1000, "korvane to end");
}

void SleepFor(Command& c) {
  const ULONGLONG end = GetTickCount64() + c.Number(0);
  while (GetTickCount64() < end) {
    c.s.Poll();
    Sleep(5);
  }
}

struct Verb {
  const wchar_t* name;
  int arguments;        // taken after the name
  bool optionalNumber;  // one more argument when the next one starts with a digit
  void (*run)(Command&);
};

// Every command of the usage above.
constexpr Verb kVerbs[] = {
    {L"launch", 1, false, Launch},
    {L"launch-second", 1, false, LaunchSecond},
    {L"assert-front", 0, false, AssertFront},
    {L"wait-main", 0, false, WaitMain},
    {L"wait-splash", 0, false, WaitSplash},
    {L"wait-splash-gone", 0, false, WaitSplashGone},
    {L"expect-box", 1, false, ExpectBox},
    {L"expect-box-prefix", 1, false, ExpectBoxPrefix},
    {L"expect-box-held", 2, false, ExpectBoxHeld},
    {L"expect-box-yes", 1, false, ExpectBoxYes},
    {L"close-at-box", 1, false, CloseAtBox},
    {L"forbid-window", 1, false, ForbidWindow},
    {L"answer-caption", 1, false, AnswerCaption},
    {L"assert-splash", 0, false, AssertSplash},
    {L"assert-no-splash", 0, false, AssertNoSplash},
    {L"boxes", 1, false, Boxes},
    {L"click-check", 1, false, ClickCheck},
    {L"key", 1, false, Key},
    {L"click-splash", 0, false, ClickSplash},
    {L"repeat", 1, false, Repeat},
    {L"go", 0, false, Go},
    {L"wait-running", 0, false, WaitRunning},
    {L"wait-status", 1, false, WaitStatus},
    {L"wait-go-enabled", 0, false, WaitGoEnabled},
    {L"wait-done", 0, true, WaitDone},
    {L"status-log", 1, false, StatusLog},
    {L"progress-log", 1, false, ProgressLog},
    {L"stop-at-status", 2, false, StopAtStatus},
    {L"report", 1, false, Report},
    {L"state", 1, false, State},
    {L"screenshot", 2, false, Screenshot},
    {L"screenshot-window", 3, false, ScreenshotWindow},
    {L"history", 0, false, History},
    {L"close", 0, false, Close},
    {L"wait-main-gone", 0, false, WaitMainGone},
    {L"wait-exit", 0, true, WaitExit},
    {L"sleep", 1, false, SleepFor},
};

const Verb* FindVerb(const std::wstring& name) {
  for (const Verb& verb : kVerbs) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  DriverSession s;
  unsigned long setsAtGo = 0;
  for (int i = 1; i < argc && !s.Failed(); ++i) {
    const Verb* verb = FindVerb(argv[i]);
    if (!verb) {
      s.Fail("unknown command " + ToUtf8(argv[i]));
      break;
    }
    if (i + verb->arguments >= argc) {
      s.Fail("missing argument for " + ToUtf8(argv[i]));
      break;
    }
    Command command{s, std::vector<std::wstring>(argv + i + 1, argv + i + 1 + verb->arguments),
                    setsAtGo};
    i += verb->arguments;
    if (verb->optionalNumber && i + 1 < argc && iswdigit(argv[i + 1][0])) {
      command.args.emplace_back(argv[++i]);
    }
    verb->run(command);
  }
  if (!s.Failed()) s.CheckAllBoxesSeen();
  return s.Failed() ? 1 : 0;
}
