// Message boxes of the test modules, behind one replaceable function.
#include "message_box.h"

namespace testcommon {

namespace {
MessageBoxHook g_hook = nullptr;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  if (g_hook) return g_hook(owner, text, caption, type);
  return MessageBoxA(owner, text, caption, type);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  return previous;
}

}  // namespace testcommon
