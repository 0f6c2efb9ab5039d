// The message-dispatching wait behind SystemInfo.Pause.
#include "message_pause.h"

#include <cmath>

#include "measure/stopwatch.h"

namespace kv98 {

void PauseDispatching(DWORD milliseconds) {
  const kv98::measure::Stopwatch watch;
  const double total = milliseconds / 1000.0;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const double left = total - watch.Seconds();
    if (left <= 0) return;
    // Round up so the last wait does not end short and spin.
    const DWORD waitMs = static_cast<DWORD>(std::ceil(left * 1000.0));
    MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

}  // namespace kv98
