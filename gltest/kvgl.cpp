// kvGL: the OpenGL test's methods over the module's workload.
#include "kvgl.h"

#include "cube_workload.h"
#include "data_file_record.h"
#include "detail_methods.h"
#include "korvangl_library.h"

namespace korvangl {

kvGL::kvGL(IUnknown* outer) : FrameObject(outer, kKorvanGLLibrary, IID_IkvGL) {}

// The class factory refuses an outer object for this class (its table entry).
HRESULT kvGL::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  return Create(outer, iid, out);
}

HRESULT kvGL::AllTests(float* mps) {
  if (!mps) return E_POINTER;
  float rate = 0.0f;
  try {
    RunCubeWorkload(&rate);
  } catch (...) {
    // An allocation of the test window failed; nothing may leave a COM method.
    rate = 0.0f;
  }
  lastRate = rate;
  *mps = rate;
  return S_OK;
}

HRESULT kvGL::get_NDetails(short* pVal) { return testcommon::RateDetailCount(pVal); }

HRESULT kvGL::get_Description(short /*index*/, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = testcommon::AnsiToBstr(kGLDetailLabel);
  return S_OK;
}

HRESULT kvGL::get_Detail(short index, float* pVal) {
  return testcommon::RateDetailValue(index, pVal);
}

HRESULT kvGL::AddToDataFile(short bpp, short w, short h, BSTR VideoBoard, BSTR AccelOptions,
                            short* pVal) {
  testcommon::DataRecord record = {kGLRecordLabel, lastRate, bpp, w, h, VideoBoard, AccelOptions};
  bool written = testcommon::AppendDataRecord(record, static_cast<IkvGL*>(this));
  // S_OK either way, as callers expect; *pVal tells a lost record (file held
  // beyond the wait, unwritable, a folder, a failed write) from a written one.
  if (pVal) *pVal = written ? 1 : 0;
  return S_OK;
}

}  // namespace korvangl
