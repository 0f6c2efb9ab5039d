// MemoryTest: single-thread read, write and copy bandwidth, the read curve by
// block size, and the system's memory and page-file figures.
#pragma once

#include <windows.h>

#include "detail_list.h"
#include "dispatch_object.h"
#include "kv98_engine.h"
#include "measure/memory_bench.h"

namespace kv98 {

class MemoryTest final : public DispatchObject<IMemoryTest> {
 public:
  HRESULT STDMETHODCALLTYPE AccessTest(float* mbPerSecond) override;
  HRESULT STDMETHODCALLTYPE get_InstalledMB(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_FreeMB(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_UsedPercent(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_ReadSpeed(float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_WriteSpeed(float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_CopySpeed(float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_NDetails(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_Description(short index, BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_Detail(short index, float* pVal) override;
  HRESULT STDMETHODCALLTYPE get_PageFileDriverName(BSTR* pVal) override;
  HRESULT STDMETHODCALLTYPE get_PageFileTotalMB(short* pVal) override;
  HRESULT STDMETHODCALLTYPE get_PageFileFreeMB(short* pVal) override;

 private:
  // Figures of the last AccessTest; zeros before the first.
  measure::MemoryFigures figures_;
  DetailList details_;
};

}  // namespace kv98
