// The unattended switch of the test modules' message boxes: with it set, a
// box becomes one escaped line in the notice file and is answered OK.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "message_box.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::string bytes;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(f);
  return bytes;
}

TEST(UnattendedNotice, BoxesBecomeLinesOfTheNoticeFile) {
  char dir[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, dir), 0u);
  const std::string path = std::string(dir) + "korvane-notice-test.txt";
  DeleteFileA(path.c_str());
  ASSERT_TRUE(SetEnvironmentVariableA(testcommon::kUnattendedVariable, path.c_str()));

  EXPECT_EQ(testcommon::ShowMessageBox(nullptr, "Could not find\n\nthis\tC:\\x", "Caption",
                                       MB_OK | MB_ICONERROR),
            IDOK);
  EXPECT_EQ(testcommon::ShowMessageBox(nullptr, "Window creation failed", "KVDD", MB_OK), IDOK);
  SetEnvironmentVariableA(testcommon::kUnattendedVariable, nullptr);

  EXPECT_EQ(ReadAll(path),
            "Caption\tCould not find\\n\\nthis\\tC:\\\\x\r\nKVDD\tWindow creation failed\r\n");
  DeleteFileA(path.c_str());
}

}  // namespace
