// Sets QuickMs for the duration of a test and puts back what was there.
#include "com_session.h"

#include <objbase.h>

namespace memdisk_test {

namespace {
// Joins a COM apartment and shortens the engine's measurements through a registry value of the
// current user, then undoes both after the test.
constexpr wchar_t kEngineKey[] = L"Software\\Korvane\\Engine";
}

void ComSession::SetUp() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(SUCCEEDED(hr));
  // Set only once COM has started, so that TearDown, which runs even after a failed SetUp,
  // balances a successful call.
  comStarted_ = true;
  DWORD size = sizeof(previousQuick_);
  hadQuick_ = RegGetValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs", RRF_RT_REG_DWORD, nullptr,
                           &previousQuick_, &size) == ERROR_SUCCESS;
  const DWORD quick = kQuickMs;
  ASSERT_EQ(
      RegSetKeyValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs", REG_DWORD, &quick, sizeof(quick)),
      ERROR_SUCCESS);
}

void ComSession::TearDown() {
  if (hadQuick_) {
    EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs", REG_DWORD, &previousQuick_,
                              sizeof(previousQuick_)),
              ERROR_SUCCESS);
  } else {
    // No value existed before, so removing it restores that state.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kEngineKey, L"QuickMs");
  }
  if (comStarted_) CoUninitialize();
}

}  // namespace memdisk_test
