// The shared test window on the real platform, and the detail methods.
#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include "detail_methods.h"
#include "rate_test_support.h"
#include "test_module_state.h"
#include "test_window.h"

namespace {

using testcommon::TestState;

class TestWindowOnWine : public testing::Test {
 protected:
  // The window handle, flags and sizes live in module-wide state, so a reset on both sides keeps
  // one test's leftovers out of the next.
  void SetUp() override { ddrender_test::ResetAllState(); }
  void TearDown() override { ddrender_test::ResetAllState(); }
};

TEST_F(TestWindowOnWine, OpensA640x480TopmostPopupOfItsClass) {
  ddrender_test::MessageRecorder messages;

  testcommon::CreateTestWindow("Korvane Direct3D Test");
  HWND window = TestState().testWindowHandle;
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(TestState().testWindow);
  EXPECT_TRUE(messages.shown().empty());

  char name[32] = {};
  GetClassNameA(window, name, sizeof(name));
  EXPECT_STREQ(name, "KorvaneDD");
  char title[64] = {};
  GetWindowTextA(window, title, sizeof(title));
  EXPECT_STREQ(title, "Korvane Direct3D Test");
  // 0x90C00000 is WS_POPUP (0x80000000) plus WS_VISIBLE (0x10000000) plus WS_CAPTION (0x00C00000).
  // The mask drops any other style bits, so only these three are required.
  EXPECT_EQ(
      static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & (WS_POPUP | WS_VISIBLE | WS_CAPTION),
      0x90C00000u);
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetClassLongPtrA(window, GCL_STYLE), CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS);
  // A class brush given as a system colour is the colour's index plus one, which leaves 0 free to
  // mean no brush.
  EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), COLOR_WINDOW + 1);

  RECT frame = {};
  ASSERT_TRUE(GetWindowRect(window, &frame));
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  EXPECT_EQ(frame.right - frame.left, 640);
  EXPECT_EQ(frame.bottom - frame.top, 480);

  RECT client = {};
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(TestState().clientRect.left, 0);
  EXPECT_EQ(TestState().clientRect.top, 0);
  EXPECT_EQ(TestState().clientRect.right, client.right);
  EXPECT_EQ(TestState().clientRect.bottom, client.bottom);
  // The caption takes its height out of the 480 rows of the frame. How much depends on the
  // system's metrics, so only a lower bound is checked.
  EXPECT_GT(client.bottom, 400);
  // The pixel count covers the client area, so it is less than the 640 x 480 = 307200 of the whole
  // frame.
  EXPECT_EQ(TestState().clientPixels, client.right * client.bottom);
  // Showing the new top-level window activates it, which already gives it the
  // focus on Wine, so SetFocus answers the window itself.
  EXPECT_EQ(GetFocus(), window);

  testcommon::DestroyTestWindow();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(TestState().testWindowHandle, nullptr);
  EXPECT_FALSE(TestState().testWindow);
}

TEST_F(TestWindowOnWine, ClassIsRegisteredOnceAndFoundAgain) {
  testcommon::CreateTestWindow("one");
  ASSERT_NE(TestState().testWindowHandle, nullptr);
  testcommon::DestroyTestWindow();
  // Windows refuses to register the same class name twice for one module, so this second creation
  // must succeed with the class possibly still there from the first.
  testcommon::CreateTestWindow("two");
  EXPECT_NE(TestState().testWindowHandle, nullptr);
  testcommon::DestroyTestWindow();
  // Comes after the window is destroyed, because a class cannot be unregistered while a window of
  // it exists.
  testcommon::UnregisterTestWindowClass();
  WNDCLASSA wc = {};
  EXPECT_FALSE(GetClassInfoA(testcommon::ModuleInstance(), "KorvaneDD", &wc));
}

TEST_F(TestWindowOnWine, FailedCreationShowsOneMessageAndLeavesNoWindow) {
  ddrender_test::WindowCreationWatcher refuse(/*refuse=*/true);
  // Without the watcher in place a real window would open and the checks below would mean nothing.
  ASSERT_TRUE(refuse.installed());
  ddrender_test::MessageRecorder messages;
  // A value no failed creation would leave by chance: the 0 expected below shows that the failure
  // path clears the count itself.
  TestState().clientPixels = 12345;

  testcommon::CreateTestWindow("refused");
  EXPECT_EQ(TestState().testWindowHandle, nullptr);
  EXPECT_FALSE(TestState().testWindow);
  EXPECT_EQ(TestState().clientPixels, 0);
  ASSERT_EQ(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].owner, nullptr);
  EXPECT_EQ(messages.shown()[0].text, "Window creation failed");
  EXPECT_EQ(messages.shown()[0].caption, "KVDD");
  EXPECT_EQ(messages.shown()[0].type, static_cast<UINT>(MB_OK));
  testcommon::DestroyTestWindow();  // nothing to destroy: no beep, no crash
}

TEST_F(TestWindowOnWine, DetailMethodsAnswerTheSameForEveryIndex) {
  TestState().elapsedSeconds = 2.123456789;
  short count = 0;
  ASSERT_EQ(testcommon::RateDetailCount(&count), S_OK);
  EXPECT_EQ(count, 1);
  // Includes both ends of the short range, since the index is accepted without a range check.
  for (short index : {0, -1, 1, 7, -32768, 32767}) {
    SCOPED_TRACE(index);
    BSTR text = nullptr;
    ASSERT_EQ(testcommon::RateDetailDescription(index, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, L"Time (s)");
    // SysStringLen reads the length stored in front of the text, so this also shows a real BSTR
    // was returned; the 8 characters exclude the terminator.
    EXPECT_EQ(SysStringLen(text), 8u);
    SysFreeString(text);
    float value = -1.0f;
    ASSERT_EQ(testcommon::RateDetailValue(index, &value), S_OK);
    // The state holds a double and the method hands out a float, so the exact comparison is with
    // the float literal.
    EXPECT_EQ(value, 2.123456789f);
  }
  EXPECT_EQ(testcommon::RateDetailCount(nullptr), E_POINTER);
  EXPECT_EQ(testcommon::RateDetailDescription(0, nullptr), E_POINTER);
  EXPECT_EQ(testcommon::RateDetailValue(0, nullptr), E_POINTER);
}

}  // namespace
