// The platform creation seam and error texts against the real component
// system of the prefix.
#include <gtest/gtest.h>

#include <comcat.h>
#include <objbase.h>
#include <wrl/client.h>

#include "platform/engine_factory.h"
#include "platform/error_text.h"

namespace korvane {
namespace {

// {6B0B6E4C-6D1E-4E2A-9E7E-0C4D2F6A1B99}: registered nowhere.
constexpr CLSID kUnregistered = {
    0x6b0b6e4c, 0x6d1e, 0x4e2a, {0x9e, 0x7e, 0x0c, 0x4d, 0x2f, 0x6a, 0x1b, 0x99}};

class ComEngineFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  }
  void TearDown() override { CoUninitialize(); }
  ComEngineFactory factory;
};

TEST_F(ComEngineFactoryTest, UnregisteredClassIsCannotCreateObject) {
  Microsoft::WRL::ComPtr<IUnknown> object;
  const HRESULT hr = CreateObject(factory, kUnregistered, object);
  EXPECT_EQ(hr, REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(IsCannotCreateObject(hr));
  EXPECT_FALSE(object);
}

TEST_F(ComEngineFactoryTest, CreatesARegisteredInProcessClass) {
  // The component categories manager is a platform in-process class.
  Microsoft::WRL::ComPtr<IUnknown> object;
  EXPECT_HRESULT_SUCCEEDED(CreateObject(factory, CLSID_StdComponentCategoriesMgr, object));
  EXPECT_TRUE(object);
}

// A class registered for the current user with a server that cannot serve it:
// creation must read as "not installed". Windows answers these with
// ERROR_MOD_NOT_FOUND and CO_E_ERRORINDLL-style codes; Wine 8 was seen to
// answer REGDB_E_CLASSNOTREG for both.
class BrokenServerTest : public ComEngineFactoryTest {
 protected:
  void Register(const wchar_t* server) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kServerKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const DWORD bytes = static_cast<DWORD>((wcslen(server) + 1) * sizeof(wchar_t));
    const LSTATUS set =
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(server), bytes);
    RegCloseKey(key);
    ASSERT_EQ(set, ERROR_SUCCESS);
  }
  void TearDown() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kClassKey);
    ComEngineFactoryTest::TearDown();
  }
  static constexpr wchar_t kClassKey[] =
      L"Software\\Classes\\CLSID\\{6B0B6E4C-6D1E-4E2A-9E7E-0C4D2F6A1B99}";
  static constexpr wchar_t kServerKey[] =
      L"Software\\Classes\\CLSID\\{6B0B6E4C-6D1E-4E2A-9E7E-0C4D2F6A1B99}\\InprocServer32";
};

TEST_F(BrokenServerTest, MissingServerFileIsCannotCreateObject) {
  Register(L"C:\\korvane-test\\no-such-server.dll");
  Microsoft::WRL::ComPtr<IUnknown> object;
  const HRESULT hr = CreateObject(factory, kUnregistered, object);
  EXPECT_TRUE(IsCannotCreateObject(hr)) << std::hex << hr;
  EXPECT_FALSE(object);
}

TEST_F(BrokenServerTest, LibraryWithoutClassObjectIsCannotCreateObject) {
  // A system library that exports no DllGetClassObject.
  Register(L"kernel32.dll");
  Microsoft::WRL::ComPtr<IUnknown> object;
  const HRESULT hr = CreateObject(factory, kUnregistered, object);
  EXPECT_TRUE(IsCannotCreateObject(hr)) << std::hex << hr;
  EXPECT_FALSE(object);
}

TEST(IsCannotCreateObject, OnlyMissingOrUnloadableServers) {
  for (HRESULT hr : {REGDB_E_CLASSNOTREG, CO_E_DLLNOTFOUND, CO_E_ERRORINDLL,
                     HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)}) {
    EXPECT_TRUE(IsCannotCreateObject(hr)) << std::hex << hr;
  }
  for (HRESULT hr : {S_OK, E_FAIL, E_OUTOFMEMORY, E_NOINTERFACE, E_ACCESSDENIED}) {
    EXPECT_FALSE(IsCannotCreateObject(hr)) << std::hex << hr;
  }
}

TEST(ErrorText, SystemTextWithoutLineBreakOrACodeFallback) {
  const std::wstring known = ErrorText(E_OUTOFMEMORY);
  EXPECT_FALSE(known.empty());
  EXPECT_EQ(known.find_first_of(L"\r\n"), std::wstring::npos);
  EXPECT_EQ(ErrorText(static_cast<HRESULT>(0xA0001234)), L"Error 0xA0001234");
}

}  // namespace
}  // namespace korvane
