// Scratch folders and environment overrides for the file tests.
#include "fakes/temp_folders.h"

namespace korvane::report_fakes {
namespace {

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

std::optional<std::wstring> EnvironmentValue(const wchar_t* name) {
  DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
  if (needed == 0) return std::nullopt;
  std::wstring value(needed, L'\0');
  // The first call counted the terminating null and this one does not, so the resize drops the
  // extra character.
  DWORD n = GetEnvironmentVariableW(name, value.data(), needed);
  value.resize(n);
  return value;
}

}  // namespace

ScratchFolder::ScratchFolder(const std::wstring& name)
    : path_(L"C:\\" + name + L"-" + std::to_wstring(GetCurrentProcessId())) {
  // A process that had the same id earlier may have left its folder behind.
  RemoveTree(path_);
  CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

std::wstring ScratchFolder::MakeFolder(const std::wstring& relative) {
  std::wstring full = path_;
  size_t start = 0;
  // For a\b the passes make path_\a and then path_\a\b; start then lies past the end and the loop
  // stops. A level that already exists only makes CreateDirectoryW fail, which is ignored.
  while (start <= relative.size()) {
    size_t end = relative.find(L'\\', start);
    if (end == std::wstring::npos) end = relative.size();
    full += L"\\" + relative.substr(start, end - start);
    CreateDirectoryW(full.c_str(), nullptr);
    start = end + 1;
  }
  return full;
}

EnvironmentOverride::EnvironmentOverride(const wchar_t* name,
                                         const std::optional<std::wstring>& value)
    : name_(name), saved_(EnvironmentValue(name)) {
  SetEnvironmentVariableW(name, value ? value->c_str() : nullptr);
}

EnvironmentOverride::~EnvironmentOverride() {
  SetEnvironmentVariableW(name_.c_str(), saved_ ? saved_->c_str() : nullptr);
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  // Sharing for write lets a file be read while another handle still has it open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

}  // namespace korvane::report_fakes
