// Path texts of registration: the script's module path, the ".tlb" fallback
// and the type library's help directory.
#include <gtest/gtest.h>

#include "registry_script.h"
#include "type_library_registration.h"

namespace {

// Feeds fixed paths to the registration helpers and compares the whole text that comes back, with
// no registry or file needed; only the last test asks the system, for the running program's own
// path.
TEST(FramePaths, ApostrophesAreDoubledForTheScript) {
  EXPECT_EQ(testcommon::DoubleApostrophes(L"C:\\it's here\\KorvanDD.dll"),
            L"C:\\it''s here\\KorvanDD.dll");
  // Each apostrophe is doubled by itself, so two become four.
  EXPECT_EQ(testcommon::DoubleApostrophes(L"''"), L"''''");
  EXPECT_EQ(testcommon::DoubleApostrophes(L"C:\\plain.dll"), L"C:\\plain.dll");
}

// Only the last extension of the file name gives way: ".dll.bak" becomes ".dll.tlb". A name
// without one gets ".tlb" appended, and the dot in the folder "a.b" does not count.
TEST(FramePaths, TypeLibraryFileReplacesTheExtension) {
  struct Case {
    const wchar_t* module;
    const wchar_t* tlb;
  } cases[] = {
      {L"C:\\x\\KorvanDD.dll", L"C:\\x\\KorvanDD.tlb"},
      {L"C:\\x\\KorvanDD.dll.bak", L"C:\\x\\KorvanDD.dll.tlb"},
      {L"C:\\x\\KorvanDD", L"C:\\x\\KorvanDD.tlb"},
      {L"C:\\a.b\\KorvanDD", L"C:\\a.b\\KorvanDD.tlb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module);
    EXPECT_EQ(testcommon::TypeLibraryFilePath(c.module), c.tlb);
  }
}

// The text is cut just after the last backslash, slash or colon; with none of them the directory
// is empty.
TEST(FramePaths, HelpDirectoryKeepsTheLastSeparator) {
  EXPECT_EQ(testcommon::HelpDirectoryOf(L"C:\\x\\KorvanDD.dll"), L"C:\\x\\");
  EXPECT_EQ(testcommon::HelpDirectoryOf(L"C:/x/KorvanDD.dll"), L"C:/x/");
  EXPECT_EQ(testcommon::HelpDirectoryOf(L"C:KorvanDD.dll"), L"C:");
  EXPECT_EQ(testcommon::HelpDirectoryOf(L"KorvanDD.dll"), L"");
}

TEST(FramePaths, ModuleFilePathOfThisProgram) {
  // A null module means the running executable, so this check depends on the test program's file
  // name.
  std::wstring path = testcommon::ModuleFilePath(nullptr);
  ASSERT_FALSE(path.empty());
  EXPECT_NE(path.find(L"d3dtest_frame_unit.exe"), std::wstring::npos);
}

}  // namespace
