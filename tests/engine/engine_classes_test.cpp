// The registered KV98.dll as a COM server: every class created by class id and
// ProgID, registry entries, type information, late binding, module count.
#include <algorithm>

#include "engine_test_support.h"

namespace {

// Drives the engine through COM's own entry points, with one table of classes feeding the
// creation, registry and unregistration tests. The tests share the real registry entries and the
// loaded server, so each must leave both as it found them: objects released, locks undone, classes
// registered. The module tests find the DLL through its registered path and call its exports
// directly, while the others go through CoCreateInstance and the type library.
struct ClassCase {
  const char* name;
  const CLSID* clsid;
  const IID* iid;
  const wchar_t* progId;
};

// A class added here is covered by every loop over the table; the ids are held by address because
// the GUIDs are defined elsewhere.
const ClassCase kClasses[] = {
    {"SystemInfo", &CLSID_SystemInfo, &IID_ISystemInfo, L"KV98.SystemInfo"},
    {"CpuTest", &CLSID_CpuTest, &IID_ICpuTest, L"KV98.CpuTest"},
    {"VideoTest", &CLSID_VideoTest, &IID_IVideoTest, L"KV98.VideoTest"},
    {"MemoryTest", &CLSID_MemoryTest, &IID_IMemoryTest, L"KV98.MemoryTest"},
    {"DiskTest", &CLSID_DiskTest, &IID_IDiskTest, L"KV98.DiskTest"},
    {"AppSimTest", &CLSID_AppSimTest, &IID_IAppSimTest, L"KV98.AppSimTest"},
};

// The braced text form is the one used for key names under CLSID. It takes 38 characters and a
// terminator, so 40 is enough.
std::wstring GuidText(REFGUID g) {
  wchar_t text[40] = {};
  StringFromGUID2(g, text, 40);
  return text;
}

// Reads a string below HKEY_CLASSES_ROOT; a null value name means the key's default value. A
// missing key, another type or a text too long for the buffer gives an empty string, which then
// fails the caller's comparison.
std::wstring ClassesText(const std::wstring& key, const wchar_t* value) {
  wchar_t data[MAX_PATH] = {};
  DWORD size = sizeof(data);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS) {
    return {};
  }
  return data;
}

// Release returns the count that remains, so the pair reports the current count and leaves it
// unchanged.
ULONG RefCount(IUnknown* u) {
  u->AddRef();
  return u->Release();
}

}  // namespace

using EngineClasses = EngineTest;

TEST_F(EngineClasses, EveryClassIsCreatedByIdAndServesItsInterfaces) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &unknown),
              S_OK);
    ComPtr<IUnknown> typed;
    EXPECT_EQ(unknown->QueryInterface(*c.iid, &typed), S_OK);
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(unknown->QueryInterface(IID_IDispatch, &dispatch), S_OK);
    ComPtr<IUnknown> none;
    // The object is not its own class factory, so this interface must be refused and the
    // out-pointer left null.
    EXPECT_EQ(unknown->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, *c.iid));
    // The attributes belong to the type info and must be handed back to it before it is released.
    info->ReleaseTypeAttr(attr);
    ComPtr<ITypeInfo> noInfo;
    EXPECT_EQ(dispatch->GetTypeInfo(1, LOCALE_USER_DEFAULT, &noInfo), DISP_E_BADINDEX);

    typed.Reset();
    dispatch.Reset();
    info.Reset();
    // With the other pointers gone, only this one may still hold the object. A higher count would
    // mean that one of the calls above had leaked a reference.
    EXPECT_EQ(RefCount(unknown.Get()), 1u);
  }
}

TEST_F(EngineClasses, RegistryHoldsServerProgIdAndTypeLibrary) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    const std::wstring key = L"CLSID\\" + GuidText(*c.clsid);
    std::wstring server = ClassesText(key + L"\\InprocServer32", nullptr);
    // Windows paths ignore case, so the registered path is lowered before the search.
    std::transform(server.begin(), server.end(), server.begin(), towlower);
    EXPECT_NE(server.find(L"kv98.dll"), std::wstring::npos)
        << std::string(server.begin(), server.end());
    EXPECT_EQ(ClassesText(key + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(ClassesText(key + L"\\ProgID", nullptr), c.progId);
    // Looks the class up in the other direction, from ProgID to class id, so the two registry
    // entries must point at each other.
    CLSID fromProgId{};
    ASSERT_EQ(CLSIDFromProgID(c.progId, &fromProgId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(fromProgId, *c.clsid));
  }
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_KV98Lib, 1, 0, LOCALE_NEUTRAL, &lib), S_OK);
  ComPtr<ITypeInfo> info;
  EXPECT_EQ(lib->GetTypeInfoOfGuid(CLSID_CpuTest, &info), S_OK);
}

TEST_F(EngineClasses, LateBoundCallsGoThroughTheTypeLibrary) {
  ComPtr<IDispatch> sys;
  ASSERT_EQ(CoCreateInstance(CLSID_SystemInfo, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &sys),
            S_OK);
  // Resolves a member name as a script would. On failure it returns DISPID_UNKNOWN after recording
  // the error, so the Invoke that follows fails too.
  auto id = [&](const wchar_t* name) {
    DISPID dispid = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_EQ(sys->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &dispid), S_OK) << name;
    return dispid;
  };
  EXPECT_EQ(id(L"OSName"), 1);
  EXPECT_EQ(id(L"probescope"), 9);  // names are matched without case
  DISPID unknownId = 0;
  LPOLESTR bad[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
  EXPECT_EQ(sys->GetIDsOfNames(IID_NULL, bad, 1, LOCALE_USER_DEFAULT, &unknownId),
            DISP_E_UNKNOWNNAME);

  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{};
  ASSERT_EQ(sys->Invoke(id(L"OSName"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        &result, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  ComPtr<ISystemInfo> early;
  // A second interface on the same object, so the late and early bound answers can be compared
  // directly.
  ASSERT_EQ(sys.As(&early), S_OK);
  korvane::Bstr name;
  ASSERT_EQ(early->get_OSName(name.out()), S_OK);
  EXPECT_EQ(std::wstring(result.bstrVal), name.text());
  // The result owns its string; clearing it frees that and leaves the variant empty for the next
  // call.
  VariantClear(&result);

  // ProbeScope(2, ""), ProbeFile = "kernel32.dll", then ProbeResult, all late bound.
  VARIANT args[2];
  args[1].vt = VT_I4;  // arguments go in reverse order
  args[1].lVal = 2;
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString(L"");
  // Two positional arguments and no named ones. Reversed order puts the scope number, the first
  // parameter, in args[1].
  DISPPARAMS scopeParams{args, nullptr, 2, 0};
  EXPECT_EQ(sys->Invoke(id(L"ProbeScope"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                        &scopeParams, nullptr, nullptr, nullptr),
            S_OK);
  // Invoke does not take over its arguments, so the caller frees them.
  VariantClear(&args[0]);
  VARIANT file;
  file.vt = VT_BSTR;
  file.bstrVal = SysAllocString(L"kernel32.dll");
  // A property put passes the new value as a named argument with this reserved id; IDispatch
  // requires it even though there is only one argument.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS putParams{&file, &put, 1, 1};
  EXPECT_EQ(sys->Invoke(id(L"ProbeFile"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                        &putParams, nullptr, nullptr, nullptr),
            S_OK);
  VariantClear(&file);
  ASSERT_EQ(sys->Invoke(id(L"ProbeResult"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                        &none, &result, nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_I4);
  EXPECT_GT(result.lVal, 0);

  // A 16-bit property of another class.
  ComPtr<IDispatch> cpu;
  ASSERT_EQ(CoCreateInstance(CLSID_CpuTest, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &cpu),
            S_OK);
  DISPID countId = 0;
  LPOLESTR countName[] = {const_cast<LPOLESTR>(L"CpuCount")};
  ASSERT_EQ(cpu->GetIDsOfNames(IID_NULL, countName, 1, LOCALE_USER_DEFAULT, &countId), S_OK);
  // The previous result was a plain integer that owns nothing, so it can be reset without being
  // cleared.
  VariantInit(&result);
  ASSERT_EQ(cpu->Invoke(countId, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                        &result, nullptr, nullptr),
            S_OK);
  // The variant type follows the property's declared type: a short arrives as VT_I2, and reading
  // lVal instead would be wrong.
  ASSERT_EQ(result.vt, VT_I2);
  EXPECT_EQ(static_cast<DWORD>(result.iVal), GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
}

TEST_F(EngineClasses, ServerCountsObjectsAndLocks) {
  const std::wstring server =
      ClassesText(L"CLSID\\" + GuidText(CLSID_SystemInfo) + L"\\InprocServer32", nullptr);
  // Holds the DLL in memory for the whole test, so the function pointers stay valid even while
  // DllCanUnloadNow answers S_OK.
  HMODULE module = LoadLibraryW(server.c_str());
  ASSERT_NE(module, nullptr);
  using CanUnload = HRESULT(__stdcall*)();
  using GetClassObject = HRESULT(__stdcall*)(REFCLSID, REFIID, void**);
  // GetProcAddress returns a generic function pointer; going through void* converts it without a
  // warning about mismatched function types.
  auto canUnload = reinterpret_cast<CanUnload>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  auto getClassObject = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  ASSERT_NE(canUnload, nullptr);
  ASSERT_NE(getClassObject, nullptr);

  // The starting point must be zero objects and locks, so something leaked by an earlier test in
  // this process can show up here.
  EXPECT_EQ(canUnload(), S_OK);
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(getClassObject(CLSID_SystemInfo, IID_IClassFactory, &factory), S_OK);
  // The factory alone is enough to keep the server loaded.
  EXPECT_EQ(canUnload(), S_FALSE);
  ComPtr<ISystemInfo> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_ISystemInfo, &object), S_OK);
  ComPtr<IUnknown> aggregated;
  ComPtr<IUnknown> outer = object;  // any unknown will do as a would-be outer object
  // The factory must refuse any outer object, whatever interface is asked for.
  EXPECT_EQ(factory->CreateInstance(outer.Get(), IID_IUnknown, &aggregated), CLASS_E_NOAGGREGATION);
  ComPtr<IUnknown> wrong;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &wrong), E_NOINTERFACE);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  object.Reset();
  // outer refers to the same object as the pointer above, so both must be reset before the lock is
  // the only thing left.
  outer.Reset();
  EXPECT_EQ(canUnload(), S_FALSE) << "a lock keeps the server";
  ComPtr<IClassFactory> again;
  ASSERT_EQ(getClassObject(CLSID_SystemInfo, IID_IClassFactory, &again), S_OK);
  // The lock count belongs to the server and not to a factory, so a new factory can undo the lock
  // taken through the first.
  EXPECT_EQ(again->LockServer(FALSE), S_OK);
  // This factory counts as well and must go before the last check can answer S_OK.
  again.Reset();
  EXPECT_EQ(canUnload(), S_OK);

  ComPtr<IClassFactory> noFactory;
  // An interface id is not among the server's classes, so no factory exists for it.
  EXPECT_EQ(getClassObject(IID_IUnknown, IID_IClassFactory, &noFactory), CLASS_E_CLASSNOTAVAILABLE);
  FreeLibrary(module);
}

TEST_F(EngineClasses, UnregisterRemovesWhatRegisterWrites) {
  // The path has to be read first, because unregistering removes the entry that holds it.
  const std::wstring server =
      ClassesText(L"CLSID\\" + GuidText(CLSID_SystemInfo) + L"\\InprocServer32", nullptr);
  HMODULE module = LoadLibraryW(server.c_str());
  ASSERT_NE(module, nullptr);
  using Entry = HRESULT(__stdcall*)();
  auto registerServer =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "DllRegisterServer")));
  auto unregisterServer = reinterpret_cast<Entry>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllUnregisterServer")));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_NE(unregisterServer, nullptr);

  // Tells whether a class is registered by opening both its keys, and records a failure if only
  // one of them exists. Each key is closed only if it was opened.
  auto registered = [&](const ClassCase& c) {
    HKEY key = nullptr;
    const std::wstring clsidKey = L"CLSID\\" + GuidText(*c.clsid);
    const bool clsid =
        RegOpenKeyExW(HKEY_CLASSES_ROOT, clsidKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (clsid) RegCloseKey(key);
    const bool progId =
        RegOpenKeyExW(HKEY_CLASSES_ROOT, c.progId, 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (progId) RegCloseKey(key);
    EXPECT_EQ(clsid, progId) << "class id and ProgID out of step";
    return clsid;
  };

  // From here to the new registration only EXPECT checks are used: an ASSERT would leave the test
  // early, with the classes unregistered for every test after it.
  EXPECT_EQ(unregisterServer(), S_OK);
  EXPECT_EQ(unregisterServer(), S_OK) << "unregistering twice is no failure";
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(registered(c));
  }
  ComPtr<ITypeLib> lib;
  EXPECT_NE(LoadRegTypeLib(LIBID_KV98Lib, 1, 0, LOCALE_NEUTRAL, &lib), S_OK);
  ComPtr<IUnknown> none;
  EXPECT_EQ(CoCreateInstance(CLSID_SystemInfo, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &none),
            REGDB_E_CLASSNOTREG);

  // Puts the entries back for the other tests and shows that registration works from an empty
  // state.
  ASSERT_EQ(registerServer(), S_OK);
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(registered(c));
  }
  EXPECT_EQ(LoadRegTypeLib(LIBID_KV98Lib, 1, 0, LOCALE_NEUTRAL, &lib), S_OK);
  FreeLibrary(module);
}
