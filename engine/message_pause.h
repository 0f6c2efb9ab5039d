// Waits a given time while dispatching the calling thread's messages, so the
// caller's windows keep painting and answering during the wait.
#pragma once

#include <windows.h>

namespace kv98 {

// Returns after `milliseconds` (timed with the performance counter). A WM_QUIT
// seen on the way is posted again and ends the wait early.
void PauseDispatching(DWORD milliseconds);

}  // namespace kv98
