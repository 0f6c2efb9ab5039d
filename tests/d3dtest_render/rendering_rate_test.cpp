// The rendering-rate workload: the rate arithmetic, and whole runs against
// Wine's Direct3D with the real and with a fed clock.
#include <gtest/gtest.h>

#include <limits>

#include "dd_module_state.h"
#include "ddraw_library.h"
#include "detail_methods.h"
#include "processor_check.h"
#include "rate_test_support.h"
#include "rendering_rate/rate_workload.h"
#include "rendering_rate/rendering_rate.h"
#include "test_module_state.h"

namespace {

using korvandd::DDState;
using testcommon::TestState;

// kvDD's detail: the duration of the module's last timed pass.
float TimedPassDetail() {
  // Starts at a value no duration can have, so a call that succeeds without writing it is noticed.
  float value = -1.0f;
  EXPECT_EQ(testcommon::RateDetailValue(0, &value), S_OK);
  return value;
}

TEST(RenderingRate, PixelsPerSecondInMillionsOrZeroWithoutAMeasurement) {
  const double inf = std::numeric_limits<double>::infinity();
  // The first row gives 291840 pixels * 1000 frames / 2 s = 145.92 million per second. Zero,
  // negative, NaN and infinite times all have to give 0, so a plain test for zero would not be
  // enough. In the last row 70000 * 70000 = 4900000000 wraps to 605032704 in 32 bits, giving about
  // 605.03.
  struct {
    const char* name;
    int32_t pixels, frames;
    double seconds;
    bool rendered;
    float rate;
  } cases[] = {
      {"a timed pass", 640 * 456, 1000, 2.0, true, static_cast<float>(640 * 456 * 1000 * 1e-6 / 2)},
      {"no window", 0, 1000, 2.0, true, 0.0f},
      {"no time measured", 640 * 456, 1000, 0.0, true, 0.0f},
      {"a clock running backwards", 640 * 456, 1000, -0.001, true, 0.0f},
      {"not a time", 640 * 456, 1000, std::numeric_limits<double>::quiet_NaN(), true, 0.0f},
      {"endless time", 640 * 456, 1000, inf, true, 0.0f},
      {"no device to draw with", 640 * 456, 1000, 2.0, false, 0.0f},
      {"the pixel count is a 32-bit product", 70000, 70000, 1.0, true,
       static_cast<float>(static_cast<int32_t>(70000u * 70000u) * 1e-6)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(korvandd::RenderingRate(c.pixels, c.frames, c.seconds, c.rendered), c.rate);
  }
}

// Resets before and after each test because a run leaves its frame count, duration and pixel count
// in shared state. The recorder catches message boxes that would otherwise wait for a click.
class RenderingRateOnWine : public testing::Test {
 protected:
  void SetUp() override { ddrender_test::ResetAllState(); }
  void TearDown() override { ddrender_test::ResetAllState(); }
  ddrender_test::MessageRecorder messages_;
};

TEST_F(RenderingRateOnWine, TimedPassGivesAPositiveRateAndItsDuration) {
  EXPECT_EQ(TimedPassDetail(), 0.0f) << "0 before any pass";
  // Only the starting value; the run replaces it with the count for the processor's class, which
  // is checked further down.
  EXPECT_EQ(DDState().frameCount, 450) << "the count at load";
  ddrender_test::WindowCreationWatcher watcher;
  // The watcher has to be in place before the run, because the window is closed again by the time
  // the run returns.
  ASSERT_TRUE(watcher.installed());

  float mps = -1.0f;
  ASSERT_EQ(korvandd::RunRenderingRate(&mps), S_OK);

  EXPECT_TRUE(messages_.shown().empty()) << messages_.shown()[0].text;
  bool opened = false;
  for (const auto& w : watcher.created()) {
    // Other windows may be created during the run, so only the workload's own class is judged.
    if (w.className != "KorvaneDD") continue;
    opened = true;
    EXPECT_EQ(w.cx, 640);
    EXPECT_EQ(w.cy, 480);
    // Requires these style bits to be present and lets others be set as well.
    EXPECT_EQ(static_cast<DWORD>(w.style) & 0x90C00000u, 0x90C00000u);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr) << "closed again";
  EXPECT_EQ(TestState().testWindowHandle, nullptr);
  EXPECT_EQ(DDState().currentRateObject, nullptr);

  EXPECT_EQ(DDState().frameCount, korvandd::FrameCountForClass(korvandd::BasicProcessorClass()));
  EXPECT_TRUE(DDState().timedPassRendered);
  const double seconds = TestState().elapsedSeconds;
  EXPECT_GT(seconds, 0.0);
  EXPECT_EQ(TimedPassDetail(), static_cast<float>(seconds));
  EXPECT_GT(mps, 0.0f);
  // Exact equality works because both sides calculate in double and narrow to float once, at the
  // end.
  EXPECT_EQ(mps,
            static_cast<float>(TestState().clientPixels * DDState().frameCount * 1e-6 / seconds));
  // The client area is smaller than the 640 x 480 window because of its frame, so the bound leaves
  // room for the caption and borders.
  EXPECT_GT(TestState().clientPixels, 640 * 400);
}

// A counter that never moves: the timed pass measures 0 s.
TEST_F(RenderingRateOnWine, NoMeasuredTimeGivesRateZeroAndClosesTheWindow) {
  // With nothing in its script, each read returns the same count, so start and end of a pass are
  // equal.
  ddrender_test::FakeClock still;
  still.frequency = 1000000;
  ddrender_test::ScopedClock scopedClock(&still);
  ddrender_test::FakeCpu i386;
  i386.type = 386;  // 200 frames
  ddrender_test::ScopedCpu scopedCpu(&i386);

  float mps = -1.0f;
  EXPECT_EQ(korvandd::RunRenderingRate(&mps), S_OK);
  EXPECT_EQ(mps, 0.0f);
  EXPECT_EQ(DDState().frameCount, 200);
  EXPECT_EQ(TestState().elapsedSeconds, 0.0);
  // Shows that the zero rate comes from the missing time and not from a failure to draw.
  EXPECT_TRUE(DDState().timedPassRendered) << "the frames were drawn";
  EXPECT_EQ(still.peeks, 2) << "one look at the queue per measured pass";
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr);
  EXPECT_TRUE(messages_.shown().empty());
}

// A scripted counter: the warm-up pass takes 0.1 s and the timed pass 0.3 s.
TEST_F(RenderingRateOnWine, RateAndDetailComeFromTheTimedPassNotTheWarmUp) {
  ddrender_test::FakeClock scripted;
  scripted.frequency = 1000000;
  // Twenty pairs make forty reads, each pair 5 ticks apart, so the overhead taken off later
  // intervals is 5.
  for (int i = 0; i < 20; ++i) {  // calibration: two reads 5 ticks apart
    scripted.script.push_back(i * 100);
    scripted.script.push_back(i * 100 + 5);
  }
  scripted.script.insert(scripted.script.end(), {10000, 10000 + 5 + 100000});    // warm-up
  // At 1000000 ticks per second the difference of 300005 less the overhead of 5 is 300000 ticks,
  // or 0.3 s. The warm-up comes to 0.1 s in the same way, so a rate taken from the wrong pass
  // would be three times too high.
  scripted.script.insert(scripted.script.end(), {500000, 500000 + 5 + 300000});  // timed
  ddrender_test::ScopedClock scopedClock(&scripted);
  ddrender_test::FakeCpu i486;
  i486.type = 486;  // 200 frames
  ddrender_test::ScopedCpu scopedCpu(&i486);

  float mps = -1.0f;
  ASSERT_EQ(korvandd::RunRenderingRate(&mps), S_OK);
  // Reads are taken strictly in order, so a leftover entry would mean that calibration or a pass
  // read the clock fewer times than scripted.
  EXPECT_TRUE(scripted.script.empty()) << "every scripted read was taken";
  EXPECT_EQ(TestState().counterOverhead, 5);
  EXPECT_DOUBLE_EQ(TestState().elapsedSeconds, 0.3);
  EXPECT_EQ(TimedPassDetail(), 0.3f);
  EXPECT_EQ(DDState().frameCount, 200);
  EXPECT_GT(TestState().clientPixels, 0);
  EXPECT_EQ(mps, static_cast<float>(TestState().clientPixels * 200 * 1e-6 / 0.3));
  EXPECT_TRUE(messages_.shown().empty());
}

TEST_F(RenderingRateOnWine, WindowCreationFailureShowsOneMessageAndGivesRateZero) {
  // Makes window creation fail while DirectDraw itself stays available, which separates this
  // failure from the one in the next test.
  ddrender_test::WindowCreationWatcher refuse(/*refuse=*/true);
  ASSERT_TRUE(refuse.installed());
  float mps = -1.0f;
  // A run that cannot draw still returns S_OK; callers see the failure as a rate of 0.
  EXPECT_EQ(korvandd::RunRenderingRate(&mps), S_OK);
  EXPECT_EQ(mps, 0.0f);
  EXPECT_EQ(TestState().clientPixels, 0);
  EXPECT_FALSE(DDState().timedPassRendered);
  // One message for the whole run, unlike a missing DirectDraw, which is reported by both passes.
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, "Window creation failed");
  EXPECT_GE(TestState().elapsedSeconds, 0.0);
}

TEST_F(RenderingRateOnWine, WithoutDirectDrawEachPassSaysSoAndTheRateIsZero) {
  // SetUp has just reset the entry points, so these are the ones of the real library.
  const korvandd::DirectDrawEntryPoints& real = korvandd::DirectDraw();
  EXPECT_EQ(real.loadResult, S_OK);
  EXPECT_NE(real.create, nullptr);
  EXPECT_NE(real.createEx, nullptr);
  EXPECT_NE(real.enumerateEx, nullptr);

  // What a machine without DDRAW.DLL gives the module.
  korvandd::DirectDrawEntryPoints missing =
      korvandd::LoadDirectDrawEntryPoints("korvane-no-such-ddraw.dll");
  EXPECT_EQ(missing.loadResult, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(missing.create, nullptr);
  EXPECT_EQ(missing.enumerateEx, nullptr);
  // The local object stays in scope for the whole run, and TearDown resets the entry points
  // afterwards.
  korvandd::SetDirectDrawEntryPoints(&missing);

  float mps = -1.0f;
  EXPECT_EQ(korvandd::RunRenderingRate(&mps), S_OK);
  EXPECT_EQ(mps, 0.0f);
  EXPECT_FALSE(DDState().timedPassRendered);
  // The warm-up and the timed pass each set up a context of their own.
  ASSERT_EQ(messages_.shown().size(), 2u);
  // The explanation between them comes from the module's string table, which
  // this test program does not have.
  for (const auto& shown : messages_.shown()) {
    EXPECT_EQ(shown.text.rfind("Could not initialize DirectDraw and Direct3D\n", 0), 0u)
        << shown.text;
    // 126 is ERROR_MOD_NOT_FOUND, the low 16 bits of the load result, so the loader's own error
    // reaches the user.
    EXPECT_EQ(shown.text.substr(shown.text.size() - 12), "(Error #126)") << shown.text;
  }
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr);
}

TEST_F(RenderingRateOnWine, ANullOutPointerIsRefused) {
  // The pointer is refused with an error code, unlike drawing failures, and no window may be left
  // open.
  EXPECT_EQ(korvandd::RunRenderingRate(nullptr), E_POINTER);
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr);
}

}  // namespace
