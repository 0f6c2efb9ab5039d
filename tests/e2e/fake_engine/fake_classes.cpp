// The fake engine's six classes with fixed answers. The end-to-end golden
// files are written by hand from these values:
//   SystemInfo: OS "Windows" "10.0", BIOS "Fake BIOS 1.0", bus "PCI",
//     APM "APM 1.2", no hog apps, running "explorer.exe"; probes find every
//     library unless KORVANE_FAKE_ABSENT lists it; Pause returns at once, or
//     after KORVANE_FAKE_PAUSE_MS.
//   CpuTest: 245.5 MIPS, 120.25 MFLOPS, "Fake CPU 500", 500 MHz, 2 CPUs,
//     "GenuineFake", load 3, low MIPS 7, MMX and KNI, no 3DNow, no serial;
//     details "Integer loop" 1.5 and "Float loop" 12.75.
//   AppSimTest: float 55.5, integer 66.6, MMX 7.25; detail "Spreadsheet" 0.456.
//   VideoTest: 33.3 MPixels/s, 32 bpp 1024 x 768, "Fake Video Board" (or
//     KORVANE_FAKE_BOARD), no acceleration options; detail "Blit rate" 99.9.
//   MemoryTest: 812.5 MB/s, 4096 MB installed, 2048 free, 50 %, read 900.5,
//     write 700.25, copy 400.75, "pagefile.sys" 1024 / 512 MB; detail
//     "Block size" 64.
//   DiskTest: cached 150.5 MB/s (1.5 s, 1048576 bytes, detail 3.25),
//     uncached 25.25 MB/s (2.25 s, 8388608 bytes, detail 0.0456), detail
//     "Transfer"; drive "C:\" "Fixed", flags "None", cache 1 / 64 / 32,
//     recycle bin 10 % / 5, scanned 2026-01-02 00:00, optimized
//     2026-03-04 05:06:07, free 1000, total 2000, cluster 4.
#include "fake_classes.h"

#include <new>

#include "fake_object.h"
#include "kv98.h"

namespace fake_engine {
namespace {

// Answers the engine's interfaces with constants and logs the calls that matter to a test.
// CreateFakeObject picks the class for a CLSID and Make builds it, unless the environment tells
// that class to fail. A method usually logs its name and arguments first, then fills the
// out-parameter through Value, Text or the Detail helpers of FakeObject. Only two objects keep
// state between calls: the system fake remembers the name to probe, and the disk fake remembers
// whether the run is cached. Reserved slots return E_NOTIMPL and leave no log line.
std::wstring Arg(long v) { return L"(" + std::to_wstring(v) + L")"; }

class FakeSystemInfo final : public FakeObject<ISystemInfo> {
 public:
  // Serves twice: as the prefix of the log lines and as the name that KORVANE_FAKE_FAIL is
  // compared with. It is static so that Make can read it before an object exists.
  static constexpr const wchar_t* kName = L"SystemInfo";
  FakeSystemInfo() : FakeObject(kName) {}
  FAKE_TEXT(OSName, L"Windows")
  FAKE_TEXT(OSVersion, L"10.0")
  FAKE_RESERVED(Reserved9)
  FAKE_RESERVED(Reserved10)
  FAKE_RESERVED(Reserved11)
  FAKE_RESERVED(Reserved12)
  STDMETHODIMP put_ProbeFile(BSTR name) override {
    // A null BSTR stands for an empty string, and a wstring must not be built from a null pointer.
    // The text is copied because the caller owns the BSTR and may free it after the call.
    probed_ = name ? name : L"";
    Log(L"ProbeFile=\"" + probed_ + L"\"");
    return S_OK;
  }
  FAKE_RESERVED(Reserved14)
  STDMETHODIMP ProbeScope(long scope, BSTR folder) override {
    // The scope is only logged; it does not change what ProbeResult answers.
    Log(L"ProbeScope(" + std::to_wstring(scope) + L",\"" + (folder ? folder : L"") + L"\")");
    return S_OK;
  }
  FAKE_RESERVED(Reserved16)
  FAKE_RESERVED(Reserved17)
  FAKE_RESERVED(Reserved18)
  FAKE_RESERVED(Reserved19)
  STDMETHODIMP get_ProbeResult(long* out) override {
    Log(L"ProbeResult");
    // Answers for the name put last. With KORVANE_FAKE_ABSENT set to "a.dll,b.dll", a put of
    // "B.DLL" gives 0 and "c.dll" gives 1. Before any put the name is empty, which counts as
    // found.
    return Value(out, LibraryAbsent(probed_) ? 0 : 1);
  }
  FAKE_RESERVED(Reserved21)
  FAKE_TEXT(BiosInfo, L"Fake BIOS 1.0")
  FAKE_TEXT(BusInfo, L"PCI")
  FAKE_TEXT(ApmInfo, L"APM 1.2")
  FAKE_TEXT(HogApps, L"")
  FAKE_TEXT(RunningApps, L"explorer.exe")
  FAKE_RESERVED(Reserved27)
  FAKE_RESERVED(Reserved28)
  FAKE_RESERVED(Reserved29)
  FAKE_RESERVED(Reserved30)
  FAKE_RESERVED(Reserved31)
  STDMETHODIMP Pause(long milliseconds) override {
    // The log shows the time asked for, while the wait comes from the environment alone:
    // Pause(500) logs "SystemInfo.Pause(500)" and returns at once when the variable is unset.
    Log(L"Pause" + Arg(milliseconds));
    if (const unsigned ms = PauseMilliseconds()) Sleep(ms);
    return S_OK;
  }

 private:
  std::wstring probed_;
};

class FakeCpuTest final : public FakeObject<ICpuTest> {
 public:
  static constexpr const wchar_t* kName = L"CpuTest";
  FakeCpuTest() : FakeObject(kName) {}
  STDMETHODIMP IntegerTest(long threads, float* mips) override {
    // The thread count reaches the log but not the score, so a test sees from the log which count
    // the caller used.
    Log(L"IntegerTest" + Arg(threads));
    return Value(mips, 245.5f);
  }
  STDMETHODIMP FloatTest(long threads, float* mflops) override {
    Log(L"FloatTest" + Arg(threads));
    return Value(mflops, 120.25f);
  }
  FAKE_TEXT(CpuName, L"Fake CPU 500")
  FAKE_VALUE(short, ClockMHz, 500)
  FAKE_VALUE(short, CpuCount, 2)
  FAKE_RESERVED(Reserved12)
  FAKE_TEXT(CpuIdText, L"GenuineFake")
  FAKE_VALUE(short, CpuLoad, 3)
  FAKE_VALUE(short, LowMips, 7)
  FAKE_RESERVED(Reserved16)
  FAKE_VALUE(short, NDetails, 2)
  STDMETHODIMP get_Detail(short i, float* out) override { return DetailAt(i, out, {1.5f, 12.75f}); }
  // Index i pairs this text with the value in get_Detail, so both lists need the same order and
  // the length that NDetails reports. Index 1 gives "Float loop" and 12.75; index 2 gives
  // E_INVALIDARG.
  STDMETHODIMP get_Description(short i, BSTR* out) override {
    return DescriptionAt(i, out, {L"Integer loop", L"Float loop"});
  }
  // Two forms of true appear here, 1 for MMX and -1 for KNI. A caller must test for nonzero;
  // comparing with 1 would lose KNI.
  FAKE_VALUE(long, HasMMX, 1)
  FAKE_VALUE(long, Has3DNow, 0)
  FAKE_VALUE(long, HasKNI, -1)
  FAKE_VALUE(long, HasPSN, 0)
  FAKE_TEXT(SerialNumber, L"")
};

class FakeAppSimTest final : public FakeObject<IAppSimTest> {
 public:
  static constexpr const wchar_t* kName = L"AppSimTest";
  FakeAppSimTest() : FakeObject(kName) {}
  STDMETHODIMP FloatAppTest(float* score) override {
    Log(L"FloatAppTest");
    return Value(score, 55.5f);
  }
  STDMETHODIMP IntegerAppTest(float* score) override {
    Log(L"IntegerAppTest");
    return Value(score, 66.6f);
  }
  STDMETHODIMP MmxAppTest(float* score) override {
    Log(L"MmxAppTest");
    return Value(score, 7.25f);
  }
  FAKE_VALUE(short, NDetails, 1)
  STDMETHODIMP get_Detail(short i, float* out) override { return DetailAt(i, out, {0.456f}); }
  STDMETHODIMP get_Description(short i, BSTR* out) override {
    return DescriptionAt(i, out, {L"Spreadsheet"});
  }
};

class FakeVideoTest final : public FakeObject<IVideoTest> {
 public:
  static constexpr const wchar_t* kName = L"VideoTest";
  FakeVideoTest() : FakeObject(kName) {}
  STDMETHODIMP Draw2DTest(float* mpixels) override {
    Log(L"Draw2DTest");
    // 33.3 has no exact float form: widened to double it is about 33.2999992, so the text a caller
    // prints depends on its rounding.
    return Value(mpixels, 33.3f);
  }
  FAKE_VALUE(short, NDetails, 1)
  STDMETHODIMP get_Description(short i, BSTR* out) override {
    return DescriptionAt(i, out, {L"Blit rate"});
  }
  STDMETHODIMP get_Detail(short i, float* out) override { return DetailAt(i, out, {99.9f}); }
  // BoardName below reads the environment at each call. The temporary string behind c_str() lives
  // until the return statement ends, by which time Text has copied it into a BSTR.
  FAKE_VALUE(short, BitsPerPixel, 32)
  FAKE_VALUE(short, ScreenWidth, 1024)
  FAKE_VALUE(short, ScreenHeight, 768)
  FAKE_RESERVED(Reserved14)
  FAKE_TEXT(BoardName, TextOr(L"KORVANE_FAKE_BOARD", L"Fake Video Board").c_str())
  FAKE_TEXT(AccelOptions, L"")
};

class FakeMemoryTest final : public FakeObject<IMemoryTest> {
 public:
  static constexpr const wchar_t* kName = L"MemoryTest";
  FakeMemoryTest() : FakeObject(kName) {}
  STDMETHODIMP AccessTest(float* speed) override {
    Log(L"AccessTest");
    return Value(speed, 812.5f);
  }
  FAKE_VALUE(short, InstalledMB, 4096)
  FAKE_VALUE(short, FreeMB, 2048)
  FAKE_VALUE(short, UsedPercent, 50)
  FAKE_VALUE(float, ReadSpeed, 900.5f)
  FAKE_VALUE(float, WriteSpeed, 700.25f)
  FAKE_VALUE(float, CopySpeed, 400.75f)
  FAKE_VALUE(short, NDetails, 1)
  STDMETHODIMP get_Description(short i, BSTR* out) override {
    return DescriptionAt(i, out, {L"Block size"});
  }
  STDMETHODIMP get_Detail(short i, float* out) override { return DetailAt(i, out, {64.0f}); }
  FAKE_TEXT(PageFileDriverName, L"pagefile.sys")
  FAKE_VALUE(short, PageFileTotalMB, 1024)
  FAKE_VALUE(short, PageFileFreeMB, 512)
};

class FakeDiskTest final : public FakeObject<IDiskTest> {
 public:
  static constexpr const wchar_t* kName = L"DiskTest";
  FakeDiskTest() : FakeObject(kName) {}
  FAKE_TEXT(DriveType, L"Fixed")
  FAKE_TEXT(CurrentDrive, L"C:\\")
  STDMETHODIMP put_TestDrive(BSTR drive) override {
    // The drive is only logged; CurrentDrive stays "C:\" whatever is put here.
    Log(L"TestDrive=\"" + std::wstring(drive ? drive : L"") + L"\"");
    return S_OK;
  }
  FAKE_RESERVED(Reserved10)
  STDMETHODIMP put_Cached(VARIANT_BOOL cached) override {
    // The raw number is logged, so VARIANT_TRUE shows as "Cached=-1". Any nonzero value selects
    // the cached answers.
    Log(L"Cached=" + std::to_wstring(cached));
    cached_ = cached != VARIANT_FALSE;
    return S_OK;
  }
  FAKE_RESERVED(Reserved12)
  STDMETHODIMP put_Blocks(short blocks) override {
    Log(L"Blocks=" + std::to_wstring(blocks));
    return S_OK;
  }
  STDMETHODIMP RunTest(float* speed) override {
    Log(L"RunTest");
    // The flag is read at each call, not frozen by the run. Cached must be put before RunTest and
    // left alone until the detail, time and byte count are read, or the answers come from both
    // sets.
    return Value(speed, cached_ ? 150.5f : 25.25f);
  }
  FAKE_VALUE(short, NDetails, 1)
  STDMETHODIMP get_Description(short i, BSTR* out) override {
    return DescriptionAt(i, out, {L"Transfer"});
  }
  STDMETHODIMP get_Detail(short i, float* out) override {
    return DetailAt(i, out, {cached_ ? 3.25f : 0.0456f});
  }
  STDMETHODIMP get_ElapsedTime(double* out) override {
    Log(L"ElapsedTime");
    return Value(out, cached_ ? 1.5 : 2.25);
  }
  STDMETHODIMP get_BytesMoved(long* out) override {
    Log(L"BytesMoved");
    // The figures are independent constants: 1048576 bytes in 1.5 s is about 0.7 MB/s, not the
    // 150.5 that RunTest answers. Blocks does not change them either.
    return Value(out, cached_ ? 1048576 : 8388608);
  }
  // The dates below are days since 1899-12-30 with the time as a fraction: 0.21258101852 of 86400
  // s is 18367 s, or 05:06:07.
  FAKE_VALUE(float, CacheMin, 1.0f)
  FAKE_VALUE(float, CacheMax, 64.0f)
  FAKE_VALUE(float, CacheNow, 32.0f)
  FAKE_RESERVED(Reserved23)
  FAKE_TEXT(CompatFlags, L"None")
  FAKE_VALUE(short, RecycleBinMaxPct, 10)
  FAKE_VALUE(short, RecycleBinCurrentSize, 5)
  FAKE_VALUE(DATE, LastScanDate, 46024.0)           // 2026-01-02 00:00
  FAKE_VALUE(DATE, LastOptDate, 46085.21258101852)  // 2026-03-04 05:06:07
  FAKE_VALUE(short, FreeSpace, 1000)
  FAKE_VALUE(short, TotalSpace, 2000)
  FAKE_VALUE(short, ClusterSize, 4)

 private:
  // False until put_Cached is called, so a run without it gives the uncached figures.
  bool cached_ = false;
};

template <class T>
HRESULT Make(REFIID iid, void** out) {
  // Checked before anything is allocated, so a failing class never touches the object count.
  if (ClassFails(T::kName)) return E_ACCESSDENIED;
  T* object = new (std::nothrow) T();
  if (!object) return E_OUTOFMEMORY;
  const HRESULT hr = object->QueryInterface(iid, out);
  // Gives up the reference from creation. After a successful QueryInterface the caller holds the
  // only one; after a failed one this call destroys the object.
  object->Release();
  return hr;
}

// Must name the same classes as the chain in CreateFakeObject. An id found only here would be
// registered and get a factory that cannot create anything; an id found only there would never get
// a factory.
const CLSID* const kClassIds[] = {&CLSID_SystemInfo, &CLSID_CpuTest,  &CLSID_VideoTest,
                                  &CLSID_MemoryTest, &CLSID_DiskTest, &CLSID_AppSimTest};

}  // namespace

HRESULT CreateFakeObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (clsid == CLSID_SystemInfo) return Make<FakeSystemInfo>(iid, out);
  if (clsid == CLSID_CpuTest) return Make<FakeCpuTest>(iid, out);
  if (clsid == CLSID_VideoTest) return Make<FakeVideoTest>(iid, out);
  if (clsid == CLSID_MemoryTest) return Make<FakeMemoryTest>(iid, out);
  if (clsid == CLSID_DiskTest) return Make<FakeDiskTest>(iid, out);
  if (clsid == CLSID_AppSimTest) return Make<FakeAppSimTest>(iid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

const CLSID* const* FakeClassIds(int* count) {
  *count = static_cast<int>(sizeof(kClassIds) / sizeof(kClassIds[0]));
  // The array is static, so the caller must not free it.
  return kClassIds;
}

}  // namespace fake_engine
