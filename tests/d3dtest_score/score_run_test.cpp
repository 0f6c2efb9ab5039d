// Full-screen device score runs on Wine's Direct3D: the primary device
// renders the lit, textured scene and scores; the null device, which Wine
// does not have, fails with the framework's message; the secondary search
// finds no second driver. Every run leaves the display mode and no window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>

#include "dd_module_state.h"
#include "device_scores/device_score.h"
#include "device_scores/score_framework.h"
#include "device_scores/score_scene.h"
#include "device_scores/score_state.h"
#include "device_scores/texture_container.h"
#include "dx_version.h"
#include "rate_test_support.h"
#include "score_test_support.h"

// Heap allocations through operator new while counting is on.
static std::atomic<bool> g_countAllocations{false};
// Counts only what goes through operator new while the flag above is set; memory taken by malloc
// or directly from the process heap is not seen.
static std::atomic<long> g_allocations{0};

// Replaces the global operator new, so containers and strings in this program come through here as
// well. A request for 0 bytes takes 1 byte. Failure must throw, since callers of this form do not
// test for null.
void* operator new(size_t size) {
  if (g_countAllocations) ++g_allocations;
  void* p = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
// Blocks come from HeapAlloc above, so they have to go back to the same process heap; the C
// runtime's free would be wrong for them.
void operator delete(void* p) noexcept {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}
// The sized form the compiler may call instead. It has to be replaced too, and can ignore the size
// because the heap knows its own blocks.
void operator delete(void* p, size_t) noexcept {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

namespace {

using ddscore_test::CurrentDisplayMode;
using ddscore_test::RunWindowCount;
using korvandd::Score;
using korvandd::ScoreDevice;

// The checks in TearDown hold for each test built on this fixture, so a run that fails midway must
// restore the mode, close its window and empty its lists just as a successful one does.
class ScoreRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ddrender_test::ResetAllState();
    korvandd::ResetScoreState();
    before_ = CurrentDisplayMode();
  }
  void TearDown() override {
    // These checks come before the two resets below, which could otherwise clear what a run left
    // behind.
    EXPECT_EQ(CurrentDisplayMode(), before_) << "the desktop's mode is back";
    EXPECT_EQ(RunWindowCount(), 0) << "no run window is left";
    EXPECT_FALSE(Score().run.framework);
    EXPECT_TRUE(Score().devices.driverList.empty());
    korvandd::ResetScoreState();
    ddrender_test::ResetAllState();
  }
  ddscore_test::DisplayMode before_{};
};

TEST_F(ScoreRun, PrimaryDeviceScoresTheSceneFullScreen) {
  ddrender_test::MessageRecorder boxes;
  float score = 0.0f;
  double seconds = 0.0;
  ASSERT_EQ(korvandd::RunDeviceScore(ScoreDevice::kPrimary, &score, &seconds), S_OK);
  EXPECT_GT(score, 0.0f);
  EXPECT_GT(seconds, 0.0);
  // The score is ten times the frames per second: 50 frames in 2 s give 250. The tolerance is a
  // thousandth of the score, here 0.25, so it suits fast and slow machines alike.
  EXPECT_NEAR(score, Score().scoreFrames * 10.0 / seconds, 1e-3 * score);
  // Two separate values: the running counter is back at 0 after the run, while scoreFrames still
  // holds the number of frames the score was worked out from.
  EXPECT_EQ(Score().scoreFrameCounter, 0) << "counters reset by the cleanup";
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(Score().devices.nullDeviceMode);
  EXPECT_FALSE(Score().devices.secondaryDeviceMode);
  std::printf("primary: %d frames in %.3f s, score %.1f\n", Score().scoreFrames, seconds, score);
}

TEST_F(ScoreRun, ClockTimedRunOf25FramesIn2000MsScores125) {
  ddrender_test::FakeCpu cpu;  // a Pentium-class processor without time-stamp counter
  cpu.SetVendor(1, "GenuineIntel");
  cpu.leaves[1].eax = 0x540;
  ddrender_test::ScopedCpu scopedCpu(&cpu);
  ddscore_test::FedScoreClock clock;
  // The first reading is the start and the second the stop: 3000 - 1000 = 2000 ms, or 2 s, and 25
  // x 10 / 2 = 125. These values are exact in binary, so the checks below need no tolerance.
  clock.clocks = {1000, 3000};
  ddscore_test::ScopedScoreClock scopedClock(&clock);
  float score = 0.0f;
  double seconds = 0.0;
  ASSERT_EQ(korvandd::RunDeviceScore(ScoreDevice::kPrimary, &score, &seconds), S_OK);
  EXPECT_TRUE(korvandd::DDState().useClockTiming);
  EXPECT_EQ(Score().scoreFrames, 25);
  EXPECT_EQ(score, 125.0f);
  EXPECT_EQ(seconds, 2.0);
}

TEST_F(ScoreRun, CounterTimingUsesAll64BitsAndRefusesAZeroFrequency) {
  ddrender_test::FakeCpu cpu;  // an 80386: five frames
  cpu.type = 386;
  cpu.cpuid = false;
  ddrender_test::ScopedCpu scopedCpu(&cpu);
  // The shift has to be done on a 64-bit value; shifting a plain int by 32 is undefined.
  const int64_t k2to32 = int64_t{1} << 32;
  // In the first case the ticks between start and stop are one and a half times the frequency,
  // 6442452444 against 4294968296, so five frames score 5 x 10 / 1.5, about 33.3. In the second
  // the frequency is 0, so no duration can be worked out and the run fails with -2.
  struct {
    const char* name;
    int64_t start, stop, frequency;
    HRESULT result;
    float score;
    double seconds;
  } cases[] = {
      // 1.5 s: the low 32 bits alone would give a negative tick count here.
      {"crossing 2^32 at a frequency above it", k2to32 - 100,
       k2to32 - 100 + 3 * (k2to32 + 1000) / 2, k2to32 + 1000, S_OK, static_cast<float>(50 / 1.5),
       1.5},
      {"no frequency", 100, 5000, 0, E_FAIL, -2.0f, 4.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new clock for each case, because the fed readings are used up as they are asked for.
    ddscore_test::FedScoreClock clock;
    clock.counters = {c.start, c.stop};
    clock.frequency = c.frequency;
    ddscore_test::ScopedScoreClock scopedClock(&clock);
    float score = 0.0f;
    // A value no successful case yields, so finding it afterwards shows that a failed run did not
    // write the duration.
    double seconds = 4.25;
    EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kPrimary, &score, &seconds), c.result);
    EXPECT_FLOAT_EQ(score, c.score);
    EXPECT_DOUBLE_EQ(seconds, c.seconds);
  }
}

// Fails the first frame it is asked for.
HRESULT FailingFrame() { return E_FAIL; }

TEST_F(ScoreRun, ARenderingFailureInTheFirstFrameEndsTheRun) {
  ddrender_test::MessageRecorder boxes;
  // The step is module-wide and has to be put back by hand. The check of the run is an EXPECT for
  // that reason: an ASSERT would leave the test early and let later tests render with the failing
  // step.
  const korvandd::ScoreFrameStep previous = korvandd::SetScoreFrameStep(FailingFrame);
  float score = 0.0f;
  double seconds = 4.25;
  EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kPrimary, &score, &seconds), E_FAIL);
  korvandd::SetScoreFrameStep(previous);
  EXPECT_EQ(score, -2.0f);
  EXPECT_EQ(seconds, 4.25) << "the duration keeps its previous value";
  // An ASSERT, because the lines below index the first message.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "An error occurred during rendering.\n\nThis benchmark will now exit");
  EXPECT_EQ(boxes.shown()[0].caption, "Direct3D Workload - Test In Progress / PLEASE WAIT");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(Score().scoreFrameCounter, 0) << "the framework was cleaned up";
}

// Windows NT 4.0: no DirectX 6 level, so no window and no device.
class Nt4 final : public korvandd::IDxProbePlatform {
 public:
  bool GetVersion(OSVERSIONINFOA* info) override {
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->dwMajorVersion = 4;
    return true;
  }
  // With no library loaded and no function found, the version above is all the probe can learn
  // from this platform.
  HMODULE Load(const char*) override { return nullptr; }
  FARPROC Lookup(HMODULE, const char*) override { return nullptr; }
  void Free(HMODULE) override {}
  void DebugText(const char*) override {}
};

TEST_F(ScoreRun, WithoutDirectX6EveryScoreIsMinusThreeAndNoWindowOpens) {
  Nt4 nt4;
  // The module holds a pointer to a local object from here on, so the previous platform must be
  // restored before the test returns; the loop uses only EXPECT checks and cannot leave early.
  korvandd::IDxProbePlatform* previous = korvandd::SetDxProbePlatform(&nt4);
  ddrender_test::WindowCreationWatcher windows;
  for (ScoreDevice device : {ScoreDevice::kNull, ScoreDevice::kPrimary, ScoreDevice::kSecondary}) {
    SCOPED_TRACE(static_cast<int>(device));
    float score = 0.0f;
    double seconds = 4.25;
    // The missing DirectX level is not an error of the call: it returns S_OK and tells the caller
    // through the score of -3 alone.
    EXPECT_EQ(korvandd::RunDeviceScore(device, &score, &seconds), S_OK);
    EXPECT_EQ(score, -3.0f);
    EXPECT_EQ(seconds, 4.25);
  }
  korvandd::SetDxProbePlatform(previous);
  // An empty list of windows proves nothing unless the watcher was really in place.
  ASSERT_TRUE(windows.installed());
  EXPECT_TRUE(windows.created().empty());
}

TEST_F(ScoreRun, NullDeviceIsNotOnThisPlatform) {
  ddrender_test::MessageRecorder boxes;
  float score = 0.0f;
  double seconds = 4.25;
  EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kNull, &score, &seconds), E_FAIL);
  EXPECT_EQ(score, -2.0f);
  EXPECT_EQ(seconds, 4.25);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Could not find any compatible devices.\n\nTry enabling the reference rasterizer "
            "using\nEnableRefRast.reg.\n\nThis benchmark will now exit.");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
  // The mode flag outlives the run, even a failed one.
  EXPECT_TRUE(Score().devices.nullDeviceMode);
}

TEST_F(ScoreRun, SecondaryWithOneDisplayDriverIsNotApplicable) {
  ddrender_test::MessageRecorder boxes;
  float score = 0.0f;
  double seconds = 4.25;
  // Not applicable is told apart from failure: S_OK with -1 and no message box, where a failed run
  // returns E_FAIL with -2.
  EXPECT_EQ(korvandd::RunDeviceScore(ScoreDevice::kSecondary, &score, &seconds), S_OK);
  EXPECT_EQ(score, -1.0f);
  EXPECT_EQ(seconds, 4.25);
  EXPECT_TRUE(boxes.shown().empty());
  // Starts at a value that is neither answer, so the 0 below must have been written by the call.
  long found = 7;
  EXPECT_EQ(korvandd::HasSecondaryDriver(&found), S_OK);
  EXPECT_EQ(found, 0);
}

// An enumeration that finds no device for the search (the null search here,
// where the platform has no null device) fails HasSecondary with the
// framework's message, and leaves no list behind.
TEST_F(ScoreRun, HasSecondaryFailsWithTheEnumerationsMessage) {
  ddrender_test::MessageRecorder boxes;
  // Set by hand, since HasSecondaryDriver takes no device argument; the enumeration inside it then
  // searches for the null device.
  Score().devices.nullDeviceMode = true;
  long found = 7;
  EXPECT_EQ(korvandd::HasSecondaryDriver(&found), E_FAIL);
  // The answer is cleared even though the call fails, unlike the duration of a failed run, which
  // is left alone.
  EXPECT_EQ(found, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text,
            "Could not find any compatible devices.\n\nTry enabling the reference rasterizer "
            "using\nEnableRefRast.reg.\n\nThis benchmark will now exit.");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}

// The frame loop driven directly: no allocation per frame, the scene on the
// screen, and no reference left after the cleanup.
TEST_F(ScoreRun, FramesAllocateNothingShowTheSceneAndReleaseEverything) {
  HWND window = ddscore_test::CreateFrameworkWindow("frames");
  korvandd::DeviceLists& lists = Score().devices;
  korvandd::ScoreFramework& run = Score().run;
  ASSERT_NE(window, nullptr);
  // The order matters: the framework is created from the device picked by the enumeration, and
  // frames can be rendered only once it exists.
  ASSERT_EQ(korvandd::EnumerateDevices(lists), S_OK);
  ASSERT_EQ(korvandd::CreateScoreFramework(run, lists, window), S_OK);
  korvandd::RenderFramework& fw = *run.framework;
  ASSERT_EQ(korvandd::RenderScoreFrame(run, lists), S_OK);  // first use may set things up

  g_allocations = 0;
  g_countAllocations = true;
  bool allOk = true;
  // The results are gathered in a plain bool because test macros inside the loop might allocate
  // and spoil the count. After a first failure the && skips the remaining frames.
  for (int i = 0; i < 100; ++i) allOk = allOk && korvandd::RenderScoreFrame(run, lists) == S_OK;
  g_countAllocations = false;
  EXPECT_TRUE(allOk);
  EXPECT_EQ(g_allocations.load(), 0) << "heap allocations over 100 frames";
  // The warm-up frame counts too: 101 frames at 0.05 s each make 5.05 s of scene time.
  EXPECT_NEAR(run.sceneTime, 101 * 0.05f, 1e-3);

  // The frame just shown, read from the front buffer.
  DDSURFACEDESC2 desc = {};
  desc.dwSize = sizeof(desc);
  // From here to the Unlock below there are no ASSERT checks, so the front buffer cannot stay
  // locked through an early return.
  ASSERT_EQ(fw.primary->Lock(nullptr, &desc, DDLOCK_WAIT | DDLOCK_READONLY, nullptr), S_OK);
  const DWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
  std::set<DWORD> colours;
  long lit = 0, samples = 0;
  // Every fourth pixel of every fourth row is enough: a 640 x 480 screen gives 160 x 120 = 19200
  // samples.
  for (DWORD y = 0; y < desc.dwHeight; y += 4) {
    // Rows are lPitch bytes apart, which can be more than the width times the pixel size.
    const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
    for (DWORD x = 0; x < desc.dwWidth; x += 4) {
      DWORD r, g, b, raw;
      if (bits == 16) {
        raw = reinterpret_cast<const WORD*>(row)[x];
        // 16-bit pixels are read as 5-6-5 and widened to 8 bits by shifting, so full white,
        // 0xFFFF, becomes 248, 252, 248.
        r = (raw >> 11) << 3;
        g = ((raw >> 5) & 63) << 2;
        b = (raw & 31) << 3;
      } else {
        // The top byte carries no colour; without the mask, differing values there would count as
        // extra colours.
        raw = reinterpret_cast<const DWORD*>(row)[x] & 0xFFFFFF;
        r = raw >> 16;
        g = (raw >> 8) & 255;
        b = raw & 255;
      }
      colours.insert(raw);
      ++samples;
      // The sum runs from 0 to 765, so a grey of 20, 20, 20 still counts as dark and 21, 21, 21 as
      // lit.
      if (r + g + b > 60) ++lit;
    }
  }
  const char* shot = std::getenv("KORVANE_SCENE_DUMP");
  // When the variable names a file, the whole frame is written there as a binary PPM picture,
  // three bytes per pixel in the order red, green, blue. Unset or empty, nothing is written, and a
  // file that cannot be opened does not fail the test.
  if (shot && *shot) {
    FILE* f = std::fopen(shot, "wb");
    if (f) {
      std::fprintf(f, "P6\n%lu %lu\n255\n", desc.dwWidth, desc.dwHeight);
      for (DWORD y = 0; y < desc.dwHeight; ++y) {
        const BYTE* row = static_cast<const BYTE*>(desc.lpSurface) + y * desc.lPitch;
        for (DWORD x = 0; x < desc.dwWidth; ++x) {
          BYTE rgb[3];
          if (bits == 16) {
            const WORD p = reinterpret_cast<const WORD*>(row)[x];
            rgb[0] = static_cast<BYTE>((p >> 11) << 3);
            rgb[1] = static_cast<BYTE>(((p >> 5) & 63) << 2);
            rgb[2] = static_cast<BYTE>((p & 31) << 3);
          } else {
            const DWORD p = reinterpret_cast<const DWORD*>(row)[x];
            rgb[0] = static_cast<BYTE>(p >> 16);
            rgb[1] = static_cast<BYTE>(p >> 8);
            rgb[2] = static_cast<BYTE>(p);
          }
          std::fwrite(rgb, 1, 3, f);
        }
      }
      std::fclose(f);
    }
  }
  EXPECT_EQ(fw.primary->Unlock(nullptr), S_OK);
  EXPECT_GT(colours.size(), 50u) << "shading, not a clear colour";
  // Multiplying avoids a rounded division: of 19200 samples at least 4801 must be lit.
  EXPECT_GT(lit * 4, samples) << "a quarter of the screen is lit";
  std::printf("front buffer %lux%lu at %lu bits: %zu colours, %ld of %ld samples lit\n",
              desc.dwWidth, desc.dwHeight, bits, colours.size(), lit, samples);

  // The sphere and cube draw with the terrain texture made for this device.
  const korvandd::TextureContainer* terrain = korvandd::FindTexture(korvandd::kSceneTexture);
  ASSERT_NE(terrain, nullptr);
  ASSERT_TRUE(terrain->surface);
  EXPECT_EQ(korvandd::GetTexture(korvandd::kSceneTexture), terrain->texture.Get());
  DDSURFACEDESC2 texture = {};
  texture.dwSize = sizeof(texture);
  ASSERT_EQ(terrain->surface->GetSurfaceDesc(&texture), S_OK);
  EXPECT_EQ(texture.dwWidth, 64u);
  EXPECT_EQ(texture.dwHeight, 64u);
  const DWORD format = texture.ddpfPixelFormat.dwFlags;
  EXPECT_TRUE((format & DDPF_PALETTEINDEXED8) || texture.ddpfPixelFormat.dwRGBBitCount == 16)
      << "paletted or 16-bit RGB, flags " << format;

  // Once the scene's objects are gone the device and DirectDraw hold only
  // the framework's own reference: its release leaves none.
  run.lastFrameworkRelease = E_UNEXPECTED;
  // The value set just before is one the cleanup has to overwrite, so S_OK below cannot be left
  // over from earlier.
  korvandd::CleanupScoreFramework(run, lists);
  EXPECT_EQ(run.lastFrameworkRelease, S_OK) << "no reference outlives the framework";
  EXPECT_EQ(korvandd::GetTexture(korvandd::kSceneTexture), nullptr);
  // The container itself is still read after the cleanup, so the cleanup may drop its surface but
  // must keep the record in place.
  EXPECT_FALSE(terrain->surface);
  EXPECT_FALSE(run.scene.sceneMaterial);
  for (const auto& light : run.scene.sceneLights) EXPECT_FALSE(light);
  EXPECT_EQ(DestroyWindow(window), TRUE);
}

TEST_F(ScoreRun, AFailingHardwareDeviceFallsBackOnceToSoftware) {
  ddrender_test::MessageRecorder boxes;
  HWND window = ddscore_test::CreateFrameworkWindow("fallback");
  korvandd::DeviceLists& lists = Score().devices;
  korvandd::ScoreFramework& run = Score().run;
  ASSERT_NE(window, nullptr);
  // The platform's devices with the hardware one's identifier spoilt.
  ASSERT_EQ(korvandd::EnumerateDevices(lists), S_OK);
  korvandd::DriverInfo& driver = lists.driverList[lists.selectedDriver];
  korvandd::DeviceInfo& chosen = driver.devices[driver.selectedDevice];
  // The fallback is only exercised if the enumeration picked a hardware device, so the test stops
  // here otherwise.
  ASSERT_TRUE(chosen.isHardware) << chosen.name;
  // XOR with a nonzero value always changes the identifier, so the listed device no longer matches
  // the real one.
  chosen.guid.Data1 ^= 0x5A5A5A5A;

  EXPECT_EQ(korvandd::CreateScoreFramework(run, lists, window), S_OK);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "No Direct3D\n\nSwitching to software rasterizer.");
  // Looked up again through the indices, because the fallback moves the selection to another
  // device.
  const korvandd::DriverInfo& now = lists.driverList[lists.selectedDriver];
  EXPECT_FALSE(now.devices[now.selectedDevice].isHardware);
  EXPECT_EQ(korvandd::RenderScoreFrame(run, lists), S_OK);
  korvandd::CleanupScoreFramework(run, lists);

  // Every device spoilt: one notice, then the software device's own failure.
  ASSERT_EQ(korvandd::EnumerateDevices(lists), S_OK);
  for (auto& d : lists.driverList) {
    for (auto& device : d.devices) device.guid.Data1 ^= 0x5A5A5A5A;
  }
  // HRESULT is signed and these codes have the top bit set, so both sides are compared as
  // unsigned.
  EXPECT_EQ(static_cast<uint32_t>(korvandd::CreateScoreFramework(run, lists, window)), 0x82000003u);
  // The recorder is shared by all three parts, so the counts add up: one notice from the part
  // above, one from this.
  EXPECT_EQ(boxes.shown().size(), 2u);
  // The cleanup is called after a failed creation as well.
  korvandd::CleanupScoreFramework(run, lists);

  // A hardware device that fails where no software device is listed: the
  // notice, then the search's own failure.
  ASSERT_EQ(korvandd::EnumerateDevices(lists), S_OK);
  for (auto& d : lists.driverList) {
    auto& devices = d.devices;
    // Walks from the back, so erasing shifts only entries already visited. With three devices i
    // takes the values 2, 1, 0, and an empty list skips the loop.
    for (size_t i = devices.size(); i-- > 0;) {
      if (!devices[i].isHardware) devices.erase(devices.begin() + i);
    }
    for (auto& device : devices) device.guid.Data1 ^= 0x5A5A5A5A;
    // The erasing may have moved or removed the selected entry, so the index is set anew, with -1
    // where no device remains.
    d.selectedDevice = devices.empty() ? -1 : 0;
  }
  EXPECT_EQ(static_cast<uint32_t>(korvandd::CreateScoreFramework(run, lists, window)), 0x81000002u);
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[2].text, "No Direct3D\n\nSwitching to software rasterizer.");
  korvandd::CleanupScoreFramework(run, lists);
  EXPECT_EQ(DestroyWindow(window), TRUE);
}

}  // namespace
