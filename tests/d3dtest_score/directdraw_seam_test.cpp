// The device scores through a DirectDraw seam that wraps the platform's
// entry points: the drivers the enumeration asks for (an add-in 3D card,
// played here by the platform's primary driver under a GUID of its own), and
// the display mode asked back on every way out once it was changed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "dd_module_state.h"
#include "ddraw_library.h"
#include "device_scores/device_score.h"
#include "device_scores/render_framework.h"
#include "device_scores/score_state.h"
#include "directx_doubles.h"
#include "rate_test_support.h"
#include "score_test_support.h"

namespace {

using korvandd::Score;
using korvandd::ScoreDevice;

constexpr GUID kAddInCard = {0x3DFC0001, 0x1998, 0x11D2, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// What the wrapped seam saw: the enumeration flags, and per DirectDraw object
// made through it the calls of interest ("gone" after its last release).
struct SeamLog {
  std::vector<DWORD> enumerationFlags;
  std::vector<std::vector<std::string>> objects;
};
SeamLog g_seam;

const korvandd::DirectDrawEntryPoints& PlatformEntries() {
  static const korvandd::DirectDrawEntryPoints entries =
      korvandd::LoadDirectDrawEntryPoints("DDRAW.DLL");
  return entries;
}

class RecordingDirectDraw4 final : public ddscore_test::ForwardingDirectDraw4 {
 public:
  explicit RecordingDirectDraw4(IDirectDraw4* real)
      : ForwardingDirectDraw4(real), id_(g_seam.objects.size()) {
    g_seam.objects.emplace_back();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IDirectDraw4) || IsEqualIID(iid, IID_IUnknown)) {
      AddRef();
      *out = static_cast<IDirectDraw4*>(this);
      return S_OK;
    }
    return ForwardingDirectDraw4::QueryInterface(iid, out);
  }
  STDMETHODIMP_(ULONG) Release() override {
    const size_t id = id_;
    const ULONG left = ForwardingDirectDraw4::Release();
    if (left == 0) g_seam.objects[id].push_back("gone");
    return left;
  }
  STDMETHODIMP SetDisplayMode(DWORD w, DWORD h, DWORD bits, DWORD refresh, DWORD flags) override {
    g_seam.objects[id_].push_back("SetDisplayMode");
    return ForwardingDirectDraw4::SetDisplayMode(w, h, bits, refresh, flags);
  }
  STDMETHODIMP RestoreDisplayMode() override {
    g_seam.objects[id_].push_back("RestoreDisplayMode");
    return ForwardingDirectDraw4::RestoreDisplayMode();
  }

 private:
  size_t id_;
};

// The first interface: hands out a recording IDirectDraw4.
class WrappedDirectDraw final : public ddscore_test::ForwardingDirectDraw {
 public:
  using ForwardingDirectDraw::ForwardingDirectDraw;
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualIID(iid, IID_IDirectDraw4)) return ForwardingDirectDraw::QueryInterface(iid, out);
    IDirectDraw4* platform = nullptr;
    const HRESULT hr =
        real()->QueryInterface(IID_IDirectDraw4, reinterpret_cast<void**>(&platform));
    *out = nullptr;
    if (FAILED(hr)) return hr;
    *out = static_cast<IDirectDraw4*>(new RecordingDirectDraw4(platform));
    platform->Release();
    return S_OK;
  }
};

HRESULT WINAPI WrappedCreate(GUID* guid, IDirectDraw** out, IUnknown* outer) {
  const bool addIn = guid && IsEqualGUID(*guid, kAddInCard);
  IDirectDraw* platform = nullptr;
  const HRESULT hr = PlatformEntries().create(addIn ? nullptr : guid, &platform, outer);
  *out = nullptr;
  if (FAILED(hr)) return hr;
  *out = new WrappedDirectDraw(platform);
  platform->Release();
  return S_OK;
}

HRESULT WINAPI WrappedEnumerate(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags) {
  g_seam.enumerationFlags.push_back(flags);
  char primary[] = "Primary Display Driver", display[] = "display";
  if (!callback(nullptr, primary, display, context, nullptr)) return S_OK;
  // A 3D accelerator without a display of its own is listed only when the
  // caller asks for non-display devices, as the platform does.
  char card[] = "3D add-in card", cardName[] = "addin";
  if (flags & DDENUM_NONDISPLAYDEVICES) {
    GUID guid = kAddInCard;
    callback(&guid, card, cardName, context, nullptr);
  }
  return S_OK;
}

class WrappedSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    ddrender_test::ResetAllState();
    korvandd::ResetScoreState();
    g_seam = SeamLog{};
    ASSERT_TRUE(PlatformEntries().create && PlatformEntries().enumerateEx);
    entries_ = PlatformEntries();
    entries_.create = WrappedCreate;
    entries_.enumerateEx = WrappedEnumerate;
    previous_ = korvandd::SetDirectDrawEntryPoints(&entries_);
    before_ = ddscore_test::CurrentDisplayMode();
  }
  void TearDown() override {
    korvandd::SetDirectDrawEntryPoints(previous_);
    EXPECT_EQ(ddscore_test::CurrentDisplayMode(), before_);
    korvandd::ResetScoreState();
    ddrender_test::ResetAllState();
  }

  // Every DirectDraw object that had its mode set asked for it back after
  // the last change, and is gone.
  void ExpectModeAskedBack() {
    int changed = 0;
    for (const auto& calls : g_seam.objects) {
      bool open = false;
      for (const auto& c : calls) {
        if (c == "SetDisplayMode") open = true;
        if (c == "RestoreDisplayMode") open = false;
      }
      bool set = false;
      for (const auto& c : calls) set = set || c == "SetDisplayMode";
      if (!set) continue;
      ++changed;
      EXPECT_FALSE(open) << "the mode set last was not asked back";
      EXPECT_TRUE(!calls.empty() && calls.back() == "gone") << "the DirectDraw object lives on";
    }
    EXPECT_EQ(changed, 1) << "one framework set one mode";
  }

  korvandd::DirectDrawEntryPoints entries_;
  const korvandd::DirectDrawEntryPoints* previous_ = nullptr;
  ddscore_test::DisplayMode before_{};
};

TEST_F(WrappedSeam, TheEnumerationListsAnAddInCardAndTheSecondaryScoreRunsOnIt) {
  long found = 7;
  Score().devices.secondaryDeviceMode = true;
  EXPECT_EQ(korvandd::HasSecondaryDriver(&found), S_OK);
  EXPECT_EQ(found, 1);
  ASSERT_FALSE(g_seam.enumerationFlags.empty());
  EXPECT_EQ(g_seam.enumerationFlags[0], static_cast<DWORD>(DDENUM_NONDISPLAYDEVICES));

  ddrender_test::FakeCpu cpu;  // an 80386: five frames
  cpu.type = 386;
  cpu.cpuid = false;
  ddrender_test::ScopedCpu scopedCpu(&cpu);
  float score = 0.0f;
  double seconds = 0.0;
  EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kSecondary, &score, &seconds), S_OK);
  EXPECT_GT(score, 0.0f) << "scored on the add-in card";
}

// Fails, or throws from, the first frame it is asked for.
HRESULT FailingFrame() { return E_FAIL; }
HRESULT ThrowingFrame() { throw std::runtime_error("a frame that throws"); }

TEST_F(WrappedSeam, TheModeIsAskedBackOnEveryWayOutOfARun) {
  ddrender_test::MessageRecorder boxes;
  ddrender_test::FakeCpu cpu;
  cpu.type = 386;
  cpu.cpuid = false;
  ddrender_test::ScopedCpu scopedCpu(&cpu);
  const struct {
    const char* name;
    korvandd::ScoreFrameStep step;  // null: the module's frames
    HRESULT result;
  } cases[] = {
      {"a whole run", nullptr, S_OK},
      {"a frame that fails", FailingFrame, E_FAIL},
      {"a frame that throws", ThrowingFrame, E_FAIL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_seam.objects.clear();
    const korvandd::ScoreFrameStep previous = korvandd::SetScoreFrameStep(c.step);
    float score = 0.0f;
    double seconds = 0.0;
    EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kPrimary, &score, &seconds), c.result);
    korvandd::SetScoreFrameStep(previous);
    ExpectModeAskedBack();
  }
}

// The framework changes the display mode (to one other than the desktop's
// where the device offers one) and asks for the desktop's back when it goes,
// also when its set-up fails after the change.
TEST_F(WrappedSeam, TheModeIsAskedBackWhenTheFrameworkGoesOrItsSetUpFails) {
  HWND window = ddscore_test::CreateFrameworkWindow("mode");
  ASSERT_NE(window, nullptr);
  korvandd::DeviceLists& lists = Score().devices;
  ASSERT_EQ(korvandd::EnumerateDevices(lists), S_OK);
  const korvandd::DriverInfo& driver = lists.driverList[lists.selectedDriver];
  const korvandd::DeviceInfo& device = driver.devices[driver.selectedDevice];
  const korvandd::ModeInfo* mode = &device.modes[device.selectedMode];
  for (const auto& m : device.modes) {
    const DDSURFACEDESC2& d = m.desc;
    if (d.ddpfPixelFormat.dwRGBBitCount != before_.bits || d.dwWidth != before_.width) mode = &m;
  }
  const ddscore_test::DisplayMode wanted{mode->desc.dwWidth, mode->desc.dwHeight,
                                         mode->desc.ddpfPixelFormat.dwRGBBitCount};
  const DWORD flags = korvandd::kFrameworkFullScreen | korvandd::kFrameworkBackBuffer;
  const struct {
    const char* name;
    DWORD flags;
    HRESULT result;
  } cases[] = {
      {"set up, then destroyed", flags, S_OK},
      // A z-buffer is never made here: the set-up fails after the mode change.
      {"set-up failing after the change", flags | korvandd::kFrameworkZBuffer,
       korvandd::kFrameworkNoZBuffer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_seam.objects.clear();
    korvandd::RenderFramework fw;
    EXPECT_EQ(korvandd::InitializeFramework(fw, window, driver, &device, mode, c.flags), c.result);
    if (SUCCEEDED(c.result)) {
      EXPECT_EQ(ddscore_test::CurrentDisplayMode(), wanted) << "the run's mode";
      EXPECT_EQ(korvandd::DestroyFramework(fw), S_OK);
    }
    EXPECT_FALSE(fw.ddraw);
    ExpectModeAskedBack();
    EXPECT_EQ(ddscore_test::CurrentDisplayMode(), before_);
  }
  korvandd::FreeDeviceLists(lists);
  EXPECT_EQ(DestroyWindow(window), TRUE);
}

}  // namespace
