// status_hook.dll: loaded into korvane by the system for the driver's
// WH_CALLWNDPROC hook; forwards WM_SETTEXT of Form1's Label2 to the driver.
#include "status_hook.h"

#include <cwchar>

#include "form1_ids.h"

extern "C" __declspec(dllexport) LRESULT CALLBACK
    StatusHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == WM_SETTEXT && GetDlgCtrlID(call->hwnd) == korvane::ui::kLabel2Id) {
      wchar_t cls[64] = {};
      GetClassNameW(GetParent(call->hwnd), cls, 64);
      HWND sink = FindWindowExW(HWND_MESSAGE, nullptr, uidriver::kStatusSinkClass, nullptr);
      if (sink && wcscmp(cls, korvane::ui::kForm1Class) == 0) {
        const auto* text = reinterpret_cast<const wchar_t*>(call->lParam);
        COPYDATASTRUCT data{};
        data.dwData = uidriver::kStatusCopyDataId;
        data.cbData = text ? static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)) : 0;
        data.lpData = const_cast<wchar_t*>(text);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(sink, WM_COPYDATA, reinterpret_cast<WPARAM>(call->hwnd),
                            reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 5000, &result);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
