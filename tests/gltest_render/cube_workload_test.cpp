// The cube workload: the rate arithmetic, and whole AllTests runs against
// Wine's OpenGL on Xvfb with the frames read back as they are drawn.
#include <windows.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cube_scene.h"
#include "cube_workload.h"
#include "detail_methods.h"
#include "gl_module_state.h"
#include "gl_test_support.h"
#include "test_module_state.h"
#include "test_window.h"

namespace {

using korvangl::GLState;
using testcommon::TestState;

// Checks the cube workload from its arithmetic up to whole runs. CubeRate, AspectOf and the vertex
// table are tested as plain values, without a window. The CubeOnWine tests then set the frame
// count, platform functions or clock, call RunCubeWorkload, and compare the returned rate with the
// recorded frames and the state the run leaves behind. That state is shared by the module, so
// overrides must be put in place after a reset and before the run.
TEST(CubeRate, FramesTimesPixelsPerSecondInMillionsOrZeroWithoutAFiniteRate) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* name;
    int32_t frames, pixels;
    double seconds;
    float rate;
  } cases[] = {
      {"a timed run", 600, 640 * 456, 1.5, static_cast<float>(600.0 * (640 * 456) * 1e-6 / 1.5)},
      // 70000 x 70000 overflows 32 bits; the rate is a floating-point product.
      {"a product beyond 32 bits", 70000, 70000, 1.0, 4900.0f},
      {"no window", 600, 0, 1.5, 0.0f},
      {"no frames", 0, 640 * 456, 1.5, 0.0f},
      {"no time measured", 600, 640 * 456, 0.0, 0.0f},
      {"a clock running backwards", 600, 640 * 456, -0.25, 0.0f},
      {"not a time", 600, 640 * 456, std::numeric_limits<double>::quiet_NaN(), 0.0f},
      {"endless time", 600, 640 * 456, inf, 0.0f},
      {"a rate beyond single precision", 600, 640 * 456, 1e-300, 0.0f},
  };
  // In the first row, 640 * 456 is 291840 pixels; 600 frames make 175.104 million, and over 1.5 s
  // the rate is 116.736. In the last row the quotient fits a double but exceeds the largest float,
  // so 0 is expected instead of infinity.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(korvangl::CubeRate(c.frames, c.pixels, c.seconds), c.rate);
  }
}

TEST(CubeScene, AspectIsWidthOverHeightAndOneForAZeroHeight) {
  EXPECT_EQ(korvangl::AspectOf(RECT{0, 0, 640, 456}), 640.0f / 456.0f);
  // A zero height would divide by zero, so the aspect falls back to 1, whatever the width.
  EXPECT_EQ(korvangl::AspectOf(RECT{0, 0, 640, 0}), 1.0f);
  EXPECT_EQ(korvangl::AspectOf(RECT{0, 0, 0, 0}), 1.0f);
}

TEST(CubeScene, TableHoldsEighteenVerticesColouredByTheirCorner) {
  // One strip of 10 vertices and two quads of 4 make the 18.
  const unsigned modes[] = {GL_QUAD_STRIP, GL_QUADS, GL_QUADS};
  const int counts[] = {10, 4, 4};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const korvangl::CubePrimitive& prim = korvangl::kCubePrimitives[p];
    EXPECT_EQ(prim.mode, modes[p]);
    ASSERT_EQ(prim.count, counts[p]);
    for (int i = 0; i < prim.count; ++i) {
      const korvangl::CubeVertex& v = prim.vertices[i];
      SCOPED_TRACE(i);
      for (float c : {v.x, v.y, v.z})
        EXPECT_TRUE(c == korvangl::cubeLow || c == korvangl::cubeHigh);
      // Red follows z, green follows x and blue follows y. A vertex with x and z high and y low is
      // therefore (1, 1, 0).
      EXPECT_EQ(v.r, v.z == korvangl::cubeHigh ? 1.0f : 0.0f);
      EXPECT_EQ(v.g, v.x == korvangl::cubeHigh ? 1.0f : 0.0f);
      EXPECT_EQ(v.b, v.y == korvangl::cubeHigh ? 1.0f : 0.0f);
    }
  }
  // The two quads close the cube at its top and bottom, in this order.
  EXPECT_EQ(korvangl::kCubePrimitives[1].vertices[0].y, korvangl::cubeHigh);
  EXPECT_EQ(korvangl::kCubePrimitives[2].vertices[0].y, korvangl::cubeLow);
  EXPECT_EQ(korvangl::cubeLow, -korvangl::cubeHigh) << "the cube turns about its centre";
}

// Resets the shared state on both sides of a test, so a frame count or replaced platform function
// cannot leak into the next one. The recorder member captures message boxes for the length of the
// test.
class CubeOnWine : public testing::Test {
 protected:
  void SetUp() override { gltest::ResetAllState(); }
  void TearDown() override { gltest::ResetAllState(); }
  gltest::MessageRecorder messages_;
};

// Whether a pixel is within tolerance of a colour, per channel.
bool Near(const uint8_t* px, int r, int g, int b, int tolerance) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance &&
         std::abs(px[2] - b) <= tolerance;
}

TEST_F(CubeOnWine, AllTestsDrawsTheCubeInTheTestWindowAndGivesAPositiveRate) {
  GLState().frameCount = 40;
  gltest::FrameRecorder recorder(/*keepPixels=*/true);
  float mps = -1.0f;
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  // gtest evaluates the streamed text only when the check fails, so shown()[0] is not read from an
  // empty list.
  EXPECT_TRUE(messages_.shown().empty()) << messages_.shown()[0].text;
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr) << "closed again";
  EXPECT_EQ(TestState().testWindowHandle, nullptr);
  EXPECT_FALSE(GLState().renderingContext);
  EXPECT_FALSE(GLState().paletteRecord) << "freed at the end";

  EXPECT_EQ(recorder.windowTitle, "Korvane OpenGL Test");
  EXPECT_EQ(recorder.windowClass, "KorvaneDD");
  EXPECT_EQ(recorder.windowRect.right - recorder.windowRect.left, 640);
  EXPECT_EQ(recorder.windowRect.bottom - recorder.windowRect.top, 480);
  EXPECT_TRUE(recorder.windowTopmost);

  // The warm-up frame 0 and the timed frames 1 .. 40, each the whole client area.
  ASSERT_EQ(recorder.frames.size(), 41u);
  EXPECT_EQ(recorder.frames.front().frameNumber, 0);
  EXPECT_EQ(recorder.frames.back().frameNumber, 40);
  // A client rectangle starts at 0,0, so right and bottom are its width and height. They remain
  // readable after the window has closed.
  EXPECT_EQ(recorder.frames[0].width, TestState().clientRect.right);
  EXPECT_EQ(recorder.frames[0].height, TestState().clientRect.bottom);
  EXPECT_GT(TestState().clientPixels, 640 * 400);

  const double seconds = TestState().elapsedSeconds;
  EXPECT_GT(seconds, 0.0);
  EXPECT_GT(mps, 0.0f);
  // Exact equality works because the product and quotient are formed in double and narrowed to
  // float once, at the end.
  EXPECT_EQ(mps, static_cast<float>(40.0 * TestState().clientPixels * 1e-6 / seconds));
  float detail = -1.0f;
  ASSERT_EQ(testcommon::RateDetailValue(0, &detail), S_OK);
  EXPECT_EQ(detail, static_cast<float>(seconds));

  // In a timed frame the window's corners are the black clear colour and the
  // cube shows corners of several colours, whole inside the window.
  for (int n : {1, 20, 40}) {
    SCOPED_TRACE(testing::Message() << "frame " << n);
    // The warm-up frame is number 0, so a frame's index equals its number.
    const gltest::FramePixels& f = recorder.frames[n];
    const int w = f.width, h = f.height;
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
      EXPECT_TRUE(Near(f.At(x, y), 0, 0, 0, 0)) << x << "," << y;
    }
    int cornerColours = 0;
    for (int corner = 0; corner < 8; ++corner) {
      // Bits 0, 1 and 2 of corner select red, green and blue: corner 5 is binary 101, which gives
      // (255, 0, 255).
      const int r = corner & 1 ? 255 : 0, g = corner & 2 ? 255 : 0, b = corner & 4 ? 255 : 0;
      if (r == 0 && g == 0 && b == 0) continue;  // black is also the background
      bool found = false;
      for (int y = 1; y < h - 1 && !found; ++y) {
        // Colours blend across a face and a pixel centre seldom lies exactly on a corner, hence
        // the tolerance of 24.
        for (int x = 1; x < w - 1 && !found; ++x) found = Near(f.At(x, y), r, g, b, 24);
      }
      cornerColours += found;
    }
    // Any outside view of a cube shows at least one whole face. Of its four differently coloured
    // corners at most one is black, which leaves three to find.
    EXPECT_GE(cornerColours, 3);
    // Nothing of the cube touches the window's edges.
    bool edgeClear = true;
    for (int x = 0; x < w; ++x) {
      edgeClear &= Near(f.At(x, 0), 0, 0, 0, 0) && Near(f.At(x, h - 1), 0, 0, 0, 0);
    }
    for (int y = 0; y < h; ++y) {
      edgeClear &= Near(f.At(0, y), 0, 0, 0, 0) && Near(f.At(w - 1, y), 0, 0, 0, 0);
    }
    EXPECT_TRUE(edgeClear);
  }
  // The cube turns: frames differ.
  EXPECT_NE(recorder.hashes[1].second, recorder.hashes[2].second);
}

// There is no reset between the two calls, so the run itself must put the scene back to its
// starting angles. Each recorder lives in its own block and is uninstalled before the next one is
// installed.
TEST_F(CubeOnWine, TwoCallsDrawTheSameFrameSequence) {
  GLState().frameCount = 6;
  std::vector<std::pair<int32_t, uint64_t>> first, second;
  float mps = 0.0f;
  {
    gltest::FrameRecorder recorder(false);
    ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
    first = recorder.hashes;
  }
  // Guards the comparison below: had the angle stayed at 1, equal sequences would prove nothing
  // about restarting the scene.
  EXPECT_NE(GLState().angleX, 1.0f) << "the scene ran on";
  {
    gltest::FrameRecorder recorder(false);
    ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
    second = recorder.hashes;
  }
  // Six timed frames plus the warm-up frame.
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(first, second);
}

TEST_F(CubeOnWine, NoTimedFramesGiveRateZero) {
  GLState().frameCount = 0;
  gltest::FrameRecorder recorder(false);
  float mps = -1.0f;
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  // The measured duration is above zero here, so the zero comes from the frame count and not from
  // a missing time.
  EXPECT_EQ(mps, 0.0f);
  ASSERT_EQ(recorder.hashes.size(), 1u) << "only the warm-up frame";
  EXPECT_GT(TestState().elapsedSeconds, 0.0) << "the context was still made and deleted";
  EXPECT_FALSE(GLState().renderingContext);
}

TEST_F(CubeOnWine, WindowCreationFailureSkipsBothRunsAndGivesRateZero) {
  gltest::WindowCreationWatcher refuse(true);
  ASSERT_TRUE(refuse.installed());
  gltest::FrameRecorder recorder(false);
  float mps = -1.0f;
  // A refused window still returns S_OK; the failure shows in the zero rate and the single message
  // box.
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  EXPECT_EQ(mps, 0.0f);
  EXPECT_TRUE(recorder.hashes.empty()) << "no frame drawn";
  EXPECT_EQ(TestState().clientPixels, 0);
  ASSERT_EQ(messages_.shown().size(), 1u);
  EXPECT_EQ(messages_.shown()[0].text, "Window creation failed");
}

// A platform that refuses a pixel format or a context, in both runs or only
// in the timed one: nothing is drawn, so the rate and the detail are 0 (not
// the frames divided by the short time it took to draw nothing).
int WINAPI NoPixelFormat(HDC, const PIXELFORMATDESCRIPTOR*) { return 0; }
HGLRC WINAPI NoContext(HDC) { return nullptr; }
int contextsMade = 0;
// The first call makes a real context, as 1 > 1 is false; the second finds 2 > 1 and returns null,
// so the warm-up run succeeds and the timed run fails.
HGLRC WINAPI NoSecondContext(HDC dc) { return ++contextsMade > 1 ? nullptr : wglCreateContext(dc); }
BOOL WINAPI NeverCurrent(HDC, HGLRC) { return FALSE; }

TEST_F(CubeOnWine, NoPixelFormatOrContextGivesRateAndDetailZero) {
  struct {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer.
    void (*feed)(korvangl::WglPlatform&);
  } cases[] = {
      {"no pixel format", [](korvangl::WglPlatform& p) { p.choosePixelFormat = NoPixelFormat; }},
      {"no context", [](korvangl::WglPlatform& p) { p.createContext = NoContext; }},
      {"no context for the timed run",
       [](korvangl::WglPlatform& p) { p.createContext = NoSecondContext; }},
      {"a context that cannot be made current",
       [](korvangl::WglPlatform& p) { p.makeCurrent = NeverCurrent; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset must come before feed, because it restores the platform functions that feed then
    // replaces.
    gltest::ResetAllState();
    contextsMade = 0;
    c.feed(GLState().wgl);
    GLState().frameCount = 5;
    float mps = -1.0f;
    ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
    EXPECT_EQ(mps, 0.0f);
    float detail = -1.0f;
    ASSERT_EQ(testcommon::RateDetailValue(0, &detail), S_OK);
    // The detail must be 0 as well, so a run that drew nothing does not report its short duration.
    EXPECT_EQ(detail, 0.0f);
    EXPECT_FALSE(GLState().renderingContext);
    EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr) << "closed again";
    EXPECT_TRUE(messages_.shown().empty());
  }
  // The platform as it is: a rate again.
  gltest::ResetAllState();
  GLState().frameCount = 5;
  float mps = -1.0f;
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  EXPECT_GT(mps, 0.0f);
}

// A counter that never moves: the timed run measures 0 s.
TEST_F(CubeOnWine, NoMeasuredTimeGivesRateZero) {
  // Both ends of the timed run read the same count, 5000, so the difference is 0 and the rate must
  // avoid dividing by it.
  gltest::FakeClock still;
  still.now = 5000;
  gltest::ScopedClock scoped(&still);
  GLState().frameCount = 3;
  float mps = -1.0f;
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  EXPECT_EQ(TestState().elapsedSeconds, 0.0);
  EXPECT_EQ(mps, 0.0f);
}

// The detail is the duration in single precision; the rate divides by the
// full double. The scripted duration is one whose single-precision rounding
// would change the rate.
TEST_F(CubeOnWine, RateUsesTheFullDurationAndTheDetailItsSinglePrecision) {
  // Opens a window briefly to learn the client pixel count, which the search below needs before
  // the measured run.
  testcommon::CreateTestWindow(korvangl::kGLWindowTitle);
  const int32_t pixels = TestState().clientPixels;
  testcommon::DestroyTestWindow();
  ASSERT_GT(pixels, 0);
  constexpr uint64_t kFrequency = 3000000;
  uint64_t ticks = 1000000;
  // Stops at the first tick count where dividing by the double and by its float rounding gives
  // different rates. At 3 MHz the search starts at 1000000 ticks, a third of a second, which has
  // no exact binary form.
  for (; ticks < 1100000; ++ticks) {
    const double s = static_cast<double>(ticks) / kFrequency;
    if (static_cast<float>(3.0 * pixels * 1e-6 / s) !=
        static_cast<float>(3.0 * pixels * 1e-6 / static_cast<float>(s))) {
      break;
    }
  }
  ASSERT_LT(ticks, 1100000u) << "no duration tells the two apart";

  gltest::FakeClock scripted;
  scripted.frequency = kFrequency;
  // Twenty pairs of equal readings make each calibration difference 0, so nothing is subtracted
  // from the timed duration.
  for (int i = 0; i < 20; ++i) {  // calibration: no overhead
    scripted.script.push_back(i * 10);
    scripted.script.push_back(i * 10);
  }
  scripted.script.push_back(100000);
  // The last two readings are the start and end of the timed run, exactly ticks apart.
  scripted.script.push_back(100000 + ticks);
  gltest::ScopedClock scoped(&scripted);
  GLState().frameCount = 3;
  float mps = -1.0f;
  ASSERT_EQ(korvangl::RunCubeWorkload(&mps), S_OK);
  // An empty script proves that all 42 readings were used: 40 for calibration and 2 for the timed
  // run. A further clock read in the workload would upset this sequence.
  EXPECT_TRUE(scripted.script.empty());
  const double seconds = static_cast<double>(ticks) / kFrequency;
  EXPECT_EQ(TestState().elapsedSeconds, seconds);
  float detail = -1.0f;
  ASSERT_EQ(testcommon::RateDetailValue(0, &detail), S_OK);
  EXPECT_EQ(detail, static_cast<float>(seconds));
  EXPECT_EQ(mps, static_cast<float>(3.0 * pixels * 1e-6 / seconds));
}

TEST_F(CubeOnWine, ANullOutPointerIsRefusedAndNoWindowOpens) {
  EXPECT_EQ(korvangl::RunCubeWorkload(nullptr), E_POINTER);
  EXPECT_EQ(FindWindowA("KorvaneDD", nullptr), nullptr);
}

}  // namespace
