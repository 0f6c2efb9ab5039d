// KorvanDD's resources: the texts of its string table, the registration
// scripts and type library it carries, and its version information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvandd_under_test.h"

namespace {

// Checks what is built into KorvanDD's binary against literal texts and numbers. The string,
// script and type library tests ask the kvtest helper for a loaded module and query it through its
// handle. The version test reads the file at the registered path instead, so it needs the module
// to be registered. VersionString serves that last test by turning one named entry of the version
// block into a string that can be compared.
TEST(ModuleResources, StringTableHoldsTheRateErrorTextsAndTheProjectName) {
  kvtest::KorvanDDExports dd = kvtest::LoadKorvanDD();
  ASSERT_TRUE(dd.module);
  struct Case {
    UINT id;
    const wchar_t* text;
  } cases[] = {
      {5,
       L"Insufficient memory. . Use a lower resolution or fewer bits per pixel, add RAM or video "
       L"RAM, or update your video drivers and BIOS."},
      {6, L"An exception occured"},
      {7, L"A generic error occured"},
      {8,
       L"Insufficient video memory. Use a lower resolution or fewer bits per pixel, add video RAM, "
       L"or update your video drivers and BIOS."},
      {9, L"A DirectDraw surface is already in use"},
      {10, L"The memory for a DirectDraw surface was lost"},
      {11, L"The display mode has changed"},
      {12, L"An internal error occured"},
      {100, L"KorvanDD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    wchar_t text[512] = {};
    // LoadStringW answers the number of characters copied and 0 for an absent id, so a missing
    // text ends the test here instead of comparing an empty buffer.
    ASSERT_GT(LoadStringW(dd.module.get(), c.id, text, ARRAYSIZE(text)), 0);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(ModuleResources, CarriesBothScriptsAndTheTypeLibrary) {
  kvtest::KorvanDDExports dd = kvtest::LoadKorvanDD();
  ASSERT_TRUE(dd.module);
  for (UINT id : {101u, 103u}) {
    SCOPED_TRACE(id);
    // The scripts have integer ids under a resource type named by a string, so only the id goes
    // through MAKEINTRESOURCEW.
    HRSRC script = FindResourceW(dd.module.get(), MAKEINTRESOURCEW(id), L"REGISTRY");
    ASSERT_NE(script, nullptr);
    EXPECT_GT(SizeofResource(dd.module.get(), script), 0u);
  }
  EXPECT_NE(FindResourceW(dd.module.get(), MAKEINTRESOURCEW(1), L"TYPELIB"), nullptr);
}

std::wstring VersionString(const std::vector<BYTE>& block, const wchar_t* name) {
  // The block name joins language 0409 (US English) and code page 04B0, which is 1200, Unicode.
  std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  // A missing entry becomes "?", which matches none of the expected texts, so it shows as an
  // ordinary mismatch.
  if (!VerQueryValueW(block.data(), query.c_str(), &value, &length) || !value) return L"?";
  return static_cast<const wchar_t*>(value);
}

TEST(ModuleResources, VersionInformation) {
  std::wstring path = kvtest::RegisteredKorvanDDPath();
  ASSERT_FALSE(path.empty());
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  // VerQueryValueW points this into block rather than copying, so block must outlive every use of
  // it.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // Each DWORD packs two 16-bit parts, high word first: 0x00010001 is 1.1 and 0x0000000D is 0.13,
  // together 1.1.0.13.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x0000000Du);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010001u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x0000000Du);
  EXPECT_EQ(VersionString(block, L"FileDescription"), L"KorvanDD Module");
  EXPECT_EQ(VersionString(block, L"ProductName"), L"KorvanDD Module");
  EXPECT_EQ(VersionString(block, L"InternalName"), L"KORVANDD");
  EXPECT_EQ(VersionString(block, L"OriginalFilename"), L"KORVANDD.OCX");
}

}  // namespace
