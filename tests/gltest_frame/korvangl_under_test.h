// KorvanGL as the tests reach it: the module the prefix has registered (so
// direct calls and the component system share one loaded module), its
// exports, and small registry and file helpers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <objsafe.h>

#include <gtest/gtest.h>

#include <string>

#include "korvangl.h"
#include "unique_handle.h"

// mingw's objsafe.h declares no uuid for IObjectSafety; IID_PPV_ARGS needs one.
__CRT_UUID_DECL(IObjectSafety, 0xCB5BDC81, 0x93C1, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
                0x64)

namespace gltest {

inline constexpr wchar_t kKvGLClsid[] = L"{4BDDDF00-0E5F-11D1-B6DD-00609704842D}";
inline constexpr wchar_t kLibid[] = L"{2F053DB8-5BF9-45F4-9814-AA82CCD308C8}";

// The default value of HKCR\<key>, or "" when the key or value is missing.
std::wstring ReadClassesValue(const std::wstring& key);

// InprocServer32 of kvGL as registered in the prefix.
std::wstring RegisteredKorvanGLPath();

struct KorvanGLExports {
  korvane::UniqueModule module;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
  HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// LoadLibrary of the registered module; every export set, or module null.
KorvanGLExports LoadKorvanGL();

// The bytes of a file ("" when it cannot be read).
std::string ReadFileBytes(const wchar_t* path);

// COM started on this thread for a test suite.
class ComTestSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
};

}  // namespace gltest
