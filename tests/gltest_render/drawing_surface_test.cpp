// The drawing surface on the real platform: the test window's pixel format,
// set once per run, and the swap interval around the timed run.
#include <windows.h>

#include <GL/gl.h>
#include <GL/wglext.h>
#include <gtest/gtest.h>

#include "gl_test_support.h"
#include "pixel_format.h"
#include "swap_control.h"
#include "test_module_state.h"
#include "test_window.h"

namespace {

using testcommon::TestState;

// Runs the pixel format and swap interval functions against a real window and device context.
// SetUp opens the test window and takes its DC; a test sets the format first, since a context can
// be created only on a DC that has one. The swap test stores its context in the fixture, so that
// TearDown can free it even when an assertion ends the test early.
class SurfaceOnWine : public testing::Test {
 protected:
  void SetUp() override {
    gltest::ResetAllState();
    testcommon::CreateTestWindow("Korvane OpenGL Test");
    window_ = TestState().testWindowHandle;
    ASSERT_NE(window_, nullptr);
    dc_ = GetDC(window_);
  }
  // gtest calls this even after a fatal failure in SetUp, hence the null checks. The context is
  // made non-current and deleted before its DC is released.
  void TearDown() override {
    if (context_) {
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(context_);
    }
    if (dc_) ReleaseDC(window_, dc_);
    gltest::ResetAllState();
  }
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

TEST_F(SurfaceOnWine, TheFormatIsADoubleBufferedRgbaWindowFormatWithDepthSetInBothRuns) {
  ASSERT_TRUE(korvangl::SetTestPixelFormat(dc_));
  int format = GetPixelFormat(dc_);
  ASSERT_GT(format, 0);
  PIXELFORMATDESCRIPTOR pfd = {};
  ASSERT_GT(DescribePixelFormat(dc_, format, sizeof(pfd), &pfd), 0);
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  EXPECT_EQ(pfd.dwFlags & needed, needed);
  EXPECT_EQ(pfd.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GT(pfd.cDepthBits, 0);
  // A PIXELFORMATDESCRIPTOR is 40 bytes, and nSize must state that size.
  EXPECT_EQ(korvangl::requestedPixelFormat.nSize, 40);
  // The timed run sets the same format on the same window again.
  HDC again = GetDC(window_);
  // Windows lets a window's pixel format be set only once, so the repeated call has to succeed
  // while leaving the format number unchanged.
  EXPECT_TRUE(korvangl::SetTestPixelFormat(again));
  EXPECT_EQ(GetPixelFormat(again), format);
  ReleaseDC(window_, again);
}

TEST_F(SurfaceOnWine, NoSwapWaitTurnsTheWaitOffAndRestoreGivesTheIntervalBack) {
  ASSERT_TRUE(korvangl::SetTestPixelFormat(dc_));
  context_ = wglCreateContext(dc_);
  ASSERT_NE(context_, nullptr);
  // wglGetProcAddress finds extension functions only while a context is current, so this precedes
  // the swap control lookups.
  ASSERT_TRUE(wglMakeCurrent(dc_, context_));
  if (!korvangl::OffersSwapControl(dc_)) {
    korvangl::SwapWait none = korvangl::NoSwapWait(dc_);
    EXPECT_FALSE(none.changed);
    GTEST_SKIP() << "this driver offers no WGL_EXT_swap_control";
  }
  auto set = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglSwapIntervalEXT")));
  auto get = reinterpret_cast<PFNWGLGETSWAPINTERVALEXTPROC>(
      reinterpret_cast<void*>(wglGetProcAddress("wglGetSwapIntervalEXT")));
  ASSERT_TRUE(set && get);
  // An interval of 2 differs from both 0 and the usual default of 1, so restoring a fixed default
  // would be noticed.
  ASSERT_TRUE(set(2));
  ASSERT_EQ(get(), 2);
  korvangl::SwapWait wait = korvangl::NoSwapWait(dc_);
  EXPECT_TRUE(wait.changed);
  EXPECT_EQ(wait.previousInterval, 2);
  EXPECT_EQ(get(), 0);
  korvangl::RestoreSwapWait(wait);
  EXPECT_EQ(get(), 2);

  // Already without a wait: nothing to change or restore.
  ASSERT_TRUE(set(0));
  wait = korvangl::NoSwapWait(dc_);
  // With changed false, the restore below must leave the interval at 0.
  EXPECT_FALSE(wait.changed);
  korvangl::RestoreSwapWait(wait);
  EXPECT_EQ(get(), 0);
}

}  // namespace
