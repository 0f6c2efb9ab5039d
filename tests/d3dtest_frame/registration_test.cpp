// KorvanDD's self-registration through regsvr32 in the prefix: the keys of
// both scripts exactly, the type library, ForceRemove, unregistration, and a
// module path holding an apostrophe. Re-registers the built module at the end.
#include <windows.h>
#include <oleauto.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "korvandd_under_test.h"

namespace {

using Strings = std::vector<std::wstring>;

// Every key and value under HKCR\root as sorted lines: "sub\key=default",
// "sub\key (no value)" for a key without a default value, "sub\key@name=value".
void DumpTree(HKEY key, const std::wstring& prefix, Strings* out) {
  DWORD subkeys = 0, values = 0;
  // The counts taken here bound both loops, so the tree must not change during the dump. A failed
  // ASSERT leaves only the current call of this recursive function, and the lines gathered so far
  // stay in out.
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  bool hasDefault = false;
  for (DWORD i = 0; i < values; ++i) {
    wchar_t name[256];
    // The length is both input and output: the call replaces the capacity with the length of the
    // name, so it is set afresh for each value.
    DWORD nameLength = ARRAYSIZE(name);
    wchar_t data[1024] = {};
    // One character is held back from the size given to the call. The buffer is zeroed, so data
    // stored without a terminator still ends in one.
    DWORD dataSize = sizeof(data) - sizeof(wchar_t);
    DWORD type = 0;
    ASSERT_EQ(RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                            reinterpret_cast<BYTE*>(data), &dataSize),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << "value " << name;
    // The default value of a key is enumerated with an empty name.
    if (nameLength == 0) {
      hasDefault = true;
      out->push_back(prefix + L"=" + data);
    } else {
      out->push_back(prefix + L"@" + name + L"=" + data);
    }
  }
  // A key without a default value would otherwise leave no trace of its own, and "Programmable (no
  // value)" could not be checked.
  if (!hasDefault) out->push_back(prefix + L" (no value)");
  for (DWORD i = 0; i < subkeys; ++i) {
    wchar_t name[256];
    DWORD nameLength = ARRAYSIZE(name);
    ASSERT_EQ(RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    HKEY sub = nullptr;
    ASSERT_EQ(RegOpenKeyExW(key, name, 0, KEY_READ, &sub), ERROR_SUCCESS);
    DumpTree(sub, prefix.empty() ? name : prefix + L"\\" + name, out);
    RegCloseKey(sub);
  }
}

// A root that cannot be opened gives an empty list, which equals none of the expected contents.
// Sorting makes the result independent of the order of enumeration.
Strings Tree(const std::wstring& root) {
  Strings lines;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, root.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return lines;
  }
  DumpTree(key, L"", &lines);
  RegCloseKey(key);
  std::sort(lines.begin(), lines.end());
  return lines;
}

const std::wstring kKvDDKey = std::wstring(L"CLSID\\") + kvtest::kKvDDClsid;
const std::wstring kKvDisco2Key = std::wstring(L"CLSID\\") + kvtest::kKvDisco2Clsid;
const std::wstring kTypeLibKey = std::wstring(L"TypeLib\\") + kvtest::kLibid + L"\\1.0";

// Every class key of both scripts with its exact content for a module path.
struct ScriptKey {
  std::wstring root;
  Strings lines;
};
// Lines are relative to the root, so the root's own default value starts with "=". The module path
// appears only under InprocServer32; the other lines are the same wherever the module lies.
std::vector<ScriptKey> ScriptKeys(const std::wstring& module) {
  std::wstring dd = kvtest::kKvDDClsid, disco = kvtest::kKvDisco2Clsid, libid = kvtest::kLibid;
  return {
      {L"kvDD.kvDD.1", {L"=kvDD Class", L"CLSID=" + dd}},
      {L"kvDD.kvDD", {L"=kvDD Class", L"CurVer=kvDD.kvDD.1"}},
      {kKvDDKey,
       {L"=kvDD Class", L"InprocServer32=" + module, L"ProgID=kvDD.kvDD.1",
        L"Programmable (no value)", L"VersionIndependentProgID=kvDD.kvDD"}},
      {L"KorvanDD.kvDisco2.1", {L"=kvDisco2 Class", L"CLSID=" + disco}},
      {L"KorvanDD.kvDisco2",
       {L"=kvDisco2 Class", L"CLSID=" + disco, L"CurVer=KorvanDD.kvDisco2.1"}},
      {kKvDisco2Key,
       {L"=kvDisco2 Class", L"InprocServer32=" + module, L"ProgID=KorvanDD.kvDisco2.1",
        L"Programmable (no value)", L"TypeLib=" + libid,
        L"VersionIndependentProgID=KorvanDD.kvDisco2"}},
  };
}

// Compares whole trees, so a surplus key or value fails as well as a missing one. The expected
// lines are sorted the way Tree sorts its own.
void ExpectRegisteredAt(const std::wstring& module) {
  for (const ScriptKey& k : ScriptKeys(module)) {
    SCOPED_TRACE(testing::Message() << "HKCR\\" << k.root);
    Strings expected = k.lines;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Tree(k.root), expected);
  }
}

void ExpectTypeLibraryAt(const std::wstring& module) {
  EXPECT_EQ(kvtest::ReadClassesValue(kTypeLibKey), L"KorvanDD 1.0 Type Library");
  EXPECT_EQ(kvtest::ReadClassesValue(kTypeLibKey + L"\\409\\win64"), module);
  // Keeps the trailing backslash: "C:\a\b.dll" gives "C:\a\".
  std::wstring folder = module.substr(0, module.find_last_of(L'\\') + 1);
  EXPECT_EQ(kvtest::ReadClassesValue(kTypeLibKey + L"\\HELPDIR"), folder);
}

// The tests change the machine-wide registration, so the path of the built module is read once,
// before any of them runs, and shared through built_. Reading it later could give the path of the
// temporary copy.
class Registration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { built_ = kvtest::RegisteredKorvanDDPath(); }
  // Whatever a test did, the built module is registered again for the others.
  static void TearDownTestSuite() {
    if (!built_.empty()) kvtest::RunRegsvr32(built_, false);
  }
  // A fatal failure in SetUp keeps the test body from running, so no test works with an empty
  // path.
  void SetUp() override { ASSERT_FALSE(built_.empty()) << "KorvanDD is not registered"; }

  static std::wstring built_;
};
std::wstring Registration::built_;

TEST_F(Registration, ScriptsWriteExactlyTheirKeys) {
  ExpectRegisteredAt(built_);
  ExpectTypeLibraryAt(built_);
  Microsoft::WRL::ComPtr<ITypeLib> library;
  // Reading the values above shows only that they were written; this call follows them and loads
  // the library itself.
  EXPECT_EQ(LoadRegTypeLib(LIBID_KORVANDDLib, 1, 0, 0x0409, &library), S_OK);
}

TEST_F(Registration, ForceRemoveClearsStaleSubkeys) {
  // The stale key lies inside the class key that the script writes. Registering over it must
  // remove it, and the full comparison afterwards shows that the regular content came back.
  const std::wstring stale = kKvDDKey + L"\\Stale";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, stale.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(kvtest::RunRegsvr32(built_, false), 0);
  EXPECT_FALSE(kvtest::ClassesKeyExists(stale));
  ExpectRegisteredAt(built_);
}

// A copy of the module in "<temp>\it's here\", removed at the end.
class ApostropheCopy {
 public:
  ApostropheCopy(const std::wstring& source) {
    wchar_t temp[MAX_PATH] = {};
    // The path returned ends in a backslash, so the folder name is appended directly.
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"it's here";
    // The result is not looked at because the folder may already exist; whether the copy worked is
    // what copied() reports. CopyFileW's FALSE lets it overwrite an earlier copy.
    CreateDirectoryW(folder_.c_str(), nullptr);
    path_ = folder_ + L"\\KorvanDD.dll";
    copied_ = CopyFileW(source.c_str(), path_.c_str(), FALSE) != FALSE;
  }
  ~ApostropheCopy() {
    // The file goes first, since RemoveDirectoryW removes only empty folders.
    DeleteFileW(path_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  bool copied() const { return copied_; }
  const std::wstring& path() const { return path_; }

 private:
  std::wstring folder_, path_;
  bool copied_ = false;
};

TEST_F(Registration, ApostropheInThePathAndUnregistration) {
  // Lives until the end of the test, so the file is still there for both regsvr32 runs on it.
  ApostropheCopy copy(built_);
  ASSERT_TRUE(copy.copied());
  ASSERT_EQ(kvtest::RunRegsvr32(copy.path(), false), 0);
  ExpectRegisteredAt(copy.path());
  ExpectTypeLibraryAt(copy.path());

  ASSERT_EQ(kvtest::RunRegsvr32(copy.path(), true), 0);
  for (const ScriptKey& k : ScriptKeys(copy.path())) {
    SCOPED_TRACE(testing::Message() << "HKCR\\" << k.root);
    EXPECT_FALSE(kvtest::ClassesKeyExists(k.root));
  }
  // The parent key is shared with other classes, so removing the module's own keys must leave it
  // in place.
  EXPECT_TRUE(kvtest::ClassesKeyExists(L"CLSID"));
  EXPECT_TRUE(kvtest::ClassesKeyExists(kTypeLibKey)) << "the type library stays registered";
  EXPECT_EQ(kvtest::ReadClassesValue(kTypeLibKey + L"\\409\\win64"), copy.path());

  // The type library still points into the temporary folder at this stage. Registering the built
  // module moves it back before copy deletes the file.
  ASSERT_EQ(kvtest::RunRegsvr32(built_, false), 0);
  ExpectRegisteredAt(built_);
  ExpectTypeLibraryAt(built_);
}

}  // namespace
