// QuickMs is set in the test prefix's HKCU for the run and removed after it.
#include "engine_test_support.h"

namespace {

// Gives every test its own COM apartment and each suite a short measurement time, which the engine
// reads from this key. The suite functions run once around all tests of a suite, SetUp and
// TearDown around each one.
const wchar_t kEngineKey[] = L"Software\\Korvane\\Engine";

}  // namespace

void EngineTest::SetUpTestSuite() {
  const DWORD quick = kTestQuickMs;
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs", REG_DWORD, &quick, sizeof(quick)),
      ERROR_SUCCESS);
}

void EngineTest::TearDownTestSuite() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs");
}

void EngineTest::SetUp() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
  comInitialised_ = true;
}

void EngineTest::TearDown() {
  // A failed CoInitializeEx must not be balanced; S_OK and S_FALSE both must.
  if (comInitialised_) CoUninitialize();
}

double NowSeconds() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}
