// The unbuffered-I/O seam on the real platform: the probe's answer, the host
// direct path under Wine (really O_DIRECT: it refuses misaligned transfers),
// and that probing leaves nothing behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "measure/device_file.h"
#include "measure/file_handle.h"
#include "measure/virtual_buffer.h"
#include "scratch_folder.h"

namespace m = kv98::measure;
using memdisk_test::RunningOnWine;
using memdisk_test::TempFolder;

namespace {

// A scratch file that is removed with the object.
struct ScratchFile {
  ScratchFile() {
    wchar_t name[MAX_PATH] = {};
    if (GetTempFileNameW(TempFolder().c_str(), L"kvt", 0, name)) path = name;
  }
  ~ScratchFile() {
    if (!path.empty()) DeleteFileW(path.c_str());
  }
  std::wstring path;
};

size_t FilesIn(const std::wstring& folder) {
  size_t n = 0;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    ++n;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return n;
}

}  // namespace

TEST(DeviceFile, ProbeTellsWhetherUnbufferedIoIsHonoured) {
  // A folder of this test's own: other test programs write to the shared
  // temporary folder at the same time.
  const std::wstring folder =
      TempFolder() + L"kvprobe-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError();
  auto support = static_cast<m::UnbufferedSupport>(0xdead);
  EXPECT_EQ(m::ProbeUnbufferedSupport(folder, &support), S_OK);
  // Observed: Wine 8 accepts a 3-byte write from an odd address on a handle
  // opened with FILE_FLAG_NO_BUFFERING; Windows refuses it.
  EXPECT_EQ(support,
            RunningOnWine() ? m::UnbufferedSupport::kNotHonoured : m::UnbufferedSupport::kHonoured);
  // "." and ".." only: the probe left no scratch file.
  EXPECT_EQ(FilesIn(folder), 2u) << "the probe left its scratch file";
  EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << GetLastError();
}

TEST(DeviceFile, ProbeFailsWhereNoFileCanBeMade) {
  m::UnbufferedSupport support;
  EXPECT_TRUE(FAILED(m::ProbeUnbufferedSupport(L"C:\\no such folder\\", &support)));
}

TEST(DeviceFile, HostPathIsDirectIoUnderWine) {
  ScratchFile scratch;
  ASSERT_FALSE(scratch.path.empty());
  std::unique_ptr<m::BlockFile> file;
  const HRESULT hr = m::OpenHostDirectFile(scratch.path, &file);
  if (!RunningOnWine()) {
    EXPECT_EQ(hr, E_NOTIMPL);
    return;
  }
  ASSERT_EQ(hr, S_OK);
  m::VirtualBuffer out(8192), in(8192);
  ASSERT_TRUE(out && in);
  for (size_t i = 0; i < out.size(); ++i) out.data()[i] = static_cast<unsigned char>(i * 13);
  ASSERT_EQ(file->WriteAt(0, out.data(), 8192), S_OK);
  ASSERT_EQ(file->ReadAt(4096, in.data(), 4096), S_OK);
  EXPECT_EQ(memcmp(in.data(), out.data() + 4096, 4096), 0);
  // O_DIRECT holds offsets and sizes to the device's sectors: a cached file
  // would take these. (How strictly it holds buffer addresses depends on the
  // host kernel and device: here a 512-byte write from an odd address passes.)
  EXPECT_TRUE(FAILED(file->WriteAt(100, out.data(), 4096)));
  EXPECT_TRUE(FAILED(file->ReadAt(0, in.data(), 100)));
  // Reading past the end is reported, not taken for data.
  EXPECT_EQ(file->ReadAt(8192, in.data(), 4096), HRESULT_FROM_WIN32(ERROR_HANDLE_EOF));
}

TEST(DeviceFile, OpenDeviceFileTakesThePathThePlatformNeeds) {
  ScratchFile scratch;
  ASSERT_FALSE(scratch.path.empty());
  m::UnbufferedSupport support;
  ASSERT_EQ(m::ProbeUnbufferedSupport(TempFolder(), &support), S_OK);
  std::unique_ptr<m::BlockFile> file;
  ASSERT_EQ(m::OpenDeviceFile(scratch.path, support, &file), S_OK);
  m::VirtualBuffer buffer(4096);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(file->WriteAt(0, buffer.data(), 4096), S_OK);
  // On either platform a device file refuses a transfer of part of a sector.
  EXPECT_TRUE(FAILED(file->WriteAt(0, buffer.data(), 100)));

  std::unique_ptr<m::BlockFile> missing;
  EXPECT_TRUE(FAILED(m::OpenDeviceFile(TempFolder() + L"no-such-file.tmp", support, &missing)));
  EXPECT_EQ(missing, nullptr);
}
