// kvDD: the rendering-rate test's methods over the module's test code.
#include "kvdd.h"

#include "data_file_record.h"
#include "detail_methods.h"
#include "korvandd_library.h"
#include "rendering_rate.h"

namespace korvandd {

kvDD::kvDD(IUnknown* outer) : FrameObject(outer, kKorvanDDLibrary, IID_IkvDD) {}

// The class factory refuses an outer object for this class (its table entry).
HRESULT kvDD::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  return Create(outer, iid, out);
}

HRESULT kvDD::AllTests(float* mps) {
  if (!mps) return E_POINTER;
  float rate = 0.0f;
  HRESULT hr = E_OUTOFMEMORY;
  try {
    hr = RunRenderingRate(&rate);
  } catch (...) {
    // The test's own allocations failed; nothing may leave a COM method.
  }
  if (FAILED(hr)) {
    *mps = 0.0f;
    return hr;
  }
  lastRate = rate;
  *mps = rate;
  return S_OK;
}

HRESULT kvDD::get_NDetails(short* pVal) { return testcommon::RateDetailCount(pVal); }

HRESULT kvDD::get_Description(short index, BSTR* pVal) {
  return testcommon::RateDetailDescription(index, pVal);
}

HRESULT kvDD::get_Detail(short index, float* pVal) {
  return testcommon::RateDetailValue(index, pVal);
}

HRESULT kvDD::AddToDataFile(short bpp, short w, short h, BSTR VideoBoard, BSTR AccelOptions,
                            short* pVal) {
  testcommon::DataRecord record = {L"Direct3D", lastRate, bpp, w, h, VideoBoard, AccelOptions};
  bool written = testcommon::AppendDataRecord(record, static_cast<IkvDD*>(this));
  // S_OK either way, as callers expect; *pVal tells a lost record (file held
  // beyond the wait, unwritable, a folder, a failed write) from a written one.
  if (pVal) *pVal = written ? 1 : 0;
  return S_OK;
}

HRESULT kvDD::get_DXVersion(short* pVal) {
  if (!pVal) return E_POINTER;
  try {
    *pVal = DirectXVersion();
  } catch (...) {
    *pVal = -1;
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

}  // namespace korvandd
