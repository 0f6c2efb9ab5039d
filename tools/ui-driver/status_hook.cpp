// status_hook.dll: loaded into korvane by the system for the driver's
// WH_CALLWNDPROC hook; forwards WM_SETTEXT of Form1's Label2 to the driver,
// and says when a test window is about to be hidden; and for its
// WH_GETMESSAGE hook, when a typed key or click has been taken.
#include "status_hook.h"

#include <commctrl.h>

#include <cwchar>

#include "form1_ids.h"

namespace {

bool HasClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  return wcscmp(cls, name) == 0;
}

void SendToSink(HWND from, ULONG_PTR id, const void* bytes, DWORD size) {
  HWND sink = FindWindowExW(HWND_MESSAGE, nullptr, uidriver::kStatusSinkClass, nullptr);
  if (!sink) return;
  COPYDATASTRUCT data{};
  data.dwData = id;
  data.cbData = size;
  data.lpData = const_cast<void*>(bytes);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(sink, WM_COPYDATA, reinterpret_cast<WPARAM>(from),
                      reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, uidriver::kHookAnswerMs,
                      &result);
}

// A visible window is hidden by SetWindowPos (DestroyWindow does so first),
// which asks the window with WM_WINDOWPOSCHANGING while it still shows.
bool AboutToHide(const CWPSTRUCT& call) {
  if (call.message != WM_WINDOWPOSCHANGING || !IsWindowVisible(call.hwnd)) return false;
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(call.lParam);
  return pos && (pos->flags & SWP_HIDEWINDOW) != 0;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    StatusHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == WM_SETTEXT && GetDlgCtrlID(call->hwnd) == korvane::ui::kLabel2Id &&
        HasClass(GetParent(call->hwnd), korvane::ui::kForm1Class)) {
      const auto* text = reinterpret_cast<const wchar_t*>(call->lParam);
      SendToSink(call->hwnd, uidriver::kStatusCopyDataId, text,
                 text ? static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)) : 0);
    } else if (call->message == PBM_SETPOS &&
               GetDlgCtrlID(call->hwnd) == korvane::ui::kProgressId &&
               HasClass(GetParent(call->hwnd), korvane::ui::kForm1Class)) {
      const int position = static_cast<int>(call->wParam);
      SendToSink(call->hwnd, uidriver::kProgressCopyDataId, &position, sizeof(position));
    } else if (AboutToHide(*call) && HasClass(call->hwnd, uidriver::kTestWindowClass)) {
      SendToSink(call->hwnd, uidriver::kTestWindowHidingId, nullptr, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

extern "C" __declspec(dllexport) LRESULT CALLBACK
    InputHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == WM_KEYUP || msg->message == WM_LBUTTONUP) {
      SendToSink(msg->hwnd, uidriver::kInputTakenId, nullptr, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
