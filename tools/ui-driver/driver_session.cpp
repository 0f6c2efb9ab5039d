// Message boxes are the dialogs (#32770) of the driven process; their text
// is the static with id 0xFFFF that the system's message box makes.
#include "driver_session.h"

#include <algorithm>
#include <cstdio>

#include "form1_ids.h"
#include "remote_window.h"
#include "screenshot.h"
#include "status_hook.h"

namespace uidriver {
namespace {

// Drives one korvane process from outside and records what it shows. Launch starts it and tries to
// install two hooks. WaitFor then calls Poll over and over, which dispatches the hook library's
// WM_COPYDATA messages into SinkProc, answers message boxes and, without the status hook, reads
// the status label and looks for the test window itself. Both ways end in AddStatus and
// TryCapture, so the rest need not know which is in use. SinkProc runs on the thread that called
// Launch, so that thread has to keep polling for texts and input counts to move on. Fail prints
// and remembers a failure but does not end the session.
constexpr int kMessageBoxTextId = 0xFFFF;
// A drawn cube frame shows thousands of colours; an empty or erased window,
// or what lay behind it, a handful.
constexpr size_t kDrawnFrameColours = 256;

struct BoxList {
  DWORD pid;
  std::vector<HWND> boxes;
};

// EnumWindows walks the top-level windows of the whole desktop, so process id, class and
// visibility are all checked. Returning TRUE keeps the walk going after a match, as several boxes
// may be up.
BOOL CALLBACK CollectBoxes(HWND hwnd, LPARAM lParam) {
  auto* list = reinterpret_cast<BoxList*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (pid == list->pid && wcscmp(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
    list->boxes.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

// The hooks are removed before the sink they report to is destroyed and the library holding their
// procedures is freed. A process still running is then asked to close through its main window and
// splash, and is ended with exit code 99 if it has not gone within 15 seconds.
DriverSession::~DriverSession() {
  if (hook_) UnhookWindowsHookEx(hook_);
  if (inputHook_) UnhookWindowsHookEx(inputHook_);
  if (sink_) DestroyWindow(sink_);
  if (hookDll_) FreeLibrary(hookDll_);
  if (statusLog_) fclose(statusLog_);
  if (pi_.hProcess) {
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      if (HWND main = MainWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
      if (HWND splash = SplashWindow()) PostMessageW(splash, WM_CHAR, L' ', 0);
      if (WaitForSingleObject(pi_.hProcess, 15000) == WAIT_TIMEOUT) {
        TerminateProcess(pi_.hProcess, 99);
      }
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
}

// Returns false only when the process cannot be started; missing hooks merely switch the session
// to polling.
bool DriverSession::Launch(const std::wstring& commandLine) {
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  // CreateProcessW may write into its command line, so it gets a copy of its own.
  std::wstring cmd = commandLine;
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi_)) {
    Fail("cannot start " + ToUtf8(commandLine) + " (error " + std::to_string(GetLastError()) + ")");
    return false;
  }
  WaitForInputIdle(pi_.hProcess, 10000);
  // KORVANE_DRIVER_NO_HOOK: no hooks, as where the system refuses them, so
  // that the ways the driver does without them are run too.
  if (GetEnvironmentVariableW(L"KORVANE_DRIVER_NO_HOOK", nullptr, 0) != 0) {
    printf(
        "ui-driver: hooks left out (KORVANE_DRIVER_NO_HOOK); reading the status line by "
        "polling\n");
  } else if (!InstallStatusHook()) {
    printf("ui-driver: no status hook (error %lu); reading the status line by polling\n",
           GetLastError());
  }
  return true;
}

LRESULT CALLBACK DriverSession::SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* self = reinterpret_cast<DriverSession*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (self && data->dwData == kStatusCopyDataId) {
      ++self->statusSets_;
      // cbData counts bytes and the text needs no terminator: 10 bytes make 5 two-byte characters.
      const std::wstring text(static_cast<const wchar_t*>(data->lpData),
                              data->cbData / sizeof(wchar_t));
      self->AddStatus(text);
      // Cleared before the stop is posted, so one request stops one run even if the same text
      // comes again. The messages are posted, not sent, because korvane is still waiting for this
      // procedure to return.
      if (!self->stopAtStatus_.empty() && text == self->stopAtStatus_) {
        self->stopAtStatus_.clear();
        if (self->stopBySystemMenu_) {
          PostMessageW(self->MainWindow(), WM_SYSCOMMAND, korvane::ui::kSysStopCommand, 0);
        } else {
          PostMessageW(self->MainWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
          // A real key release has bits 30 and 31 set (was down, now going up) with a repeat count
          // of 1, hence 0xC0000001.
          PostMessageW(self->MainWindow(), WM_KEYUP, VK_ESCAPE, 0xC0000001);
        }
      }
      return TRUE;
    }
    if (self && data->dwData == kProgressCopyDataId && data->cbData == sizeof(int)) {
      if (self->progressLog_) {
        fprintf(self->progressLog_, "%d\n", *static_cast<const int*>(data->lpData));
        fflush(self->progressLog_);
      }
      return TRUE;
    }
    if (self && data->dwData == kInputTakenId) {
      ++self->inputsTaken_;
      return TRUE;
    }
    if (self && data->dwData == kTestWindowHidingId) {
      // korvane waits in its hook until this returns: the window still shows
      // its last frame.
      self->CheckForbidden(reinterpret_cast<HWND>(wParam));
      // This is the last look before the window goes, so a picture with too few colours is
      // accepted too and captureDrawn() then stays false.
      self->TryCapture(reinterpret_cast<HWND>(wParam), true);
      return TRUE;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The sink window and its pointer to this session are in place before any hook is set, so the
// first message already finds its session. The result tells of the status hook alone; the input
// hook may be missing.
bool DriverSession::InstallStatusHook() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = SinkProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kStatusSinkClass;
  RegisterClassW(&wc);
  sink_ = CreateWindowW(kStatusSinkClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                        nullptr);
  if (!sink_) return false;
  SetWindowLongPtrW(sink_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The hook library lies next to the driver.
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dll(path, n);
  // Keeps the path up to and including the last backslash. With no backslash, npos + 1 wraps to 0
  // and the bare library name is left.
  dll = dll.substr(0, dll.find_last_of(L'\\') + 1) + kStatusHookDll;
  hookDll_ = LoadLibraryW(dll.c_str());
  if (!hookDll_) return false;
  auto proc = reinterpret_cast<HOOKPROC>(
      reinterpret_cast<void*>(GetProcAddress(hookDll_, kStatusHookProc)));
  if (!proc) return false;
  // A hook on another process's thread needs its procedure in a DLL, which the system loads there.
  // Just korvane's primary thread is hooked.
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, proc, hookDll_, pi_.dwThreadId);
  if (auto input = reinterpret_cast<HOOKPROC>(
          reinterpret_cast<void*>(GetProcAddress(hookDll_, kInputHookProc)))) {
    inputHook_ = SetWindowsHookExW(WH_GETMESSAGE, input, hookDll_, pi_.dwThreadId);
  }
  if (!inputHook_) printf("ui-driver: no input hook; giving typed keys a moment instead\n");
  return hook_ != nullptr;
}

// Take before from inputsTaken() ahead of sending the input: with 3 read then, the wait ends at 4.
// Read afterwards, it may already include the release, and the wait would time out.
void DriverSession::WaitInputTaken(unsigned long before) {
  if (!inputHook_) {
    const ULONGLONG end = GetTickCount64() + 200;
    while (GetTickCount64() < end) {
      Poll();
      Sleep(5);
    }
    return;
  }
  WaitFor([&] { return inputsTaken_ > before; }, 30000, "korvane to take the input");
}

void DriverSession::Fail(const std::string& why) {
  failed_ = true;
  fprintf(stderr, "ui-driver: FAIL: %s\n", why.c_str());
  fflush(stderr);
}

HWND DriverSession::MainWindow() const {
  return FindTopWindow(pi_.dwProcessId, korvane::ui::kForm1Class, korvane::ui::kForm1Caption);
}

HWND DriverSession::SplashWindow() const {
  return FindTopWindow(pi_.dwProcessId, korvane::ui::kSplashClass, nullptr);
}

HWND DriverSession::MainControl(int id) const {
  HWND main = MainWindow();
  return main ? GetDlgItem(main, id) : nullptr;
}

// Replaces any earlier request and resets done and drawn, so each call starts a new capture.
void DriverSession::CaptureTestWindow(std::wstring title, std::wstring file) {
  capture_ = Capture{std::move(title), std::move(file), true, false, false};
}

// True means there is nothing left to do: no capture wanted, already done, or just taken. False
// leaves the request open for a later look.
bool DriverSession::TryCapture(HWND window, bool lastChance) {
  if (!capture_.wanted || capture_.done) return true;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (capture_.title != title || !IsWindowVisible(window)) return false;
  RECT outer, client;
  POINT origin{0, 0};
  ScreenPicture picture;
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client) ||
      !ClientToScreen(window, &origin) || !CaptureScreenRect(outer, &picture)) {
    return false;
  }
  // Still shown after the capture: it was shown throughout (a test window is
  // not shown again once hidden), so the picture is the window's.
  if (!IsWindowVisible(window)) return false;
  // The client rectangle starts at 0,0; moved to screen coordinates it lets the colours be counted
  // without caption and border. With its origin at 108,130, a 640 by 480 client becomes 108,130 to
  // 748,610.
  OffsetRect(&client, origin.x, origin.y);
  const bool drawn = DistinctColours(picture, client) >= kDrawnFrameColours;
  if (!drawn && !lastChance) return false;
  capture_.drawn = drawn;
  // Set before saving, so a file that cannot be written fails the run once and is not tried again.
  capture_.done = true;
  if (!SaveBitmap(picture, capture_.file)) Fail("cannot write " + ToUtf8(capture_.file));
  return true;
}

void DriverSession::CheckForbidden(HWND window) {
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  for (auto it = forbidden_.begin(); it != forbidden_.end(); ++it) {
    if (*it != title) continue;
    Fail("korvane showed its test window " + ToUtf8(title));
    forbidden_.erase(it);  // said once
    return;
  }
}

void DriverSession::SetProgressLog(const std::wstring& path) {
  if (progressLog_) fclose(progressLog_);
  progressLog_ = _wfopen(path.c_str(), L"wb");
  if (!progressLog_) Fail("cannot write " + ToUtf8(path));
}

void DriverSession::SetStatusLog(const std::wstring& path) {
  if (statusLog_) fclose(statusLog_);
  statusLog_ = _wfopen(path.c_str(), L"wb");
  if (!statusLog_) Fail("cannot write " + ToUtf8(path));
}

void DriverSession::Poll() {
  if (!pi_.hProcess) return;
  // The hook's texts arrive as sent messages to the sink window.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  HandleBoxes();
  if (!hook_) RecordStatus();
  for (const std::wstring& title : forbidden_) {
    if (HWND w = FindTopWindow(pi_.dwProcessId, kTestWindowClass, title.c_str())) {
      CheckForbidden(w);
    }
  }
  if (!hook_ && capture_.wanted && !capture_.done) {
    // Without the hook nothing holds the window: look at every poll.
    if (HWND w = FindTopWindow(pi_.dwProcessId, kTestWindowClass, capture_.title.c_str())) {
      TryCapture(w, false);
    }
  }
}

// Boxes are matched against the front of the expected queue, so they must come in the order given
// to Expect. Next come the captions answered at any time; anything else is a failure, yet is still
// answered so that korvane can go on.
void DriverSession::HandleBoxes() {
  BoxList list{pi_.dwProcessId, {}};
  EnumWindows(CollectBoxes, reinterpret_cast<LPARAM>(&list));
  for (HWND box : list.boxes) {
    const auto text = ReadText(GetDlgItem(box, kMessageBoxTextId), 1000);
    if (!text) continue;
    int answer = IDOK;
    if (!expected_.empty() &&
        (expected_.front().prefix ? text->rfind(expected_.front().text, 0) == 0
                                  : *text == expected_.front().text)) {
      if (expected_.front().holdMs) {
        // Zero in heldSince_ means no hold is running. A box first seen at tick 1000 with holdMs
        // 500 is passed over until tick 1500, while Poll keeps returning to its caller.
        const ULONGLONG now = GetTickCount64();
        if (!heldSince_) heldSince_ = now;
        if (now - heldSince_ < expected_.front().holdMs) continue;
        heldSince_ = 0;
      }
      // Both values are copied out first, as pop_front destroys the entry.
      answer = expected_.front().answer;
      const bool closeMain = expected_.front().closeMainFirst;
      expected_.pop_front();
      if (closeMain) {
        // The box's own message loop runs the main window's messages.
        if (HWND main = MainWindow()) PostMessageW(main, WM_CLOSE, 0, 0);
        // Waits up to 3000 times 10 ms, about 30 seconds, for the main window to go while the box
        // is still open.
        for (int i = 0; i < 3000 && MainWindow(); ++i) Sleep(10);
        if (MainWindow()) Fail("the main window stayed while a message box was shown");
      }
      printf("message box: %s\n", ToUtf8(*text).c_str());
    } else if (const auto caption = ReadText(box, 1000);
               caption && std::find(answeredCaptions_.begin(), answeredCaptions_.end(), *caption) !=
                              answeredCaptions_.end()) {
      ++answeredByCaption_;
      printf("message box (%s): %s\n", ToUtf8(*caption).c_str(), ToUtf8(*text).c_str());
    } else {
      Fail("unexpected message box: " + ToUtf8(*text));
    }
    fflush(stdout);
    HWND button = GetDlgItem(box, answer);
    // The single button of an OK box can carry the id IDCANCEL, so the wanted answer falls back to
    // OK and then to Cancel.
    if (!button) button = GetDlgItem(box, IDOK);
    if (!button) button = GetDlgItem(box, IDCANCEL);
    PostClick(button);
    // Wait for it to go so that it is not answered twice.
    for (int i = 0; i < 500 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(10);
  }
}

void DriverSession::RecordStatus() {
  HWND label = MainControl(korvane::ui::kLabel2Id);
  if (!label) return;
  const auto text = ReadText(label, 50);
  if (text) AddStatus(*text);
}

// Records changes, not sets: A, A, B, A is kept as A, B, A. haveStatus_ lets a first text that is
// empty count, though lastStatus_ starts empty too.
void DriverSession::AddStatus(const std::wstring& text) {
  if (haveStatus_ && text == lastStatus_) return;
  haveStatus_ = true;
  lastStatus_ = text;
  statuses_.push_back(text);
  if (statusLog_) {
    const std::string line = ToUtf8(text) + "\n";
    fwrite(line.data(), 1, line.size(), statusLog_);
    fflush(statusLog_);
  }
}

// pred is called repeatedly, at times twice in one round, so it must bear that. It is tested
// before the clock, so a condition met during the last poll still counts.
bool DriverSession::WaitFor(const std::function<bool()>& pred, DWORD timeoutMs, const char* what) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    Poll();
    if (pred()) return true;
    if (GetTickCount64() > end) {
      Fail(std::string("timed out waiting for ") + what);
      return false;
    }
    // Between polls the driver sleeps until a message (the hook's status
    // texts) comes or korvane ends; a tight loop of window queries would take
    // processor time from the measurements it is watching. Without the hook the
    // status line is read by polling, often enough to see every text.
    const DWORD pollMs = hook_ ? 20 : 1;
    const DWORD woke = MsgWaitForMultipleObjects(1, &pi_.hProcess, FALSE, pollMs, QS_ALLINPUT);
    // WAIT_OBJECT_0 is the process handle; a message gives the next value. pred is asked again
    // because the end of korvane may be the very thing awaited.
    if (woke == WAIT_OBJECT_0 && !pred()) {
      Fail(std::string("korvane ended while waiting for ") + what);
      return false;
    }
  }
}

// Meant for the end of a script, as a box still to come counts as missing. Clearing the queue
// keeps a second call from reporting the same boxes.
void DriverSession::CheckAllBoxesSeen() {
  for (const auto& box : expected_) Fail("expected message box never came: " + ToUtf8(box.text));
  expected_.clear();
}

}  // namespace uidriver
