// Real folders and environment values for tests that write files in the
// prefix: a scratch folder tree under C:\ removed at the end, and environment
// variables set for the test and restored afterwards.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane::report_fakes {

// C:\<name>-<pid>, made on construction; removed with everything in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& name);
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  const std::wstring& path() const { return path_; }
  // Makes path()\relative (one level at a time) and answers its full path.
  std::wstring MakeFolder(const std::wstring& relative);

 private:
  std::wstring path_;
};

// Sets (or, with nullopt, removes) one environment variable of this process.
class EnvironmentOverride {
 public:
  EnvironmentOverride(const wchar_t* name, const std::optional<std::wstring>& value);
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;
  ~EnvironmentOverride();

 private:
  std::wstring name_;
  std::optional<std::wstring> saved_;
};

bool FileExists(const std::wstring& path);
// The file's bytes, or nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

}  // namespace korvane::report_fakes
