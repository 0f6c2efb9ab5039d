// The program's message box, with a replaceable handler for tests.
#include "message_box.h"

#include <utility>

namespace korvane::ui {
namespace {

MessageBoxHandler& Handler() {
  static MessageBoxHandler handler;
  return handler;
}

}  // namespace

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& title, unsigned type) {
  if (Handler()) {
    return Handler()(owner, text, title, type);
  }
  return MessageBoxW(owner, text.c_str(), title.c_str(), type);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}

}  // namespace korvane::ui
