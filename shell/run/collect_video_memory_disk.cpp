// DoVideo, DoMemory and DoDisk: the 2D video, memory and disk figures of one
// run, read statement by statement from videoTest, memTest and diskTest.
#include "collectors.h"
#include "figure_gauge.h"
#include "guarded_call.h"

namespace korvane {

namespace {

constexpr wchar_t kTestDrive[] = L"C:\\";
constexpr Integer kBlocksCached = 128;
constexpr Integer kBlocksUncached = 2048;

}  // namespace

void DoVideo(ResultsModel& model, Integer run) {
  const auto& video = model.videoTest;
  GaugedRun(model, video, &IVideoTest::Draw2DTest, &ResultsModel::vidMPS, run);
  Read(video, &IVideoTest::get_BitsPerPixel, model.vidbpp);
  Read(video, &IVideoTest::get_ScreenWidth, model.vidw);
  Read(video, &IVideoTest::get_ScreenHeight, model.vidh);
  Read(video, &IVideoTest::get_BoardName, model.VideoBoard);

  // An empty answer, or none at all, means no special acceleration.
  Read(video, &IVideoTest::get_AccelOptions, model.AccOpt);
  if (model.AccOpt.empty()) model.AccOpt = L"Normal";

  Read(video, &IVideoTest::get_NDetails, model.vid.count);
  ReadDetails(video, &IVideoTest::get_Detail, &IVideoTest::get_Description, model.vid);
}

void DoMemory(ResultsModel& model, Integer run) {
  const auto& mem = model.memTest;
  GaugedRun(model, mem, &IMemoryTest::AccessTest, &ResultsModel::MemAccessSpeed, run);
  ReadRun(mem, &IMemoryTest::get_ReadSpeed, model.MemReadSpeed, run);
  ReadRun(mem, &IMemoryTest::get_WriteSpeed, model.MemWriteSpeed, run);
  ReadRun(mem, &IMemoryTest::get_CopySpeed, model.MemCopySpeed, run);

  Read(mem, &IMemoryTest::get_InstalledMB, model.InstalledRAM);
  Read(mem, &IMemoryTest::get_FreeMB, model.FreeRAM);
  Read(mem, &IMemoryTest::get_UsedPercent, model.MemoryUsed);

  Read(mem, &IMemoryTest::get_PageFileDriverName, model.PageFileDriver);
  Read(mem, &IMemoryTest::get_PageFileTotalMB, model.TotalPageFile);
  Read(mem, &IMemoryTest::get_PageFileFreeMB, model.FreePageFile);

  Read(mem, &IMemoryTest::get_NDetails, model.mem.count);
  ReadDetails(mem, &IMemoryTest::get_Detail, &IMemoryTest::get_Description, model.mem);
}

void DoDisk(ResultsModel& model, Integer run) {
  const auto& disk = model.diskTest;
  const Bstr drive(kTestDrive);

  // Cached measurement: drive, cache mode, then block count. It runs twice
  // and the second result is the one kept.
  Call(disk, &IDiskTest::put_TestDrive, drive.get());
  Call(disk, &IDiskTest::put_Cached, VARIANT_TRUE);
  model.NBlocksCached = kBlocksCached;
  Call(disk, &IDiskTest::put_Blocks, model.NBlocksCached);
  ReadRun(disk, &IDiskTest::RunTest, model.cachedSpeed, run);
  GaugedRun(model, disk, &IDiskTest::RunTest, &ResultsModel::cachedSpeed, run);
  Read(disk, &IDiskTest::get_ElapsedTime, model.cachedTime);
  Read(disk, &IDiskTest::get_BytesMoved, model.cachedBytes);

  // The detail count of the cached measurement sizes both lists; the
  // descriptions are read here only, description before value.
  Read(disk, &IDiskTest::get_NDetails, model.nDiskDetails);
  const std::size_t size =
      model.nDiskDetails > 0 ? static_cast<std::size_t>(model.nDiskDetails) : 0;
  model.DiskDescriptions.assign(size, Text());
  model.cachedDetails.assign(size, 0.0f);
  for (Integer i = 0; i < model.nDiskDetails; ++i) {
    Read(disk, &IDiskTest::get_Description, model.DiskDescriptions[static_cast<std::size_t>(i)], i);
    Read(disk, &IDiskTest::get_Detail, model.cachedDetails[static_cast<std::size_t>(i)], i);
  }

  // Uncached measurement: drive, block count, then cache mode; run once.
  Call(disk, &IDiskTest::put_TestDrive, drive.get());
  model.NBlocksUncached = kBlocksUncached;
  Call(disk, &IDiskTest::put_Blocks, model.NBlocksUncached);
  Call(disk, &IDiskTest::put_Cached, VARIANT_FALSE);
  GaugedRun(model, disk, &IDiskTest::RunTest, &ResultsModel::uncachedSpeed, run);
  Read(disk, &IDiskTest::get_ElapsedTime, model.uncachedTime);
  Read(disk, &IDiskTest::get_BytesMoved, model.uncachedBytes);

  model.uncachedDetails.assign(size, 0.0f);
  for (Integer i = 0; i < model.nDiskDetails; ++i) {
    Read(disk, &IDiskTest::get_Detail, model.uncachedDetails[static_cast<std::size_t>(i)], i);
  }
}

}  // namespace korvane
