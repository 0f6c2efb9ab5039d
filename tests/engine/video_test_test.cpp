// VideoTest on the bench display: the drawing rate and its nine per-kind
// details, screen facts as GDI reports them, and no window left behind.
#include "engine_test_support.h"

using VideoTestTest = EngineTest;

// Runs the short drawing test once, then reads back its overall rate, the details and the screen
// facts. The details come after the drawing because they describe that run. Screen facts are
// compared with GDI and the display device list, queried here independently.
TEST_F(VideoTestTest, DrawsNineKindsAndReportsScreenFacts) {
  ComPtr<IVideoTest> video = Create<IVideoTest>(CLSID_VideoTest);
  ASSERT_NE(video, nullptr);
  float mps = 0;
  const double start = NowSeconds();
  ASSERT_EQ(video->Draw2DTest(&mps), S_OK);
  EXPECT_LT(NowSeconds() - start, kTestQuickMs / 1000.0 + 2.0);
  EXPECT_GT(mps, 0.0f);
  EXPECT_EQ(FindWindowW(L"KV98DrawWindow", nullptr), nullptr) << "test window left open";

  short n = 0;
  ASSERT_EQ(video->get_NDetails(&n), S_OK);
  ASSERT_EQ(n, 9);
  for (short i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    korvane::Bstr text;
    float rate = 0;
    ASSERT_EQ(video->get_Description(i, text.out()), S_OK);
    ASSERT_EQ(video->get_Detail(i, &rate), S_OK);
    EXPECT_NE(text.text().find(L"(MPixels/s)"), std::wstring::npos);
    EXPECT_GT(rate, 0.0f);
  }

  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  // Colour depth is the bits per pixel in a plane times the number of planes, for example 32 x 1.
  const int bpp = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  const int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
  ReleaseDC(nullptr, screen);
  short b = 0, w = 0, h = 0;
  ASSERT_EQ(video->get_BitsPerPixel(&b), S_OK);
  ASSERT_EQ(video->get_ScreenWidth(&w), S_OK);
  ASSERT_EQ(video->get_ScreenHeight(&h), S_OK);
  EXPECT_EQ(b, bpp);
  EXPECT_EQ(w, width);
  EXPECT_EQ(h, height);

  DISPLAY_DEVICEW device{};
  device.cb = sizeof(device);
  std::wstring primary;
  // The call returns zero past the last device, which ends the loop. The structure's size must be
  // valid before each call, so it is set again after every round.
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) primary = device.DeviceString;
    device.cb = sizeof(device);
  }
  korvane::Bstr board, accel;
  ASSERT_EQ(video->get_BoardName(board.out()), S_OK);
  EXPECT_EQ(board.text(), primary);
  EXPECT_EQ(video->get_AccelOptions(accel.out()), S_OK);
  EXPECT_EQ(video->Reserved14(), E_NOTIMPL);
  // A missing result pointer is refused.
  EXPECT_EQ(video->Draw2DTest(nullptr), E_POINTER);
}
