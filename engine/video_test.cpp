// VideoTest: times nine kinds of GDI drawing in a window of its own and reports
// MPixels/s, with the screen's format, the adapter's name and acceleration.
#include <windows.h>

#include <algorithm>
#include <string>

#include "bstr_result.h"
#include "classes.h"
#include "com_guard.h"
#include "detail_list.h"
#include "dispatch_object.h"
#include "display_info.h"
#include "draw_window.h"
#include "engine_settings.h"
#include "gdi_draw_kinds.h"
#include "kv98_engine.h"
#include "saturate.h"
#include "unique_handle.h"

namespace kv98 {
namespace {

// Draw2DTest does the measuring: it opens a window no larger than the screen, paints an off-screen
// source bitmap and gives each entry of kDrawKinds an equal share of the time. Each kind's rate
// becomes a detail line, and all pixels over all seconds become the overall figure. The detail
// getters read the list that the last successful run stored, while the screen, board and
// acceleration getters do not depend on a run.
constexpr DWORD kDrawMs = 1800;  // all nine kinds together
constexpr int kWindowWidth = 640, kWindowHeight = 480;

// A source image with some structure, so blits move varied pixels.
void PaintSource(HDC dc) {
  for (int y = 0; y < kSourceSide; y += 8) {
    for (int x = 0; x < kSourceSide; x += 8) {
      const RECT r{x, y, x + 8, y + 8};
      // Recolouring the stock DC brush avoids creating and deleting a brush for each tile. The
      // tile at x = 8, y = 16 gets red 16, green 32 and blue 24.
      SetDCBrushColor(dc, RGB(x * 2, y * 2, (x + y) & 0xff));
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
  }
}

class VideoTest final : public DispatchObject<IVideoTest> {
 public:
  HRESULT STDMETHODCALLTYPE Draw2DTest(float* mpixels) override {
    if (!mpixels) return E_POINTER;
    *mpixels = 0;
    // The result was zeroed first, so a failed run leaves 0 with the caller.
    return ComGuard([&] { return RunDrawing(mpixels); });
  }
  HRESULT STDMETHODCALLTYPE get_NDetails(short* pVal) override { return details_.Count(pVal); }
  HRESULT STDMETHODCALLTYPE get_Description(short index, BSTR* pVal) override {
    return details_.Description(index, pVal);
  }
  HRESULT STDMETHODCALLTYPE get_Detail(short index, float* pVal) override {
    return details_.Detail(index, pVal);
  }
  HRESULT STDMETHODCALLTYPE get_BitsPerPixel(short* pVal) override {
    return Format(pVal, &ScreenFormat::bitsPerPixel);
  }
  HRESULT STDMETHODCALLTYPE get_ScreenWidth(short* pVal) override {
    return Format(pVal, &ScreenFormat::width);
  }
  HRESULT STDMETHODCALLTYPE get_ScreenHeight(short* pVal) override {
    return Format(pVal, &ScreenFormat::height);
  }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BoardName(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(PrimaryBoardName(), pVal); });
  }
  HRESULT STDMETHODCALLTYPE get_AccelOptions(BSTR* pVal) override {
    return ComGuard([&] { return ReturnBstr(AccelerationText(), pVal); });
  }

 private:
  // The member pointer picks the field, so three getters share one path. The format is read again
  // on each call, and a figure above 32767 is answered as 32767.
  static HRESULT Format(short* pVal, int ScreenFormat::*field) {
    if (!pVal) return E_POINTER;
    ScreenFormat format;
    if (!ReadScreenFormat(&format)) return E_FAIL;
    *pVal = SaturateShort(format.*field);
    return S_OK;
  }

  HRESULT RunDrawing(float* mpixels) {
    ScreenFormat format;
    if (!ReadScreenFormat(&format)) return E_FAIL;
    // A smaller screen shrinks the window: 800 x 400 gives 640 x 400.
    const int width = std::min(kWindowWidth, format.width);
    const int height = std::min(kWindowHeight, format.height);
    DrawWindow window(width, height);
    if (!window.hwnd()) return HRESULT_FROM_WIN32(GetLastError());
    const korvane::UniqueWindowDc dc = korvane::GetWindowDc(window.hwnd());
    if (!dc.get()) return E_FAIL;
    const korvane::UniqueMemoryDc source(CreateCompatibleDC(dc.get()));
    // Made compatible with the window's DC, because a new memory DC holds a monochrome bitmap and
    // would yield another one.
    const korvane::UniqueBitmap bitmap(CreateCompatibleBitmap(dc.get(), kSourceSide, kSourceSide));
    if (!source.get() || !bitmap) return E_OUTOFMEMORY;
    // Declared after the DC and the bitmap, so it is destroyed before either; GDI does not delete
    // a bitmap that is still selected into a DC.
    korvane::SelectedObject selected(source.get(), bitmap.get());
    PaintSource(source.get());

    const DrawTarget target{dc.get(), source.get(), width, height};
    // Seconds for one kind: 1800 ms over nine kinds is 0.2 s each.
    const double perKind = MeasureMs(kDrawMs) / 1000.0 / kDrawKindCount;
    DetailList details;
    double pixels = 0, seconds = 0;
    for (const DrawKind& kind : kDrawKinds) {
      const DrawRate rate = TimeDrawKind(kind, target, perKind);
      // Messages are handled between the timings, so this work is not part of any kind's seconds.
      window.Pump();
      details.Add(std::wstring(kind.name) + L" (MPixels/s)",
                  static_cast<float>(rate.MPixelsPerSecond()));
      // Summing weights the result by time: 30 million pixels in 0.1 s and 10 million in 0.3 s
      // give 100 MPixels/s, not the mean of the two rates.
      pixels += rate.pixels;
      seconds += rate.seconds;
    }
    if (seconds <= 0) return E_FAIL;
    // Replaced only after a full run, so a failed one keeps the previous details.
    details_ = std::move(details);
    *mpixels = static_cast<float>(pixels / seconds / 1e6);
    return S_OK;
  }

  DetailList details_;
};

}  // namespace

HRESULT CreateVideoTest(REFIID riid, void** ppv) {
  return CreateEngineObject<VideoTest>(riid, ppv);
}

}  // namespace kv98
