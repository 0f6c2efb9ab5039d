// SystemInfo against the real platform: version facts, file probes, published
// descriptions, busy and windowed programs, and the message-pumping pause.
#include <cwctype>

#include "engine_test_support.h"

namespace {

// Drives the SystemInfo COM object on the running system and compares its answers with what Win32
// calls, the registry and files made for the purpose say. The fixture creates a fresh object for
// each test, and its Probe helper wraps the calls that make up one file lookup. The busy-program
// test starts a child process and judges the report by the processor time that child really got.
// The pause test owns a window whose procedure counts paints in a global, which shows whether
// messages were handled during the wait.
class SystemInfoTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    sys_ = Create<ISystemInfo>(CLSID_SystemInfo);
    ASSERT_NE(sys_, nullptr);
  }
  // The object is released before the base teardown, the reverse of the order in SetUp, so it
  // never outlives what the base fixture prepared.
  void TearDown() override {
    sys_.Reset();
    EngineTest::TearDown();
  }

  // A lookup takes three calls in this order: the scope with its folder, the file name, then the
  // result. The object has to remember the first two between calls, and the strings are freed as
  // soon as the call that took them returns. The result is 0 when nothing is found, otherwise the
  // size in bytes, with 1 standing for an empty file.
  long Probe(long scope, const std::wstring& folder, const wchar_t* file) {
    BSTR folderText = SysAllocString(folder.c_str());
    EXPECT_EQ(sys_->ProbeScope(scope, folderText), S_OK);
    SysFreeString(folderText);
    BSTR fileText = SysAllocString(file);
    EXPECT_EQ(sys_->put_ProbeFile(fileText), S_OK);
    SysFreeString(fileText);
    // Starts at a value no test expects, so a getter that succeeds without writing its result is
    // noticed.
    long result = 0xdead;
    EXPECT_EQ(sys_->get_ProbeResult(&result), S_OK);
    return result;
  }

  ComPtr<ISystemInfo> sys_;
};

// The returned length leaves out the terminator, and the path has no trailing backslash, so
// callers add one before the file name.
std::wstring SystemFolder() {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH);
  return std::wstring(path, n);
}

// Gives -1 for a file that can't be read, which differs from the probe's 0 for a missing file, so
// two failures can't compare as equal. The low half of the size is enough for the system library
// measured here.
long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<long>(data.nFileSizeLow);
}

// Takes its argument by value, so the caller's text keeps its case. It is used because program
// names may be reported in a different case from the one they were started with.
std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

}  // namespace

TEST_F(SystemInfoTest, OperatingSystemNameAndVersion) {
  korvane::Bstr name, version;
  ASSERT_EQ(sys_->get_OSName(name.out()), S_OK);
  ASSERT_EQ(sys_->get_OSVersion(version.out()), S_OK);
  EXPECT_FALSE(name.text().empty());
  using WineGetVersionFn = const char*(__cdecl*)();
  // Wine's ntdll exports this function and the one in Windows does not, so its presence decides
  // which form of the name is expected.
  auto wineGetVersion = reinterpret_cast<WineGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")));
  if (wineGetVersion) {
    const std::string v = wineGetVersion();
    // The version is plain ASCII, so widening it character by character is enough. A version of
    // 8.0 gives the ending " (Wine 8.0)".
    const std::wstring suffix = L" (Wine " + std::wstring(v.begin(), v.end()) + L")";
    ASSERT_GE(name.text().size(), suffix.size());
    EXPECT_EQ(name.text().substr(name.text().size() - suffix.size()), suffix);
  } else {
    EXPECT_EQ(name.text().find(L"Wine"), std::wstring::npos) << name.text().c_str();
  }

  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  // RtlGetVersion reports the true version, whereas GetVersionEx may answer with an older one when
  // the program's manifest does not declare support for the running system.
  auto rtl = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  ASSERT_NE(rtl, nullptr);
  ASSERT_EQ(rtl(&info), 0);
  const std::wstring numbers = std::to_wstring(info.dwMajorVersion) + L"." +
                               std::to_wstring(info.dwMinorVersion) + L"." +
                               std::to_wstring(info.dwBuildNumber);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: "10.0.19045" must open the text, and anything may follow it.
  EXPECT_EQ(version.text().rfind(numbers, 0), 0u) << version.text().c_str();
}

TEST_F(SystemInfoTest, ProbeFindsFilesInEachScope) {
  const std::wstring system = SystemFolder();
  // The main program's own call: scope 2 with an empty folder.
  EXPECT_EQ(Probe(2, L"", L"kernel32.dll"), FileSize(system + L"\\kernel32.dll"));
  EXPECT_EQ(Probe(2, L"", L"KERNEL32.DLL"), FileSize(system + L"\\kernel32.dll"));
  EXPECT_EQ(Probe(2, L"", L"kv98_no_such_library.dll"), 0);
  // An empty name joined to the folder would lead to the folder itself, so it has to count as not
  // found.
  EXPECT_EQ(Probe(2, L"", L""), 0);
  EXPECT_EQ(Probe(2, L"", L"drivers"), 0) << "a folder is not a library";
  EXPECT_GT(Probe(3, L"", L"kernel32.dll"), 0);
  EXPECT_EQ(Probe(3, L"", L"kv98_no_such_library.dll"), 0);

  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"kv98_probe_test";
  // The result is not checked because the folder may remain from an interrupted run; CREATE_ALWAYS
  // likewise empties any old file of the same name.
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring file = folder + L"\\seven.bin";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, "1234567", 7, &written, nullptr));
  CloseHandle(h);
  // A size of zero would look the same as the 0 for a missing file, which is why the probe answers
  // 1 here.
  const std::wstring empty = folder + L"\\empty.bin";
  h = CreateFileW(empty.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);

  EXPECT_EQ(Probe(0, folder, L"seven.bin"), 7);
  // The folder is accepted with or without its trailing backslash.
  EXPECT_EQ(Probe(0, folder + L"\\", L"seven.bin"), 7);
  EXPECT_EQ(Probe(0, folder, L"empty.bin"), 1) << "an empty file is present";
  // This library exists in the system folder, so a 0 proves that scope 0 searches the given folder
  // alone.
  EXPECT_EQ(Probe(0, folder, L"kernel32.dll"), 0);
  DeleteFileW(file.c_str());
  DeleteFileW(empty.c_str());
  RemoveDirectoryW(folder.c_str());

  BSTR blank = SysAllocString(L"");
  EXPECT_EQ(sys_->ProbeScope(4, blank), E_INVALIDARG);
  EXPECT_EQ(sys_->ProbeScope(-1, blank), E_INVALIDARG);
  SysFreeString(blank);
  EXPECT_EQ(sys_->get_ProbeResult(nullptr), E_POINTER);
}

TEST_F(SystemInfoTest, DescriptionsComeFromWhatTheSystemPublishes) {
  korvane::Bstr bios, bus, apm;
  ASSERT_EQ(sys_->get_BiosInfo(bios.out()), S_OK);
  ASSERT_EQ(sys_->get_BusInfo(bus.out()), S_OK);
  ASSERT_EQ(sys_->get_ApmInfo(apm.out()), S_OK);
  wchar_t vendor[256] = {};
  // RegGetValueW counts in bytes, so this is the size of the array and not its number of
  // characters.
  DWORD size = sizeof(vendor);
  // The vendor is compared only when the registry holds a text that is not empty; otherwise the
  // description merely has to say something.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DESCRIPTION\\System\\BIOS", L"BIOSVendor",
                   RRF_RT_REG_SZ, nullptr, vendor, &size) == ERROR_SUCCESS &&
      vendor[0]) {
    EXPECT_EQ(bios.text().rfind(vendor, 0), 0u) << bios.text().c_str();
  } else {
    EXPECT_FALSE(bios.text().empty());
  }
  EXPECT_FALSE(bus.text().empty());
  SYSTEM_POWER_STATUS power{};
  if (GetSystemPowerStatus(&power)) {
    // Only the opening words are compared, since the charge and the time left may change between
    // this call and the object's own. A line status of 1 means mains power, 0 means battery, and
    // other values mean unknown.
    const wchar_t* source = power.ACLineStatus == 1   ? L"AC power"
                            : power.ACLineStatus == 0 ? L"Battery power"
                                                      : L"Power source unknown";
    EXPECT_EQ(apm.text().rfind(source, 0), 0u) << apm.text().c_str();
  } else {
    EXPECT_EQ(apm.text(), L"unknown");
  }
}

TEST_F(SystemInfoTest, HogAppsNamesABusyProgramAndRunningAppsTheWindowedOnes) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring child = self;
  child = child.substr(0, child.find_last_of(L'\\') + 1) + L"engine_busy_child.exe";
  // The process id in the name keeps two test programs running at once from waiting on each
  // other's event.
  const std::wstring eventName = L"kv98_busy_child_" + std::to_wstring(GetCurrentProcessId());
  HANDLE started = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(started, nullptr);
  // The path is quoted because it may contain spaces. CreateProcessW may write into the command
  // line, so it is passed as a modifiable buffer.
  std::wstring command = L"\"" + child + L"\" 8000 " + eventName;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(child.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &si, &pi))
      << GetLastError();
  // A failure here does not end the test, so the child is still terminated and its handles closed
  // further down.
  EXPECT_EQ(WaitForSingleObject(started, 10000), WAIT_OBJECT_0) << "the child did not start";
  CloseHandle(started);

  // A visible window of this program for RunningApps to find.
  HWND window = CreateWindowExW(0, L"STATIC", L"kv98 running apps", WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);

  // The machine may be busy with other work, so the child's own main thread
  // times say how busy it really was during the call; a call in which it got
  // too little of a processor to stand out clearly above HogApps' quarter is
  // repeated. A machine so busy that it never does cannot show it: skipped.
  auto threadTime = [&] {
    FILETIME c, e, k, u;
    EXPECT_TRUE(GetThreadTimes(pi.hThread, &c, &e, &k, &u));
    return (static_cast<unsigned long long>(u.dwHighDateTime) << 32 | u.dwLowDateTime) +
           (static_cast<unsigned long long>(k.dwHighDateTime) << 32 | k.dwLowDateTime);
  };
  korvane::Bstr hogs, running;
  double childShare = 0;
  constexpr double kClearlyBusy = 0.4;
  // Stops at the first call during which the child was clearly busy, so the text kept in hogs
  // belongs to the share that is judged below.
  for (int attempt = 0; attempt < 10 && childShare < kClearlyBusy; ++attempt) {
    const unsigned long long cpu0 = threadTime();
    const double t0 = NowSeconds();
    EXPECT_EQ(sys_->get_HogApps(hogs.out()), S_OK);
    // Dividing by 1e7 turns 100 ns units into seconds. If the child gains 6,000,000 units during a
    // call lasting one second, its share is 0.6 and the loop ends.
    childShare = (threadTime() - cpu0) / 1e7 / (NowSeconds() - t0);
  }
  // Read while the child is still running, so its absence from this list shows that it has no
  // window and not that it has gone.
  EXPECT_EQ(sys_->get_RunningApps(running.out()), S_OK);
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  DestroyWindow(window);
  // The skip returns from the test, so it has to come after the child and the window have been
  // cleaned up.
  if (childShare < kClearlyBusy) {
    GTEST_SKIP() << "the busy child got only " << childShare << " of a processor in 10 tries";
  }

  // The opening bracket ties the match to a complete name followed by its percentage.
  EXPECT_NE(Lower(hogs.text()).find(L"engine_busy_child.exe ("), std::wstring::npos)
      << "HogApps: " << testing::PrintToString(hogs.text());
  const std::wstring ownName =
      Lower(std::wstring(self).substr(std::wstring(self).find_last_of(L'\\') + 1));
  EXPECT_NE(Lower(running.text()).find(ownName), std::wstring::npos) << running.text().c_str();
  EXPECT_EQ(Lower(running.text()).find(L"engine_busy_child.exe"), std::wstring::npos);
  EXPECT_EQ(Lower(hogs.text()).find(ownName), std::wstring::npos) << "this program sleeps";
}

namespace {

// Set to zero before each pause and raised by the window procedure, which runs on the test's own
// thread, so no lock is needed.
int g_paints = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    // BeginPaint marks the window as valid again. Without it Windows would go on producing
    // WM_PAINT, and a loop that empties the queue would not finish.
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    ++g_paints;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

TEST_F(SystemInfoTest, PauseWaitsTheAskedTimeAndKeepsWindowsPainted) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"KV98PauseTest";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"pause", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                0, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(window, nullptr);

  struct Case {
    long ms;
  } cases[] = {{0}, {100}, {300}, {1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    g_paints = 0;
    // This only marks the area as needing paint; the message arrives when the thread fetches
    // messages, which during the wait is up to Pause.
    InvalidateRect(window, nullptr, TRUE);
    const double start = NowSeconds();
    EXPECT_EQ(sys_->Pause(c.ms), S_OK);
    const double elapsed = NowSeconds() - start;
    // Two milliseconds of slack allow for a wait that ends slightly early by this clock.
    EXPECT_GE(elapsed, c.ms / 1000.0 - 0.002);
    // A generous bound: a busy machine may wake the wait late.
    EXPECT_LT(elapsed, c.ms / 1000.0 + 1.0);
    // A pause of zero may return before any message is handled, so no paint is demanded of it.
    if (c.ms > 0) {
      EXPECT_GE(g_paints, 1) << "the invalid window was not painted";
    }
  }
  EXPECT_EQ(sys_->Pause(-1), E_INVALIDARG);

  // A quit request ends the wait and stays queued for the caller's loop.
  PostQuitMessage(3);
  const double start = NowSeconds();
  EXPECT_EQ(sys_->Pause(2000), S_OK);
  EXPECT_LT(NowSeconds() - start, 1.0);
  MSG msg;
  // Removing the message checks that Pause left it queued, and also keeps it from ending a later
  // message loop on this thread. Its wParam carries the exit code posted above.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);

  // The window goes first, because a class can't be unregistered while a window of it exists.
  DestroyWindow(window);
  UnregisterClassW(wc.lpszClassName, wc.hInstance);
}

TEST_F(SystemInfoTest, ReservedSlotsAreNotImplemented) {
  using Slot = HRESULT (STDMETHODCALLTYPE ISystemInfo::*)();
  // The gaps in the numbering are deliberate to the check: a slot that is absent here is not
  // expected to return E_NOTIMPL. Calling through member pointers goes by way of the interface, so
  // the position of a slot is exercised as a client would use it.
  const Slot reserved[] = {
      &ISystemInfo::Reserved9,  &ISystemInfo::Reserved10, &ISystemInfo::Reserved11,
      &ISystemInfo::Reserved12, &ISystemInfo::Reserved14, &ISystemInfo::Reserved16,
      &ISystemInfo::Reserved17, &ISystemInfo::Reserved18, &ISystemInfo::Reserved19,
      &ISystemInfo::Reserved21, &ISystemInfo::Reserved27, &ISystemInfo::Reserved28,
      &ISystemInfo::Reserved29, &ISystemInfo::Reserved30, &ISystemInfo::Reserved31};
  for (Slot s : reserved) EXPECT_EQ((sys_.Get()->*s)(), E_NOTIMPL);
}
