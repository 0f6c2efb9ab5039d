// The fake engine objects: one COM object per class over a shared answer
// table and call log, with real reference counting.
#include "fakes/fake_engine.h"

#include <oleauto.h>

#include <utility>

#include "fakes/fake_answering.h"

namespace korvane::fakes {

// Answers the calls of six engine COM classes from a scripted table and logs them. FakeEngine owns
// one FakeEngineState and passes it to each object it makes, so answers, call counts and the live
// count are shared by all objects, and an answer can be set after an object exists. Getters and
// tests go through Text or Number, setters and commands through Act, and Next picks the scripted
// answer by method name. Tests reach the objects through FakeEngine::Install, which fills a model
// directly, or through FakeEngineFactory, which also logs and can refuse each creation.
struct FakeEngineState {
  std::shared_ptr<CallLog> log;
  std::map<std::wstring, std::vector<FakeAnswer>> answers;
  std::map<std::wstring, std::size_t> calls;
  int liveObjects = 0;

  // The answer for this call of method, or nothing when none was set.
  const FakeAnswer* Next(const std::wstring& method) {
    auto found = answers.find(method);
    // Counts the call even when no answer is set, so early calls use up turns: after two
    // unanswered calls, a list of three set now starts at its third answer.
    const std::size_t call = calls[method]++;
    // An empty list counts as no answer, which also keeps size() - 1 below from wrapping round.
    if (found == answers.end() || found->second.empty()) return nullptr;
    const auto& list = found->second;
    // Past the end the index stays on the last entry: with two answers, calls 0, 1 and 2 give
    // entries 0, 1 and 1. The pointer leads into the table, so it must not be used after this
    // method's answers are replaced.
    return &list[call < list.size() ? call : list.size() - 1];
  }
};

namespace {

std::wstring Arg(long value) { return std::to_wstring(value); }
// Quotes set text apart from numbers in the log. A null BSTR is logged as "" like an empty one,
// and the stored length keeps embedded null characters.
std::wstring Arg(BSTR text) {
  return L"\"" + std::wstring(text ? text : L"", text ? SysStringLen(text) : 0) + L"\"";
}

// The logging answer helpers shared by the six classes.
template <class I>
class FakeObject : public FakeAnswering<I, FakeEngineState> {
 public:
  using FakeAnswering<I, FakeEngineState>::FakeAnswering;

 protected:
  // A call without a result: "Class.Method" followed by suffix.
  HRESULT Act(const wchar_t* method, const std::wstring& suffix) {
    // Only a FakeFailure changes the outcome; a number or text set for such a method is ignored
    // and the call succeeds. The this-> is needed because the base class depends on I.
    const FakeAnswer* answer = this->Begin(method, suffix);
    if (answer) {
      if (auto failure = std::get_if<FakeFailure>(answer)) return failure->hr;
    }
    return S_OK;
  }

  // The slot number becomes part of the name, so a stray call shows which member was hit.
  HRESULT Reserved(int slot) { return this->NotCalled(L"Reserved" + std::to_wstring(slot)); }
};

// Property puts are logged in the form "=value", while method arguments go in parentheses.
std::wstring Set(const std::wstring& value) { return L"=" + value; }

// Method names drop get_ and put_, so the answer for get_OSName is set under "SystemInfo.OSName".
// This is the one class of the six built without FakeDetails.
class FakeSystemInfo final : public FakeObject<ISystemInfo> {
 public:
  using FakeObject::FakeObject;
  HRESULT STDMETHODCALLTYPE get_OSName(BSTR* v) override { return Text(L"OSName", L"", v); }
  HRESULT STDMETHODCALLTYPE get_OSVersion(BSTR* v) override { return Text(L"OSVersion", L"", v); }
  // The number passed must stay equal to the one in the member's name, or the log would point to
  // the wrong slot.
  HRESULT STDMETHODCALLTYPE Reserved9() override { return Reserved(9); }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return Reserved(10); }
  HRESULT STDMETHODCALLTYPE Reserved11() override { return Reserved(11); }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return Reserved(12); }
  HRESULT STDMETHODCALLTYPE put_ProbeFile(BSTR name) override {
    return Act(L"ProbeFile", Set(Arg(name)));
  }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return Reserved(14); }
  // Arguments are joined by a comma without a space and backslashes are not doubled: scope 2 and
  // folder C:\Temp give the suffix (2,"C:\Temp").
  HRESULT STDMETHODCALLTYPE ProbeScope(long scope, BSTR folder) override {
    return Act(L"ProbeScope", L"(" + Arg(scope) + L"," + Arg(folder) + L")");
  }
  HRESULT STDMETHODCALLTYPE Reserved16() override { return Reserved(16); }
  HRESULT STDMETHODCALLTYPE Reserved17() override { return Reserved(17); }
  HRESULT STDMETHODCALLTYPE Reserved18() override { return Reserved(18); }
  HRESULT STDMETHODCALLTYPE Reserved19() override { return Reserved(19); }
  // The result does not depend on the ProbeFile or ProbeScope calls before it. A test that probes
  // several files sets the results with AnswerInTurn, in the order they are read.
  HRESULT STDMETHODCALLTYPE get_ProbeResult(long* v) override {
    return Number(L"ProbeResult", L"", v);
  }
  HRESULT STDMETHODCALLTYPE Reserved21() override { return Reserved(21); }
  HRESULT STDMETHODCALLTYPE get_BiosInfo(BSTR* v) override { return Text(L"BiosInfo", L"", v); }
  HRESULT STDMETHODCALLTYPE get_BusInfo(BSTR* v) override { return Text(L"BusInfo", L"", v); }
  HRESULT STDMETHODCALLTYPE get_ApmInfo(BSTR* v) override { return Text(L"ApmInfo", L"", v); }
  HRESULT STDMETHODCALLTYPE get_HogApps(BSTR* v) override { return Text(L"HogApps", L"", v); }
  HRESULT STDMETHODCALLTYPE get_RunningApps(BSTR* v) override {
    return Text(L"RunningApps", L"", v);
  }
  HRESULT STDMETHODCALLTYPE Reserved27() override { return Reserved(27); }
  HRESULT STDMETHODCALLTYPE Reserved28() override { return Reserved(28); }
  HRESULT STDMETHODCALLTYPE Reserved29() override { return Reserved(29); }
  HRESULT STDMETHODCALLTYPE Reserved30() override { return Reserved(30); }
  HRESULT STDMETHODCALLTYPE Reserved31() override { return Reserved(31); }
  // Act does no waiting of its own; the milliseconds only become part of the log entry.
  HRESULT STDMETHODCALLTYPE Pause(long ms) override { return Act(L"Pause", L"(" + Arg(ms) + L")"); }
};

// The thread count goes into the log but not into the answer's name: IntegerTest(1) and
// IntegerTest(2) take successive answers from one list. FloatTest has a list of its own.
class FakeCpuTest final : public FakeDetails<FakeObject<ICpuTest>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE IntegerTest(long threads, float* v) override {
    return Number(L"IntegerTest", L"(" + Arg(threads) + L")", v);
  }
  HRESULT STDMETHODCALLTYPE FloatTest(long threads, float* v) override {
    return Number(L"FloatTest", L"(" + Arg(threads) + L")", v);
  }
  HRESULT STDMETHODCALLTYPE get_CpuName(BSTR* v) override { return Text(L"CpuName", L"", v); }
  // Number serves short, long, float and date getters alike, and the script holds each value as a
  // double. A value set for a short getter should therefore fit a short.
  HRESULT STDMETHODCALLTYPE get_ClockMHz(short* v) override { return Number(L"ClockMHz", L"", v); }
  HRESULT STDMETHODCALLTYPE get_CpuCount(short* v) override { return Number(L"CpuCount", L"", v); }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return Reserved(12); }
  HRESULT STDMETHODCALLTYPE get_CpuIdText(BSTR* v) override { return Text(L"CpuIdText", L"", v); }
  HRESULT STDMETHODCALLTYPE get_CpuLoad(short* v) override { return Number(L"CpuLoad", L"", v); }
  HRESULT STDMETHODCALLTYPE get_LowMips(short* v) override { return Number(L"LowMips", L"", v); }
  HRESULT STDMETHODCALLTYPE Reserved16() override { return Reserved(16); }
  HRESULT STDMETHODCALLTYPE get_HasMMX(long* v) override { return Number(L"HasMMX", L"", v); }
  HRESULT STDMETHODCALLTYPE get_Has3DNow(long* v) override { return Number(L"Has3DNow", L"", v); }
  HRESULT STDMETHODCALLTYPE get_HasKNI(long* v) override { return Number(L"HasKNI", L"", v); }
  HRESULT STDMETHODCALLTYPE get_HasPSN(long* v) override { return Number(L"HasPSN", L"", v); }
  HRESULT STDMETHODCALLTYPE get_SerialNumber(BSTR* v) override {
    return Text(L"SerialNumber", L"", v);
  }
};

// The screen size and colour depth come from the script, not from the real display, so results do
// not vary with the machine.
class FakeVideoTest final : public FakeDetails<FakeObject<IVideoTest>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE Draw2DTest(float* v) override { return Number(L"Draw2DTest", L"", v); }
  HRESULT STDMETHODCALLTYPE get_BitsPerPixel(short* v) override {
    return Number(L"BitsPerPixel", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_ScreenWidth(short* v) override {
    return Number(L"ScreenWidth", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_ScreenHeight(short* v) override {
    return Number(L"ScreenHeight", L"", v);
  }
  HRESULT STDMETHODCALLTYPE Reserved14() override { return Reserved(14); }
  HRESULT STDMETHODCALLTYPE get_BoardName(BSTR* v) override { return Text(L"BoardName", L"", v); }
  HRESULT STDMETHODCALLTYPE get_AccelOptions(BSTR* v) override {
    return Text(L"AccelOptions", L"", v);
  }
};

// Each figure is scripted on its own. Nothing ties FreeMB and UsedPercent to InstalledMB, so a
// test that needs them to agree must set all three.
class FakeMemoryTest final : public FakeDetails<FakeObject<IMemoryTest>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE AccessTest(float* v) override { return Number(L"AccessTest", L"", v); }
  HRESULT STDMETHODCALLTYPE get_InstalledMB(short* v) override {
    return Number(L"InstalledMB", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_FreeMB(short* v) override { return Number(L"FreeMB", L"", v); }
  HRESULT STDMETHODCALLTYPE get_UsedPercent(short* v) override {
    return Number(L"UsedPercent", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_ReadSpeed(float* v) override {
    return Number(L"ReadSpeed", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_WriteSpeed(float* v) override {
    return Number(L"WriteSpeed", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_CopySpeed(float* v) override {
    return Number(L"CopySpeed", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_PageFileDriverName(BSTR* v) override {
    return Text(L"PageFileDriverName", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_PageFileTotalMB(short* v) override {
    return Number(L"PageFileTotalMB", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_PageFileFreeMB(short* v) override {
    return Number(L"PageFileFreeMB", L"", v);
  }
};

// TestDrive, Cached and Blocks are logged but not remembered, so they change neither CurrentDrive
// nor the outcome of RunTest. Different cached and uncached results need AnswerInTurn, in the
// order the runs are made.
class FakeDiskTest final : public FakeDetails<FakeObject<IDiskTest>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE get_DriveType(BSTR* v) override { return Text(L"DriveType", L"", v); }
  HRESULT STDMETHODCALLTYPE get_CurrentDrive(BSTR* v) override {
    return Text(L"CurrentDrive", L"", v);
  }
  HRESULT STDMETHODCALLTYPE put_TestDrive(BSTR drive) override {
    return Act(L"TestDrive", Set(Arg(drive)));
  }
  HRESULT STDMETHODCALLTYPE Reserved10() override { return Reserved(10); }
  HRESULT STDMETHODCALLTYPE put_Cached(VARIANT_BOOL cached) override {
    // VARIANT_TRUE is -1, so switching the cache on is logged as "DiskTest.Cached=-1", and
    // switching it off as "=0".
    return Act(L"Cached", Set(Arg(static_cast<long>(cached))));
  }
  HRESULT STDMETHODCALLTYPE Reserved12() override { return Reserved(12); }
  HRESULT STDMETHODCALLTYPE put_Blocks(short blocks) override {
    return Act(L"Blocks", Set(Arg(static_cast<long>(blocks))));
  }
  HRESULT STDMETHODCALLTYPE RunTest(float* v) override { return Number(L"RunTest", L"", v); }
  // Time and bytes are answers of their own, not derived from RunTest; they can be read before a
  // run.
  HRESULT STDMETHODCALLTYPE get_ElapsedTime(double* v) override {
    return Number(L"ElapsedTime", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_BytesMoved(long* v) override {
    return Number(L"BytesMoved", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_CacheMin(float* v) override { return Number(L"CacheMin", L"", v); }
  HRESULT STDMETHODCALLTYPE get_CacheMax(float* v) override { return Number(L"CacheMax", L"", v); }
  HRESULT STDMETHODCALLTYPE get_CacheNow(float* v) override { return Number(L"CacheNow", L"", v); }
  HRESULT STDMETHODCALLTYPE Reserved23() override { return Reserved(23); }
  HRESULT STDMETHODCALLTYPE get_CompatFlags(BSTR* v) override {
    return Text(L"CompatFlags", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_RecycleBinMaxPct(short* v) override {
    return Number(L"RecycleBinMaxPct", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_RecycleBinCurrentSize(short* v) override {
    return Number(L"RecycleBinCurrentSize", L"", v);
  }
  // DATE is a double counting days, so a date is scripted as a number: 36526 is 1 January 2000.
  // Unanswered, the 0 reads as 30 December 1899, not as a missing date.
  HRESULT STDMETHODCALLTYPE get_LastScanDate(DATE* v) override {
    return Number(L"LastScanDate", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_LastOptDate(DATE* v) override {
    return Number(L"LastOptDate", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_FreeSpace(short* v) override {
    return Number(L"FreeSpace", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_TotalSpace(short* v) override {
    return Number(L"TotalSpace", L"", v);
  }
  HRESULT STDMETHODCALLTYPE get_ClusterSize(short* v) override {
    return Number(L"ClusterSize", L"", v);
  }
};

// The three tests take no arguments, so their log entries are the bare method names.
class FakeAppSimTest final : public FakeDetails<FakeObject<IAppSimTest>> {
 public:
  using FakeDetails::FakeDetails;
  HRESULT STDMETHODCALLTYPE FloatAppTest(float* v) override {
    return Number(L"FloatAppTest", L"", v);
  }
  HRESULT STDMETHODCALLTYPE IntegerAppTest(float* v) override {
    return Number(L"IntegerAppTest", L"", v);
  }
  HRESULT STDMETHODCALLTYPE MmxAppTest(float* v) override { return Number(L"MmxAppTest", L"", v); }
};

}  // namespace

// These names must match the ones Create passes to MakeFake, so that "Create(CpuTest)" and
// "CpuTest.IntegerTest(2)" name the same class. An unknown id still gets a text, so it can be
// logged.
std::wstring EngineClassName(REFCLSID clsid) {
  if (IsEqualCLSID(clsid, CLSID_SystemInfo)) return L"SystemInfo";
  if (IsEqualCLSID(clsid, CLSID_CpuTest)) return L"CpuTest";
  if (IsEqualCLSID(clsid, CLSID_VideoTest)) return L"VideoTest";
  if (IsEqualCLSID(clsid, CLSID_MemoryTest)) return L"MemoryTest";
  if (IsEqualCLSID(clsid, CLSID_DiskTest)) return L"DiskTest";
  if (IsEqualCLSID(clsid, CLSID_AppSimTest)) return L"AppSimTest";
  return L"unknown class";
}

// The engine and its state hold the same log, so creation entries and method calls form one
// sequence. The parameter is empty once moved from, which is why the body copies log_. The log
// must not be null, as log() dereferences it.
FakeEngine::FakeEngine(std::shared_ptr<CallLog> log)
    : log_(std::move(log)), state_(std::make_shared<FakeEngineState>()) {
  state_->log = log_;
}

// Stores a list of one, which Next repeats for each later call. It replaces whatever was set
// before, including a failure.
void FakeEngine::Answer(const std::wstring& method, FakeAnswer answer) {
  state_->answers[method] = {std::move(answer)};
}

// Replaces the list but does not restart the turn count: after three calls of method, a new list
// of two gives its last answer at once. An empty list takes the answer away again.
void FakeEngine::AnswerInTurn(const std::wstring& method, std::vector<FakeAnswer> answers) {
  state_->answers[method] = std::move(answers);
}

// A failure is stored as an ordinary answer, so a later Answer for the same method lifts it.
void FakeEngine::Fail(const std::wstring& method, HRESULT hr) { Answer(method, FakeFailure{hr}); }

// The out-pointer is cleared before the class is looked up, so an unknown class leaves null and
// not a stale pointer. The text given to MakeFake is the class part of the log entries and answer
// names.
HRESULT FakeEngine::Create(REFCLSID clsid, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualCLSID(clsid, CLSID_SystemInfo)) {
    return korvane::fakes::MakeFake<FakeSystemInfo>(state_, L"SystemInfo", iid, object);
  }
  if (IsEqualCLSID(clsid, CLSID_CpuTest))
    return korvane::fakes::MakeFake<FakeCpuTest>(state_, L"CpuTest", iid, object);
  if (IsEqualCLSID(clsid, CLSID_VideoTest)) {
    return korvane::fakes::MakeFake<FakeVideoTest>(state_, L"VideoTest", iid, object);
  }
  if (IsEqualCLSID(clsid, CLSID_MemoryTest)) {
    return korvane::fakes::MakeFake<FakeMemoryTest>(state_, L"MemoryTest", iid, object);
  }
  if (IsEqualCLSID(clsid, CLSID_DiskTest)) {
    return korvane::fakes::MakeFake<FakeDiskTest>(state_, L"DiskTest", iid, object);
  }
  if (IsEqualCLSID(clsid, CLSID_AppSimTest)) {
    return korvane::fakes::MakeFake<FakeAppSimTest>(state_, L"AppSimTest", iid, object);
  }
  return REGDB_E_CLASSNOTREG;
}

void FakeEngine::Install(ResultsModel& model) {
  // Takes the interface from the reference's own type, so the IID always fits the pointer it
  // fills. Each class id must still be paired with the right model member.
  auto make = [this](REFCLSID clsid, auto& reference) {
    using Interface = typename std::remove_reference_t<decltype(reference)>::InterfaceType;
    // Any object the reference held is released before the new one is made. This is the engine's
    // own Create, so no "Create(...)" entry is logged.
    Create(clsid, __uuidof(Interface),
           reinterpret_cast<void**>(reference.ReleaseAndGetAddressOf()));
  };
  make(CLSID_SystemInfo, model.sysInfo);
  make(CLSID_CpuTest, model.cpuTest);
  make(CLSID_VideoTest, model.videoTest);
  make(CLSID_MemoryTest, model.memTest);
  make(CLSID_DiskTest, model.diskTest);
  make(CLSID_AppSimTest, model.appSimTest);
}

// The count lives in the shared state, so it can be checked after the tested code has dropped its
// references; 0 means that nothing is still held.
int FakeEngine::LiveObjects() const { return state_->liveObjects; }

HRESULT FakeEngineFactory::Create(REFCLSID clsid, REFIID iid, void** object) {
  // Logged before anything can fail, so refused creations and unknown classes appear too.
  engine_.log().Add(L"Create(" + EngineClassName(clsid) + L")");
  // The first match wins: a second FailCreate for the same class does not change the result.
  for (const auto& failure : failures_) {
    if (IsEqualCLSID(failure.first, clsid)) {
      // A scripted failure comes before the engine's null check, so object may be null here.
      if (object) *object = nullptr;
      return failure.second;
    }
  }
  return engine_.Create(clsid, iid, object);
}

}  // namespace korvane::fakes
