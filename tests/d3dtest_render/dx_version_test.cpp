// The DirectX version probe with a fed platform (version, libraries, debug
// output), and against Wine's own DirectDraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddraw_uuids.h"
#include "dx_version.h"
#include "rendering_rate/rendering_rate.h"

namespace {

using korvandd::IDxProbePlatform;

// Runs the DirectX version probe against a scripted platform and checks its codes, its debug texts
// and its clean-up. A test sets the fields of FakeProbePlatform and installs it with
// ScopedProbePlatform; the probe then asks it for the version, libraries and functions, and it
// records the calls. Where the DirectDraw state is Real, the fake hands out the actual ddraw.dll,
// so those rows depend on what that library offers. The last test installs no fake at all.
enum class DDraw { Missing, NoCreate, CreateFails, Real };

// Has the signature of DirectDrawCreate because the probe really calls it; it fails without
// writing the output pointer.
HRESULT WINAPI FailingDirectDrawCreate(GUID*, IDirectDraw**, IUnknown*) { return E_FAIL; }
// Only its address is of use, as proof that the function was found. It takes no parameters, unlike
// DirectInputCreateA, so it must not be called.
void DirectInputCreateStandIn() {}

// Made-up handles that serve only for comparison. Lookup and Free pick them out before anything
// reaches GetProcAddress or FreeLibrary.
const HMODULE kFakeDInput = reinterpret_cast<HMODULE>(0x1000);
const HMODULE kFakeDDraw = reinterpret_cast<HMODULE>(0x2000);

// The defaults describe an NT 6 system with both libraries complete, so a test changes only what
// it is about, and does so before the probe runs.
class FakeProbePlatform final : public IDxProbePlatform {
 public:
  bool versionKnown = true;
  DWORD platformId = VER_PLATFORM_WIN32_NT;
  DWORD major = 6;
  bool dinput = true;
  bool dinputCreate = true;
  DDraw ddraw = DDraw::Real;

  std::vector<std::string> debug;
  // Only successful loads are counted, so loads equals frees when nothing is left open. The loaded
  // list also holds the requests that failed.
  int loads = 0, frees = 0;
  std::vector<std::string> loaded;
  // Libraries freed and debug texts, in the order they happened.
  std::vector<std::string> events;

  bool GetVersion(OSVERSIONINFOA* info) override {
    if (!versionKnown) return false;
    info->dwPlatformId = platformId;
    info->dwMajorVersion = major;
    return true;
  }
  // NoCreate and CreateFails get the same fake handle; Lookup tells them apart. DirectInput is
  // never loaded for real, whatever the DirectDraw setting.
  HMODULE Load(const char* name) override {
    loaded.push_back(name);
    HMODULE m = nullptr;
    if (std::string(name) == "DINPUT.DLL") {
      m = dinput ? kFakeDInput : nullptr;
    } else if (std::string(name) == "DDRAW.DLL") {
      if (ddraw == DDraw::Real)
        m = LoadLibraryA("ddraw.dll");
      else if (ddraw != DDraw::Missing)
        m = kFakeDDraw;
    }
    if (m) ++loads;
    return m;
  }
  FARPROC Lookup(HMODULE module, const char* name) override {
    std::string n = name;
    if (module == kFakeDInput) {
      return n == "DirectInputCreateA" && dinputCreate
                 ? reinterpret_cast<FARPROC>(&DirectInputCreateStandIn)
                 : nullptr;
    }
    // Only CreateFails yields a function here. With NoCreate the library is present but the lookup
    // finds nothing.
    if (module == kFakeDDraw) {
      return n == "DirectDrawCreate" && ddraw == DDraw::CreateFails
                 ? reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&FailingDirectDrawCreate))
                 : nullptr;
    }
    return GetProcAddress(module, name);
  }
  void Free(HMODULE module) override {
    ++frees;
    // A handle other than the DirectInput one is logged as DDRAW.DLL, since the real ddraw.dll is
    // the only genuine module that Load hands out.
    events.push_back(module == kFakeDInput ? "free DINPUT.DLL" : "free DDRAW.DLL");
    if (module != kFakeDInput && module != kFakeDDraw) FreeLibrary(module);
  }
  void DebugText(const char* text) override {
    debug.push_back(text);
    events.push_back(text);
  }
};

// Installs a platform for one scope and puts the previous one back. Declare it after the fake it
// points to: it is then destroyed first, and the probe never keeps a pointer to a fake that has
// gone.
class ScopedProbePlatform {
 public:
  explicit ScopedProbePlatform(IDxProbePlatform* p) : previous_(korvandd::SetDxProbePlatform(p)) {}
  ~ScopedProbePlatform() { korvandd::SetDxProbePlatform(previous_); }

 private:
  IDxProbePlatform* previous_;
};

TEST(DXVersionProbe, PathsByPlatformAndLibraries) {
  struct Case {
    const char* name;
    bool versionKnown;
    DWORD platformId, major;
    bool dinput, dinputCreate;
    DDraw ddraw;
    uint32_t version, platform;
    short dxVersion;
    bool meetsDx6;
    std::vector<std::string> debug;
  };
  // The rows fall into three paths. NT below 4 gives 0; NT 4 is judged by DirectInput alone, 0x200
  // without it and 0x300 with it; the other systems go through DirectDraw, where a failure gives 0
  // for both version and platform.
  const DWORD nt = VER_PLATFORM_WIN32_NT, w9x = VER_PLATFORM_WIN32_WINDOWS;
  const Case cases[] = {
      {"no version information", false, nt, 6, true, true, DDraw::Real, 0, 0, 0, false, {}},
      {"NT 3.51: no DirectX", true, nt, 3, true, true, DDraw::Real, 0, 0, 0, false, {}},
      {"NT 4.0 without DINPUT.DLL",
       true,
       nt,
       4,
       false,
       true,
       DDraw::Real,
       0x200,
       2,
       200,
       false,
       {"Couldn't LoadLibrary DInput\r\n"}},
      {"NT 4.0 DINPUT.DLL without DirectInputCreateA",
       true,
       nt,
       4,
       true,
       false,
       DDraw::Real,
       0x200,
       2,
       200,
       false,
       {"Couldn't GetProcAddress DInputCreate\r\n"}},
      {"NT 4.0 with DirectInput", true, nt, 4, true, true, DDraw::Real, 0x300, 2, 300, false, {}},
      {"no DDRAW.DLL", true, w9x, 4, true, true, DDraw::Missing, 0, 0, 0, false, {}},
      {"DDRAW.DLL without DirectDrawCreate",
       true,
       w9x,
       4,
       true,
       true,
       DDraw::NoCreate,
       0,
       0,
       0,
       false,
       {"Couldn't LoadLibrary DDraw\r\n"}},
      {"DirectDraw cannot be created",
       true,
       nt,
       5,
       true,
       true,
       DDraw::CreateFails,
       0,
       0,
       0,
       false,
       {"Couldn't create DDraw\r\n"}},
      {"Wine's DirectDraw without DirectInput",
       true,
       w9x,
       4,
       false,
       true,
       DDraw::Real,
       0x200,
       1,
       200,
       false,
       {"Couldn't LoadLibrary DInput\r\n"}},
      {"Wine's DirectDraw, Windows 98",
       true,
       w9x,
       4,
       true,
       true,
       DDraw::Real,
       0x600,
       1,
       600,
       true,
       {}},
      {"Wine's DirectDraw, Windows 2000",
       true,
       nt,
       5,
       true,
       true,
       DDraw::Real,
       0x600,
       2,
       600,
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProbePlatform fake;
    fake.versionKnown = c.versionKnown;
    fake.platformId = c.platformId;
    fake.major = c.major;
    fake.dinput = c.dinput;
    fake.dinputCreate = c.dinputCreate;
    fake.ddraw = c.ddraw;
    ScopedProbePlatform scoped(&fake);

    // Seeded so that the zeros expected from the failing rows must really be written by the probe.
    uint32_t version = 0xdeadbeef, platform = 0xdeadbeef;
    korvandd::ProbeDirectXVersion(&version, &platform);
    EXPECT_EQ(version, c.version);
    EXPECT_EQ(platform, c.platform);
    // Compared right after the single probe, because the calls further down use the same fake and
    // may add to its log.
    EXPECT_EQ(fake.debug, c.debug);
    EXPECT_EQ(fake.loads, fake.frees) << "every library loaded is freed";

    EXPECT_EQ(korvandd::DirectXVersion(), c.dxVersion);
    EXPECT_EQ(korvandd::MeetsDirectX6(), c.meetsDx6);
    EXPECT_EQ(fake.loads, fake.frees);
  }
}

// Where each debug text falls among the frees: a missing DINPUT.DLL is told
// before DirectDraw goes, every other failure after its clean-up.
TEST(DXVersionProbe, DebugTextsComeAtTheirPointOfTheCleanUp) {
  const std::string noDInput = "Couldn't LoadLibrary DInput\r\n",
                    noCreate = "Couldn't GetProcAddress DInputCreate\r\n";
  // No platform field is needed, as the fake defaults to NT. The major version selects the path: 4
  // stays with DirectInput, 5 goes through DirectDraw.
  struct Case {
    const char* name;
    DWORD major;
    bool dinput, dinputCreate;
    DDraw ddraw;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"NT 4.0 without DINPUT.DLL", 4, false, true, DDraw::Real, {noDInput}},
      {"NT 4.0 without DirectInputCreateA",
       4,
       true,
       false,
       DDraw::Real,
       {"free DINPUT.DLL", noCreate}},
      {"DirectDraw: no DINPUT.DLL, told before DirectDraw goes",
       5,
       false,
       true,
       DDraw::Real,
       {noDInput, "free DDRAW.DLL"}},
      {"DirectDraw: no DirectInputCreateA, told after DirectDraw has gone",
       5,
       true,
       false,
       DDraw::Real,
       {"free DINPUT.DLL", "free DDRAW.DLL", noCreate}},
      {"DDRAW.DLL without DirectDrawCreate",
       5,
       true,
       true,
       DDraw::NoCreate,
       {"free DDRAW.DLL", "Couldn't LoadLibrary DDraw\r\n"}},
      {"DirectDraw cannot be created",
       5,
       true,
       true,
       DDraw::CreateFails,
       {"free DDRAW.DLL", "Couldn't create DDraw\r\n"}},
      {"DirectX 6", 5, true, true, DDraw::Real, {"free DINPUT.DLL", "free DDRAW.DLL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProbePlatform fake;
    fake.major = c.major;
    fake.dinput = c.dinput;
    fake.dinputCreate = c.dinputCreate;
    fake.ddraw = c.ddraw;
    ScopedProbePlatform scoped(&fake);
    uint32_t version = 0, platform = 0;
    korvandd::ProbeDirectXVersion(&version, &platform);
    // The whole sequence is compared, so a text on the wrong side of a free fails even when the
    // texts and frees themselves are right.
    EXPECT_EQ(fake.events, c.events);
  }
}

TEST(DXVersionProbe, NT4NeverLoadsDirectDraw) {
  FakeProbePlatform fake;
  fake.major = 4;
  ScopedProbePlatform scoped(&fake);
  EXPECT_FALSE(korvandd::MeetsDirectX6());
  uint32_t version = 0, platform = 0;
  korvandd::ProbeDirectXVersion(&version, &platform);
  // DirectDraw is available in this fake, so its absence from the list is the probe's own choice.
  // The list covers both calls above, which together make a single request.
  EXPECT_EQ(fake.loaded, std::vector<std::string>{"DINPUT.DLL"});
}

TEST(DXVersionProbe, CodesMapToTheReportedValues) {
  // Known codes keep their hex digits as a decimal number, so 0x501 becomes 501. Zero stays 0, and
  // codes outside the known set, such as 0x400 and 0x700, become -1.
  struct {
    uint32_t code;
    short value;
  } cases[] = {{0x000, 0},   {0x100, -1},  {0x200, 200}, {0x300, 300}, {0x500, 500},
               {0x501, 501}, {0x600, 600}, {0x700, -1},  {0x400, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(korvandd::MapDXVersion(c.code), c.value);
  }
}

// Runs on the platform that is in place by default, which relies on the other tests having
// restored it.
TEST(DXVersionProbePlatform, WineReportsDirectX6) {
  // Wine's prefix reports an NT version of 5 or later, loads its own
  // ddraw.dll and dinput.dll and offers IDirectDrawSurface4.
  EXPECT_EQ(korvandd::DirectXVersion(), 600);
  EXPECT_TRUE(korvandd::MeetsDirectX6());
}

}  // namespace
