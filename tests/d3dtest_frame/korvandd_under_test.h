// KorvanDD as the tests reach it: the module the prefix has registered (so
// direct calls and the component system share one loaded module), its
// exports, and small registry and file helpers.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <objsafe.h>

#include <string>

#include "korvandd.h"
#include "unique_handle.h"

// mingw's objsafe.h declares no uuid for IObjectSafety; IID_PPV_ARGS needs one.
__CRT_UUID_DECL(IObjectSafety, 0xCB5BDC81, 0x93C1, 0x11CF, 0x8F, 0x20, 0x00, 0x80, 0x5F, 0x2C, 0xD0,
                0x64)

namespace kvtest {

inline constexpr wchar_t kKvDDClsid[] = L"{3926D479-125B-11D1-B6E0-00609704842D}";
inline constexpr wchar_t kKvDisco2Clsid[] = L"{35231483-E29D-11D2-A8C1-00A0C9119E22}";
inline constexpr wchar_t kLibid[] = L"{3926D46B-125B-11D1-B6E0-00609704842D}";

// The default value of HKCR\<key>, or "" when the key or value is missing.
std::wstring ReadClassesValue(const std::wstring& key, const wchar_t* name = nullptr);
bool ClassesKeyExists(const std::wstring& key);

// InprocServer32 of kvDD as registered in the prefix.
std::wstring RegisteredKorvanDDPath();

struct KorvanDDExports {
  korvane::UniqueModule module;
  HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
  HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
  HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// LoadLibrary of path (the registered module when empty); every export set, or module null.
KorvanDDExports LoadKorvanDD(const std::wstring& path = std::wstring());

// Runs regsvr32 /s [/u] path and answers its exit code (-1 when it cannot start).
int RunRegsvr32(const std::wstring& path, bool unregister);

// The bytes of a file ("" when it cannot be read).
std::string ReadFileBytes(const wchar_t* path);

}  // namespace kvtest
