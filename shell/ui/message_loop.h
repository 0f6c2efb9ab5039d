// The user-interface thread's message loop. Windows add a filter that sees
// each message before it is dispatched (dialog keys of the main window, the
// splash screen's key preview); the loop ends when the last window that
// counts for the program's life has gone and no handler is still running.
// The quit is posted as soon as the last window goes, so that a handler's
// waits and yields see it and the handler returns early.
#pragma once

#include <windows.h>

#include <vector>

namespace korvane::ui {

class IMessageFilter {
 public:
  virtual ~IMessageFilter() = default;
  // Answers true when the message was handled and must not be dispatched.
  virtual bool PreTranslate(MSG& msg) = 0;
};

class MessageLoop {
 public:
  void AddFilter(IMessageFilter* filter);
  void RemoveFilter(IMessageFilter* filter);

  // Runs until WM_QUIT; answers its exit code.
  int Run();
  // Processes every pending message and returns. Answers false when WM_QUIT
  // came: it is posted again so that the outer loop ends too.
  bool PumpPending();

  // Life of the program: a window opened or went; a handler that must finish
  // before the program may end began or ended. Quits when no window is left;
  // Run still returns only after the last handler has ended.
  void WindowOpened() { ++windows_; }
  void WindowClosed();
  void HandlerBegan() { ++handlers_; }
  void HandlerEnded();

 private:
  void Dispatch(MSG& msg);
  void QuitWhenDone();

  std::vector<IMessageFilter*> filters_;
  int windows_ = 0;
  int handlers_ = 0;
  bool quitPosted_ = false;
};

}  // namespace korvane::ui
