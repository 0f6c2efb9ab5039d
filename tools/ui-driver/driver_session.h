// One driven korvane process: its windows, the message boxes it is expected
// to show (any other fails the run) and the status texts seen on the way.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace uidriver {

struct ExpectedBox {
  std::wstring text;
  bool prefix = false;  // text is only the start of the box's text
  int answer = IDOK;
  DWORD holdMs = 0;             // left open this long before it is answered
  bool closeMainFirst = false;  // the main window is closed while it is shown
};

class DriverSession {
 public:
  ~DriverSession();

  bool Launch(const std::wstring& commandLine);
  bool Failed() const { return failed_; }
  void Fail(const std::string& why);

  // Looks at the message boxes and the status line once.
  void Poll();
  // Polls until pred holds; fails with what when timeoutMs pass first.
  bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs, const char* what);

  void Expect(ExpectedBox box) { expected_.push_back(std::move(box)); }
  // Every expected box has come and been answered.
  bool boxesAnswered() const { return expected_.empty(); }
  // Every message box with this caption is answered OK whenever it comes,
  // any number of times (a test module's own messages during a Go).
  void AnswerCaption(std::wstring caption) { answeredCaptions_.push_back(std::move(caption)); }
  // Boxes answered by caption so far.
  unsigned long answeredByCaption() const { return answeredByCaption_; }
  // Fails for every expected box that never came.
  void CheckAllBoxesSeen();

  HWND MainWindow() const;
  HWND SplashWindow() const;
  HWND MainControl(int id) const;
  HANDLE process() const { return pi_.hProcess; }
  DWORD pid() const { return pi_.dwProcessId; }

  // Captures korvane's test window titled title into file (a BMP) once it
  // shows a drawn frame: with the hook at the latest when korvane is about to
  // hide it, else by looking again at every poll while it is up.
  void CaptureTestWindow(std::wstring title, std::wstring file);
  bool captureDone() const { return capture_.done; }
  // Whether the capture has shown a drawn frame so far.
  bool captureDrawn() const { return capture_.drawn; }

  // Fails once a test window (class KorvaneDD) titled title is seen or is
  // reported hiding, from now to the end of the session.
  void ForbidTestWindow(std::wstring title) { forbidden_.push_back(std::move(title)); }

  void SetStatusLog(const std::wstring& path);
  // Every position set on the progress bar goes to path, one a line (hook only).
  void SetProgressLog(const std::wstring& path);
  // Once the status line shows text, Esc (or the system menu's Stop) is put
  // into korvane's queue while korvane still waits for the hook: its next
  // look at the queue sees it.
  void StopAtStatus(std::wstring text, bool systemMenu) {
    stopAtStatus_ = std::move(text);
    stopBySystemMenu_ = systemMenu;
  }
  const std::vector<std::wstring>& statuses() const { return statuses_; }
  // Texts set on the status line so far, repeats included (hook only).
  unsigned long statusSets() const { return statusSets_; }
  bool hooked() const { return hook_ != nullptr; }
  // Releases of keys and mouse buttons korvane has taken from its queue.
  unsigned long inputsTaken() const { return inputsTaken_; }
  bool inputHooked() const { return inputHook_ != nullptr; }
  // After typing or clicking: waits until korvane has handled it (with the
  // input hook), else gives it a moment.
  void WaitInputTaken(unsigned long before);

 private:
  void HandleBoxes();
  // One look at the test window: answers whether the capture is settled.
  bool TryCapture(HWND window, bool lastChance);
  void CheckForbidden(HWND window);
  void RecordStatus();
  void AddStatus(const std::wstring& text);
  bool InstallStatusHook();
  static LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  PROCESS_INFORMATION pi_{};
  bool failed_ = false;
  std::deque<ExpectedBox> expected_;
  std::vector<std::wstring> answeredCaptions_;
  unsigned long answeredByCaption_ = 0;
  std::vector<std::wstring> statuses_;
  ULONGLONG heldSince_ = 0;
  unsigned long statusSets_ = 0;
  bool haveStatus_ = false;
  std::wstring lastStatus_;
  FILE* statusLog_ = nullptr;
  FILE* progressLog_ = nullptr;
  std::wstring stopAtStatus_;
  bool stopBySystemMenu_ = false;
  HWND sink_ = nullptr;
  HMODULE hookDll_ = nullptr;
  HHOOK hook_ = nullptr;
  HHOOK inputHook_ = nullptr;
  std::vector<std::wstring> forbidden_;
  unsigned long inputsTaken_ = 0;
  struct Capture {
    std::wstring title, file;
    bool wanted = false;
    bool done = false;
    bool drawn = false;
  } capture_;
};

}  // namespace uidriver
