// Frame counts, timing arithmetic and the framework's failure texts.
#include <gtest/gtest.h>

#include <cstdint>

#include "device_scores/device_score.h"
#include "device_scores/framework_error.h"
#include "rate_test_support.h"

namespace {

using korvandd::ScoreDevice;

TEST(DeviceScore, FrameCountsByProcessorClass) {
  struct {
    ScoreDevice device;
    int32_t frames[6];  // class 3, 4, 5, 65, 6, 0
  } cases[] = {
      {ScoreDevice::kNull, {5, 10, 25, 150, 50, 50}},
      {ScoreDevice::kPrimary, {5, 10, 25, 50, 50, 50}},
      {ScoreDevice::kSecondary, {5, 10, 25, 50, 50, 50}},
  };
  // The order must match the columns of frames above. Only class 65 depends on the device, with
  // 150 frames on the null device and 50 on the others; 6 and 0 get 50 on all three.
  const int classes[6] = {3, 4, 5, 65, 6, 0};
  for (const auto& c : cases) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message()
                   << "device " << static_cast<int>(c.device) << " class " << classes[i]);
      EXPECT_EQ(korvandd::ScoreFrameCount(c.device, classes[i]), c.frames[i]);
    }
  }
}

TEST(DeviceScore, SecondsFromTheFull64BitCounterOrTheClock) {
  const int64_t k2to32 = int64_t{1} << 32;
  struct {
    const char* name;
    int64_t start, stop, frequency;
    bool ok;
    double seconds;
  } counters[] = {
      {"a plain run", 1000, 3001000, 3000000, true, 1.0},
      // Both would be negative times taken over the low 32 bits alone.
      {"a frequency above 2^32", 0, 3 * (k2to32 + 6) / 2, k2to32 + 6, true, 1.5},
      {"crossing 2^32 for more than 2^31 ticks", k2to32 - 100, k2to32 - 100 + 3 * (k2to32 / 2),
       k2to32 / 4, true, 6.0},
      {"no counter frequency", 0, 1000, 0, false, 0},
      {"no time passed", 500, 500, 1000, false, 0},
      {"a counter going back", 900, 500, 1000, false, 0},
  };
  // Worked results: the frequency above 2^32 runs for one and a half times its own value, giving
  // 1.5 s, and the crossing run takes 1.5 * 2^32 ticks at 2^30 per second, giving 6 s.
  for (const auto& c : counters) {
    SCOPED_TRACE(c.name);
    // A marker no valid run could produce. On failure the function must leave the caller's value
    // alone, so -7 is expected back.
    double seconds = -7.0;
    EXPECT_EQ(korvandd::CounterSeconds(c.start, c.stop, c.frequency, &seconds), c.ok);
    EXPECT_DOUBLE_EQ(seconds, c.ok ? c.seconds : -7.0);
  }
  double seconds = -7.0;
  // The clock values are milliseconds: 3000 - 1000 = 2000 ms, or 2 s. Equal readings are refused
  // below, as with the counter.
  EXPECT_TRUE(korvandd::ClockSeconds(1000, 3000, &seconds));
  EXPECT_DOUBLE_EQ(seconds, 2.0);
  // The successful call overwrote the marker, so it is set again before the failing one.
  seconds = -7.0;
  EXPECT_FALSE(korvandd::ClockSeconds(3000, 3000, &seconds));
  EXPECT_DOUBLE_EQ(seconds, -7.0);
}

TEST(FrameworkError, TextsKindsAndCaption) {
  // In these cases kind 1 adds the exit line and has the error icon, and kind 2 adds the switch to
  // the software rasterizer; kinds 0, 2 and 3 have the exclamation icon.
  struct {
    uint32_t code;
    int kind;
    const char* text;
    UINT icon;
  } cases[] = {
      {0x81000001, 1,
       "Enumeration failed. Your system may be in an\nunstable state and need to be "
       "rebooted\n\nThis benchmark will now exit.",
       MB_ICONERROR},
      {0x82000004, 2, "No 3D Device\n\nSwitching to software rasterizer.", MB_ICONEXCLAMATION},
      {0x8876017C, 0, "There was insufficient video memory to use the\nhardware device.",
       MB_ICONEXCLAMATION},
      {0x8200000E, 3, "Generic application error.\n\nEnable debug output for detailed information.",
       MB_ICONEXCLAMATION},
      {0x8007000E, 1, "Not enough memory!\n\nThis benchmark will now exit.", MB_ICONERROR},
  };
  // Must exist before the first call, so that the boxes are recorded instead of waiting for
  // someone to close them.
  ddrender_test::MessageRecorder recorder;
  for (const auto& c : cases) korvandd::ShowFrameworkError(static_cast<HRESULT>(c.code), c.kind);
  // Stops the test on a wrong count, because the loop below indexes the recorded boxes by case.
  ASSERT_EQ(recorder.shown().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].code);
    const auto& shown = recorder.shown()[i];
    EXPECT_EQ(shown.text, cases[i].text);
    EXPECT_EQ(shown.caption, "Direct3D Workload - Test In Progress / PLEASE WAIT");
    EXPECT_EQ(shown.owner, nullptr);
    // MB_OK is 0, so the type is the icon flag alone, and an extra flag such as topmost would fail
    // here.
    EXPECT_EQ(shown.type, MB_OK | cases[i].icon);
  }
  // The lookup on its own takes no kind, so the text comes back without the exit or software line.
  EXPECT_STREQ(korvandd::FrameworkErrorText(static_cast<HRESULT>(0x8200000B)), "Nonzerorefcount");
  EXPECT_STREQ(korvandd::FrameworkErrorText(static_cast<HRESULT>(0x81000003)),
               "Could not find any compatible Direct3D\ndevices.");
}

}  // namespace
