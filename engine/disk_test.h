// DiskTest: write and read rates of a test file on the chosen drive, through
// the system cache or from the device, with the drive's facts.
#pragma once

#include <windows.h>

#include <string>

#include "detail_list.h"
#include "dispatch_object.h"
#include "kv98_engine.h"
#include "measure/device_file.h"
#include "measure/disk_bench.h"

namespace kv98 {

class DiskTest final : public DispatchObject<IDiskTest> {
 public:
  HRESULT STDMETHODCALLTYPE get_DriveType(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CurrentDrive(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE put_TestDrive(BSTR drive) override;
  HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Cached(VARIANT_BOOL cached) override;
  HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Blocks(short blocks) override;
  HRESULT STDMETHODCALLTYPE RunTest(float* mbPerSecond) override;
  HRESULT STDMETHODCALLTYPE get_NDetails(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_Description(short index, BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_Detail(short index, float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_ElapsedTime(double* pVal) override;
  HRESULT STDMETHODCALLTYPE get_BytesMoved(long* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CacheMin(float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CacheMax(float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CacheNow(float* pVal) override;
  HRESULT STDMETHODCALLTYPE Reserved23() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CompatFlags(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_RecycleBinMaxPct(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_RecycleBinCurrentSize(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_LastScanDate(DATE* pVal) override;
  HRESULT STDMETHODCALLTYPE get_LastOptDate(DATE* pVal) override;
  HRESULT STDMETHODCALLTYPE get_FreeSpace(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_TotalSpace(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_ClusterSize(short* pVal) override;

 private:
  HRESULT Root(std::wstring* root) const;
  HRESULT Support(const std::wstring& folder, measure::UnbufferedSupport* support);

  // What the next RunTest does.
  std::wstring testDrive_ = L"C:\\";
  bool cached_ = true;
  int blocks_ = 128;

  // The probe's answer, remembered for the folder it was made in.
  std::wstring probedFolder_;
  measure::UnbufferedSupport support_ = measure::UnbufferedSupport::kHonoured;

  // Figures of the last RunTest; zeros after a failed one.
  measure::DiskFigures figures_;
  DetailList details_;
};

}  // namespace kv98
