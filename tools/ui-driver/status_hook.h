// Exact status recording: a window-procedure hook in korvane's UI thread
// that hands every text set on the status line to the driver's sink window
// (WM_COPYDATA) before the label shows it, so no status is missed between
// two looks of a polling reader. The same hook tells the sink when a test
// module's window is about to be hidden (it is destroyed at the end of a
// test), and korvane waits meanwhile: the driver captures the last frame
// then, however short the test was.
#pragma once

#include <windows.h>

namespace uidriver {

inline constexpr wchar_t kStatusSinkClass[] = L"KorvaneUiDriverStatusSink";
inline constexpr wchar_t kStatusHookDll[] = L"status_hook.dll";
inline constexpr char kStatusHookProc[] = "StatusHookProc";
// A WH_GETMESSAGE hook in the same thread: says when korvane has taken a
// key's or mouse button's release from its queue, which comes after the
// press and the character it made have been handled.
inline constexpr char kInputHookProc[] = "InputHookProc";
constexpr ULONG_PTR kStatusCopyDataId = 0x4B56;
// WM_COPYDATA without data, wParam the test window about to be hidden.
constexpr ULONG_PTR kTestWindowHidingId = 0x4B57;
// WM_COPYDATA without data: a WM_KEYUP or WM_LBUTTONUP was taken.
constexpr ULONG_PTR kInputTakenId = 0x4B58;
// WM_COPYDATA with the int position set on Form1's progress bar.
constexpr ULONG_PTR kProgressCopyDataId = 0x4B59;
inline constexpr wchar_t kTestWindowClass[] = L"KorvaneDD";
// How long korvane waits for the driver to answer (a generous bound).
constexpr UINT kHookAnswerMs = 30000;

}  // namespace uidriver
