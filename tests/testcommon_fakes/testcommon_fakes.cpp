// Fakes of the shared test-module code's seams.
#include "testcommon_fakes.h"

#include "message_box.h"
#include "test_module_state.h"

namespace testfakes {

// The query is counted even when there is no counter; in that case the caller's variable is left
// untouched.
bool FakeClock::QueryFrequency(uint64_t* ticksPerSecond) {
  ++frequencyQueries;
  if (!hasCounter) return false;
  *ticksPerSecond = frequency;
  return true;
}

uint64_t FakeClock::QueryCounter() {
  // Scripted values win, and `now` stands still until they run out.
  if (!script.empty()) {
    uint64_t scripted = script.front();
    script.erase(script.begin());
    return scripted;
  }
  // The value from before the step is returned: with now 0 and readCost 10, reads give 0, 10, 20.
  uint64_t value = now;
  now += readCost;
  return value;
}

ScopedClock::ScopedClock(testcommon::ITimingClock* clock)
    : previous_(testcommon::SetTimingClock(clock)) {
  // A calibration made with one clock must not carry over to another, so both ends of the scope
  // reset it.
  testcommon::TestState().timerMode = testcommon::kTimerNotCalibrated;
}

ScopedClock::~ScopedClock() {
  testcommon::SetTimingClock(previous_);
  testcommon::TestState().timerMode = testcommon::kTimerNotCalibrated;
}

namespace {

// At file level because the hook is a plain function with no context argument; recorders therefore
// share it, and a new one clears it.
std::vector<ShownMessage> g_shown;

int RecordMessage(HWND owner, const char* text, const char* caption, UINT type) {
  g_shown.push_back({owner, text ? text : "", caption ? caption : "", type});
  return IDOK;
}

std::vector<CreatedWindow> g_created;
bool g_refuse = false;

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* cbt = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
    const CREATESTRUCTA* cs = cbt->lpcs;
    // Asked of the window, since lpszClass may be an atom instead of a string.
    char name[64] = {};
    GetClassNameA(reinterpret_cast<HWND>(wParam), name, sizeof(name));
    g_created.push_back({name, cs->x, cs->y, cs->cx, cs->cy, cs->style, cs->dwExStyle});
    // The window is already recorded here, so refused ones also appear in created(). Child windows
    // pass.
    if (g_refuse && !cs->hwndParent) return 1;  // the creation fails
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

MessageRecorder::MessageRecorder() {
  g_shown.clear();
  testcommon::SetMessageBoxHook(RecordMessage);
}

MessageRecorder::~MessageRecorder() { testcommon::SetMessageBoxHook(nullptr); }

const std::vector<ShownMessage>& MessageRecorder::shown() const { return g_shown; }

WindowCreationWatcher::WindowCreationWatcher(bool refuse) {
  g_created.clear();
  g_refuse = refuse;
  hook_ = SetWindowsHookExA(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
}

WindowCreationWatcher::~WindowCreationWatcher() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_refuse = false;
}

const std::vector<CreatedWindow>& WindowCreationWatcher::created() const { return g_created; }

}  // namespace testfakes
