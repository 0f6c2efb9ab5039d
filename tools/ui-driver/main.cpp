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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  DriverSession s;
  unsigned long setsAtGo = 0;
  auto need = [&](int i, int n) {
    if (i + n >= argc) {
      s.Fail("missing argument for " + ToUtf8(argv[i]));
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc && !s.Failed(); ++i) {
    const std::wstring cmd = argv[i];
    if (cmd == L"launch" && need(i, 1)) {
      s.Launch(L"\"" + std::wstring(argv[++i]) + L"\"");
    } else if (cmd == L"launch-second" && need(i, 1)) {
      // Another korvane beside the driven one: it must end by itself, with
      // exit code 0, without ever showing a window of its own.
      STARTUPINFOW si{};
      si.cb = sizeof(si);
      PROCESS_INFORMATION pi{};
      std::wstring command = L"\"" + std::wstring(argv[++i]) + L"\"";
      if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &si, &pi)) {
        s.Fail("cannot start the second korvane");
        break;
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
    } else if (cmd == L"assert-front") {
      s.Poll();
      HWND m = s.MainWindow();
      if (!m || GetForegroundWindow() != m) s.Fail("the main window is not in front");
    } else if (cmd == L"wait-main") {
      s.WaitFor(
          [&] {
            HWND m = s.MainWindow();
            return m && IsWindowVisible(m);
          },
          60000, "the main window");
    } else if (cmd == L"wait-splash") {
      s.WaitFor(
          [&] {
            // Keys typed next go to the foreground window.
            HWND w = s.SplashWindow();
            return w && IsWindowVisible(w) && GetForegroundWindow() == w;
          },
          60000, "the splash screen in front");
    } else if (cmd == L"wait-splash-gone") {
      s.WaitFor(
          [&] {
            HWND m = s.MainWindow();
            return m && IsWindowVisible(m) && !s.SplashWindow();
          },
          60000, "the splash screen to go");
    } else if ((cmd == L"expect-box" || cmd == L"expect-box-prefix") && need(i, 1)) {
      s.Expect(ExpectedBox{argv[++i], cmd == L"expect-box-prefix", IDOK});
    } else if (cmd == L"close-at-box" && need(i, 1)) {
      ExpectedBox box{argv[++i], true, IDOK};
      box.closeMainFirst = true;
      s.Expect(box);
    } else if (cmd == L"forbid-window" && need(i, 1)) {
      s.ForbidTestWindow(argv[++i]);
    } else if (cmd == L"answer-caption" && need(i, 1)) {
      s.AnswerCaption(argv[++i]);
    } else if (cmd == L"expect-box-held" && need(i, 2)) {
      const DWORD hold = static_cast<DWORD>(_wtoi(argv[++i]));
      s.Expect(ExpectedBox{argv[++i], false, IDOK, hold});
    } else if (cmd == L"assert-splash") {
      s.Poll();
      if (!s.SplashWindow()) s.Fail("the splash screen has gone");
    } else if (cmd == L"assert-no-splash") {
      s.Poll();
      if (s.SplashWindow()) s.Fail("the splash screen is still there");
    } else if (cmd == L"boxes" && need(i, 1)) {
      bool want[8];
      if (!ParseList(argv[++i], want)) {
        s.Fail("bad box list");
        break;
      }
      for (int k = 1; k <= 7; ++k) {
        HWND box = s.MainControl(ui::kCheck1Id + k);
        if (!box || !IsWindowEnabled(box) || (CheckOf(s, k) == BST_CHECKED) == want[k]) continue;
        PostClick(box);
        s.WaitFor([&] { return (CheckOf(s, k) == BST_CHECKED) == want[k]; }, 5000,
                  "a box to change");
      }
    } else if (cmd == L"click-check" && need(i, 1)) {
      const int k = _wtoi(argv[++i]);
      const int before = CheckOf(s, k);
      PostClick(s.MainControl(ui::kCheck1Id + k));
      s.WaitFor([&] { return CheckOf(s, k) != before; }, 5000, "the box to change");
    } else if (cmd == L"key" && need(i, 1)) {
      const unsigned long before = s.inputsTaken();
      if (!TypeKey(argv[++i])) {
        s.Fail("cannot type key " + ToUtf8(argv[i]));
        break;
      }
      s.WaitInputTaken(before);
    } else if (cmd == L"click-splash") {
      const unsigned long before = s.inputsTaken();
      HWND splash = s.SplashWindow();
      RECT r;
      if (!splash || !GetWindowRect(splash, &r) ||
          !ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2})) {
        s.Fail("cannot click the splash screen");
        break;
      }
      s.WaitInputTaken(before);
    } else if (cmd == L"repeat" && need(i, 1)) {
      SendTimed(s.MainControl(ui::kUpDown1Id), UDM_SETPOS32, 0, _wtoi(argv[++i]));
    } else if (cmd == L"go") {
      HWND go = s.MainControl(ui::kGoId);
      if (!go || !IsWindowEnabled(go)) {
        s.Fail("Go is not there or not enabled");
        break;
      }
      setsAtGo = s.statusSets();
      PostClick(go);
    } else if (cmd == L"wait-done") {
      DWORD seconds = 600;
      if (i + 1 < argc && iswdigit(argv[i + 1][0])) seconds = _wtoi(argv[++i]);
      // A second Go starts from "Tests complete" too: with the hook, this Go
      // must have set the status itself; without it, give the click a moment.
      if (!s.hooked()) Sleep(200);
      s.WaitFor([&] { return GoIdle(s) && (!s.hooked() || s.statusSets() > setsAtGo); },
                seconds * 1000, "Tests complete with Go enabled");
    } else if (cmd == L"wait-running") {
      s.WaitFor(
          [&] {
            HWND go = s.MainControl(ui::kGoId);
            return go && !IsWindowEnabled(go);
          },
          60000, "the Go to start");
    } else if (cmd == L"wait-go-enabled") {
      // The status line is set before Go is enabled again, so a state read
      // right after a status may still see Go greyed out.
      s.WaitFor(
          [&] {
            HWND go = s.MainControl(ui::kGoId);
            return go && IsWindowEnabled(go);
          },
          60000, "Go to be enabled");
    } else if (cmd == L"wait-status" && need(i, 1)) {
      const std::wstring text = argv[++i];
      s.WaitFor(
          [&] {
            const auto& seen = s.statuses();
            return std::find(seen.begin(), seen.end(), text) != seen.end();
          },
          600000, "a status text");
    } else if (cmd == L"wait-main-gone") {
      s.WaitFor([&] { return !s.MainWindow(); }, 30000, "the main window to go");
    } else if (cmd == L"progress-log" && need(i, 1)) {
      s.SetProgressLog(argv[++i]);
    } else if (cmd == L"stop-at-status" && need(i, 2)) {
      const std::wstring text = argv[++i];
      const std::wstring how = argv[++i];
      if (how != L"escape" && how != L"sysmenu") {
        s.Fail("stop-at-status: escape or sysmenu");
        break;
      }
      s.StopAtStatus(text, how == L"sysmenu");
    } else if (cmd == L"expect-box-yes" && need(i, 1)) {
      s.Expect(ExpectedBox{argv[++i], false, IDYES});
    } else if (cmd == L"status-log" && need(i, 1)) {
      s.SetStatusLog(argv[++i]);
    } else if (cmd == L"report" && need(i, 1)) {
      const auto text = ReadText(s.MainControl(ui::kText2Id), 10000);
      if (!text || !WriteUtf8File(argv[++i], *text)) s.Fail("cannot save the report");
    } else if (cmd == L"state" && need(i, 1)) {
      if (!WriteUtf8File(argv[++i], StateText(s))) s.Fail("cannot save the state");
    } else if (cmd == L"screenshot" && need(i, 2)) {
      const std::wstring which = argv[++i];
      HWND w = which == L"splash" ? s.SplashWindow() : s.MainWindow();
      // Have the window repaint now what a window that just went had covered:
      // the paint is sent to korvane's thread and done before this returns.
      s.Poll();
      if (w) {
        RedrawWindow(w, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SendTimed(w, WM_NULL, 0, 0);
      }
      if (!w || !SaveWindowBitmap(w, argv[++i])) s.Fail("cannot capture " + ToUtf8(which));
    } else if (cmd == L"screenshot-window" && need(i, 3)) {
      const std::wstring title = argv[++i];
      const DWORD seconds = static_cast<DWORD>(_wtoi(argv[++i]));
      // The test window's owner is busy drawing: look only, send it nothing.
      s.CaptureTestWindow(title, argv[++i]);
      if (s.WaitFor([&] { return s.captureDone(); }, seconds * 1000, "the test window") &&
          !s.captureDrawn()) {
        s.Fail("the test window " + ToUtf8(title) + " went without a drawn frame");
      }
    } else if (cmd == L"history") {
      if (HWND m = s.MainWindow()) PostMessageW(m, WM_SYSCOMMAND, ui::kSysHistoryCommand, 0);
      s.WaitFor([&] { return s.boxesAnswered(); }, 30000, "the boxes of History");
    } else if (cmd == L"close") {
      if (HWND m = s.MainWindow()) PostMessageW(m, WM_CLOSE, 0, 0);
    } else if (cmd == L"wait-exit") {
      DWORD seconds = 30;
      if (i + 1 < argc && iswdigit(argv[i + 1][0])) seconds = _wtoi(argv[++i]);
      s.WaitFor([&] { return WaitForSingleObject(s.process(), 0) == WAIT_OBJECT_0; },
                seconds * 1000, "korvane to end");
    } else if (cmd == L"sleep" && need(i, 1)) {
      const ULONGLONG end = GetTickCount64() + _wtoi(argv[++i]);
      while (GetTickCount64() < end) {
        s.Poll();
        Sleep(5);
      }
    } else if (!s.Failed()) {
      s.Fail("unknown command " + ToUtf8(cmd));
    }
  }
  if (!s.Failed()) s.CheckAllBoxesSeen();
  return s.Failed() ? 1 : 0;
}
