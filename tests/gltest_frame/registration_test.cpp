// KorvanGL's self-registration in the prefix: its class key and ProgIDs from
// script 101, the type library, and a full unregister and register again.
#include <vector>

#include "korvangl_under_test.h"

namespace {

const std::wstring kClassKey = std::wstring(L"CLSID\\") + gltest::kKvGLClsid;

struct Expected {
  std::wstring key, value;
};

std::vector<Expected> RegisteredValues(const std::wstring& module) {
  return {
      {kClassKey, L"kvGL Class"},
      {kClassKey + L"\\InprocServer32", module},
      {kClassKey + L"\\ProgID", L"kvGL.kvGL.1"},
      {kClassKey + L"\\VersionIndependentProgID", L"kvGL.kvGL"},
      {kClassKey + L"\\TypeLib", gltest::kLibid},
      {L"kvGL.kvGL.1\\CLSID", gltest::kKvGLClsid},
      {L"kvGL.kvGL\\CurVer", L"kvGL.kvGL.1"},
      {std::wstring(L"TypeLib\\") + gltest::kLibid + L"\\1.0", L"KorvanGL 1.0 Type Library"},
      {std::wstring(L"TypeLib\\") + gltest::kLibid + L"\\1.0\\409\\win64", module},
  };
}

void ExpectRegistered(const std::wstring& module) {
  for (const Expected& e : RegisteredValues(module)) {
    SCOPED_TRACE(testing::Message() << e.key.c_str());
    EXPECT_EQ(gltest::ReadClassesValue(e.key), e.value);
  }
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_CLASSES_ROOT, (kClassKey + L"\\Programmable").c_str(), 0, KEY_READ, &key),
      ERROR_SUCCESS);
  RegCloseKey(key);
  // No ThreadingModel: the class lives in the main apartment only, as the
  // module state assumes one thread (objects of other apartments would run
  // AllTests beside each other on it).
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, (kClassKey + L"\\InprocServer32").c_str(), 0, KEY_READ,
                          &key),
            ERROR_SUCCESS);
  DWORD values = 99;
  EXPECT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, 1u) << "the module path alone";
  EXPECT_NE(RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST(Registration, ScriptAndTypeLibraryUnregisterAndRegisterAgain) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  const std::wstring module = gltest::RegisteredKorvanGLPath();
  ASSERT_FALSE(module.empty());
  ExpectRegistered(module);
  {
    gltest::KorvanGLExports gl = gltest::LoadKorvanGL();
    ASSERT_TRUE(gl.module);
    EXPECT_EQ(gl.unregisterServer(), S_OK);
    EXPECT_EQ(gltest::ReadClassesValue(kClassKey), L"");
    EXPECT_EQ(gltest::ReadClassesValue(L"kvGL.kvGL.1\\CLSID"), L"");
    EXPECT_EQ(gltest::ReadClassesValue(L"kvGL.kvGL\\CurVer"), L"");
    EXPECT_EQ(gl.unregisterServer(), S_OK) << "a second unregistration finds nothing to remove";
    EXPECT_EQ(gl.registerServer(), S_OK);
  }
  ExpectRegistered(module);
  // The registered class is creatable again.
  IkvGL* object = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_kvGL, nullptr, CLSCTX_INPROC_SERVER, IID_IkvGL,
                             reinterpret_cast<void**>(&object)),
            S_OK);
  EXPECT_EQ(object->Release(), 0u);
  CoUninitialize();
}

}  // namespace
