// Exact status recording: a window-procedure hook in korvane's UI thread
// that hands every text set on the status line to the driver's sink window
// (WM_COPYDATA) before the label shows it, so no status is missed between
// two looks of a polling reader.
#pragma once

#include <windows.h>

namespace uidriver {

inline constexpr wchar_t kStatusSinkClass[] = L"KorvaneUiDriverStatusSink";
inline constexpr wchar_t kStatusHookDll[] = L"status_hook.dll";
inline constexpr char kStatusHookProc[] = "StatusHookProc";
constexpr ULONG_PTR kStatusCopyDataId = 0x4B56;

}  // namespace uidriver
