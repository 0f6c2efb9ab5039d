// The device score run: search, framework, timed frames, cleanup.
#include "device_score.h"

#include <ctime>

#include "dd_module_state.h"
#include "device_list.h"
#include "dx_version.h"
#include "framework_error.h"
#include "message_box.h"
#include "processor_check.h"
#include "score_framework.h"
#include "score_state.h"
#include "test_window.h"

namespace korvandd {

namespace {

// The default time source. Counter and Frequency leave their output untouched on failure, so
// RenderTimedFrames puts in zeros itself. Clock answers milliseconds, the unit ClockSeconds
// expects.
class Win32ScoreClock final : public IScoreClock {
 public:
  bool Counter(int64_t* ticks) override {
    LARGE_INTEGER value;
    if (!QueryPerformanceCounter(&value)) return false;
    *ticks = value.QuadPart;
    return true;
  }
  bool Frequency(int64_t* ticksPerSecond) override {
    LARGE_INTEGER value;
    if (!QueryPerformanceFrequency(&value)) return false;
    *ticksPerSecond = value.QuadPart;
    return true;
  }
  long Clock() override { return static_cast<long>(clock() * 1000 / CLOCKS_PER_SEC); }
};

// The frame step of a run: one frame of the module's framework.
HRESULT RenderModuleFrame() {
  ScoreState& s = Score();
  return RenderScoreFrame(s.run, s.devices);
}

// The framework cleanup with the run's frame counter.
void CleanupRun() {
  // The counter goes back to 0 here because RenderTimedFrames counts on from whatever value it
  // finds.
  ScoreState& s = Score();
  CleanupScoreFramework(s.run, s.devices);
  s.scoreFrameCounter = 0;
}

Win32ScoreClock g_win32Clock;
IScoreClock* g_clock = &g_win32Clock;
ScoreFrameStep g_frameStep = RenderModuleFrame;

struct DeviceRow {
  const char* title;
  int32_t frames[5];  // processor class 3, 4, 5, 65, any other
};

// RowOf uses the ScoreDevice value as an index, so the rows must stay in the order of its
// enumerators.
constexpr DeviceRow kRows[] = {
    {"Korvane Direct3D Null Driver Test", {5, 10, 25, 150, 50}},
    {"Korvane Direct3D Primary Driver Test", {5, 10, 25, 50, 50}},
    {"Korvane Direct3D Secondary Driver Test", {5, 10, 25, 50, 50}},
};

const DeviceRow& RowOf(ScoreDevice device) { return kRows[static_cast<int>(device)]; }

constexpr char kRenderingFailed[] =
    "An error occurred during rendering.\n\nThis benchmark will now exit";

// Whatever way a run ends, the framework (and with it the display mode and
// the cooperative level), the device lists and the window go.
class RunScope {
 public:
  explicit RunScope(HWND window) : window_(window) {}
  ~RunScope() {
    // Members are destroyed after this body, so the window still exists while the framework that
    // draws to it is cleaned up. The test skips runs that ended before a framework was made, or
    // whose framework is already gone.
    if (Score().run.framework) CleanupRun();
    FreeDeviceLists(Score().devices);
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  HWND window() const { return window_.get(); }

 private:
  testcommon::TestWindow window_;
};

HWND CreateRunWindow(const char* title) {
  // Null, here or from a failed creation, makes Run answer E_FAIL before it touches any device.
  if (!testcommon::RegisterTestWindowClass()) return nullptr;
  HWND window = CreateWindowExA(WS_EX_TOPMOST, testcommon::kTestWindowClass, title,
                                WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0,
                                testcommon::kTestWindowWidth, testcommon::kTestWindowHeight,
                                nullptr, nullptr, testcommon::ModuleInstance(), nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

void SetSearchModes(ScoreDevice device) {
  DeviceLists& s = Score().devices;
  switch (device) {
    case ScoreDevice::kNull:
      // secondaryDeviceMode can stay as it was, since SelectDevice ignores it in null device mode.
      s.nullDeviceMode = true;
      break;
    case ScoreDevice::kPrimary:
      s.nullDeviceMode = false;
      s.secondaryDeviceMode = false;
      break;
    case ScoreDevice::kSecondary:
      s.nullDeviceMode = false;
      s.secondaryDeviceMode = true;
      break;
  }
}

// The timed frames. 0, or E_FAIL after the rendering failure was shown.
HRESULT RenderTimedFrames(double* seconds) {
  ScoreState& s = Score();
  // Read once, so both ends of the measurement come from the same source.
  const bool useClock = DDState().useClockTiming;
  long clockStart = 0;
  int64_t counterStart = 0;
  if (useClock) {
    clockStart = g_clock->Clock();
  } else if (!g_clock->Counter(&counterStart)) {
    counterStart = 0;
  }

  // The counter is raised before the test: from 0 with scoreFrames 50, the step runs for 1 to 50
  // and the loop ends at 51.
  while (++s.scoreFrameCounter <= s.scoreFrames) {
    if (FAILED(g_frameStep())) {
      testcommon::ShowMessageBox(nullptr, kRenderingFailed, kFrameworkCaption,
                                 MB_OK | MB_ICONERROR);
      return E_FAIL;
    }
  }

  if (useClock) return ClockSeconds(clockStart, g_clock->Clock(), seconds) ? S_OK : E_FAIL;
  int64_t counterStop = 0, frequency = 0;
  if (!g_clock->Counter(&counterStop)) counterStop = 0;
  // A frequency of 0 is refused by CounterSeconds, so a failed query ends as E_FAIL and not as a
  // division by zero.
  if (!g_clock->Frequency(&frequency)) frequency = 0;
  return CounterSeconds(counterStart, counterStop, frequency, seconds) ? S_OK : E_FAIL;
}

HRESULT Run(ScoreDevice device, float* score, double* seconds) {
  const DeviceRow& row = RowOf(device);
  // Declared before anything that can fail, so each return below, and an exception, goes through
  // its cleanup.
  RunScope run(CreateRunWindow(row.title));
  if (!run.window()) return E_FAIL;

  // The modes must be set before EnumerateDevices, which ends by choosing a device with them. The
  // registry value must also be there before the devices are enumerated.
  SetSearchModes(device);
  if (device == ScoreDevice::kNull && FAILED(EnableNullDevice())) return E_FAIL;
  ScoreState& s = Score();
  HRESULT hr = EnumerateDevices(s.devices);
  if (FAILED(hr)) {
    ShowFrameworkError(hr, kErrorFatal);
    return E_FAIL;
  }
  // Having no second driver is an answer, not an error: S_OK with a special score, and seconds
  // left unwritten.
  if (device == ScoreDevice::kSecondary && !s.devices.secondaryDriverFound) {
    *score = kScoreNoSecondary;
    return S_OK;
  }
  hr = CreateScoreFramework(s.run, s.devices, run.window());
  if (FAILED(hr)) {
    // Cleaned up before the message is shown, so the box does not appear over a half-built
    // framework.
    CleanupRun();
    ShowFrameworkError(hr, kErrorFatal);
    return E_FAIL;
  }

  s.scoreFrames = ScoreFrameCount(device, ExtendedProcessorClass());
  double measured = 0.0;
  if (FAILED(RenderTimedFrames(&measured))) return E_FAIL;
  *seconds = measured;
  *score = static_cast<float>(s.scoreFrames * 10.0 / measured);
  return S_OK;
}

}  // namespace

IScoreClock* SetScoreClock(IScoreClock* clock) {
  IScoreClock* previous = g_clock;
  g_clock = clock ? clock : &g_win32Clock;
  // The built-in clock is reported as null, which restores it when passed back in.
  return previous == &g_win32Clock ? nullptr : previous;
}

ScoreFrameStep SetScoreFrameStep(ScoreFrameStep step) {
  ScoreFrameStep previous = g_frameStep;
  g_frameStep = step ? step : RenderModuleFrame;
  // Unlike SetScoreClock, this answers the default step itself, not null; passing it back works
  // just the same.
  return previous;
}

// Processor class 65 gives 150 frames on the null device but 50 on the primary. A class without a
// case, such as 6, uses the last column.
int32_t ScoreFrameCount(ScoreDevice device, int processorClass) {
  const DeviceRow& row = RowOf(device);
  switch (processorClass) {
    case 3:
      return row.frames[0];
    case 4:
      return row.frames[1];
    case 5:
      return row.frames[2];
    case 65:
      return row.frames[3];
    default:
      return row.frames[4];
  }
}

bool ClockSeconds(long start, long stop, double* seconds) {
  // Milliseconds to seconds: 1000 to 3500 gives 2.5. Converting before subtracting keeps the
  // difference out of long arithmetic.
  const double s = (static_cast<double>(stop) - static_cast<double>(start)) * 0.001;
  if (!(s > 0.0)) return false;
  *seconds = s;
  return true;
}

bool CounterSeconds(int64_t start, int64_t stop, int64_t frequency, double* seconds) {
  if (frequency <= 0) return false;
  // From 1,000,000 to 6,000,000 at 10,000,000 ticks a second gives 0.5. A zero or negative span is
  // refused and seconds stays unwritten.
  const double s = static_cast<double>(stop - start) / static_cast<double>(frequency);
  if (!(s > 0.0)) return false;
  *seconds = s;
  return true;
}

HRESULT RunDeviceScore(ScoreDevice device, float* score, double* seconds) {
  if (!MeetsDirectX6()) {
    *score = kScoreNoDirectX6;
    return S_OK;
  }
  HRESULT hr = E_FAIL;
  // Exceptions, such as a failed list allocation, stop here and become E_FAIL; unwinding has run
  // RunScope's cleanup by then.
  try {
    hr = Run(device, score, seconds);
  } catch (...) {
    hr = E_FAIL;
  }
  if (FAILED(hr)) *score = kScoreFailed;
  return hr;
}

HRESULT HasSecondaryDriver(long* found) {
  DeviceLists& s = Score().devices;
  // SelectDevice sets this flag but does not clear it, so an earlier search's result must go
  // first.
  s.secondaryDriverFound = false;
  const HRESULT hr = EnumerateDevices(s);
  if (FAILED(hr)) {
    // EnumerateDevices appends, so the lists are emptied on both paths to keep the next search
    // from seeing these drivers twice.
    FreeDeviceLists(s);
    ShowFrameworkError(hr, kErrorFatal);
    *found = 0;
    return E_FAIL;
  }
  *found = s.secondaryDriverFound ? 1 : 0;
  FreeDeviceLists(s);
  return S_OK;
}

}  // namespace korvandd
