// The file the results page goes into, behind a small seam so the page can be
// written to memory, and its failures made, in tests; Win32ResultsFile is the
// real one.
#pragma once

#include <windows.h>

#include <string>

#include "unique_handle.h"

namespace korvane {

class IResultsFile {
 public:
  virtual ~IResultsFile() = default;
  // Opens path for writing, creating it or truncating an existing file; any
  // file open before is closed first. False when the open failed.
  virtual bool Open(const std::wstring& path) = 0;
  // Appends the bytes; false when no file is open or the write failed.
  virtual bool Write(const std::string& bytes) = 0;
  // Closes the file if one is open; false when the close reported an error.
  virtual bool Close() = 0;
  // Puts the file at `from` in place of `to`, replacing a file there; false
  // when it could not (`to` then keeps its previous content).
  virtual bool Replace(const std::wstring& from, const std::wstring& to) = 0;
  // Deletes the file at path, if there is one.
  virtual void Remove(const std::wstring& path) = 0;
  // The platform's code of the last Open, Write, Close or Replace that
  // failed (ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...); 0 when none did or
  // the file cannot tell.
  virtual unsigned long LastError() const { return 0; }
};

class Win32ResultsFile final : public IResultsFile {
 public:
  Win32ResultsFile() = default;
  Win32ResultsFile(const Win32ResultsFile&) = delete;
  Win32ResultsFile& operator=(const Win32ResultsFile&) = delete;
  ~Win32ResultsFile() override { Close(); }

  bool Open(const std::wstring& path) override;
  bool Write(const std::string& bytes) override;
  bool Close() override;
  bool Replace(const std::wstring& from, const std::wstring& to) override;
  void Remove(const std::wstring& path) override;
  unsigned long LastError() const override { return error_; }

 private:
  bool Failed(DWORD code);

  UniqueFile handle_;
  DWORD error_ = ERROR_SUCCESS;
};

}  // namespace korvane
