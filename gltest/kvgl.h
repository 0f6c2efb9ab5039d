// kvGL, the OpenGL rendering-rate test object.
#pragma once

#include "frame_object.h"
#include "korvangl.h"

namespace korvangl {

// Label of the one detail and of this module's data-file records.
inline constexpr char kGLDetailLabel[] = "OpenGL time (s)";
inline constexpr wchar_t kGLRecordLabel[] = L"OpenGL";

class kvGL final : public testcommon::FrameObject<kvGL, IkvGL> {
 public:
  // The class table's creation function; kvGL cannot be aggregated.
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);

  // Runs the cube workload; *mps = MPixels/s, kept as lastRate.
  STDMETHODIMP AllTests(float* mps) override;
  // *pVal = 1.
  STDMETHODIMP get_NDetails(short* pVal) override;
  // *pVal = a new string "OpenGL time (s)", whatever the index.
  STDMETHODIMP get_Description(short index, BSTR* pVal) override;
  // *pVal = the module's last timed run in seconds, whatever the index.
  STDMETHODIMP get_Detail(short index, float* pVal) override;
  // Appends a record to the results data file; *pVal = 1, or 0 when it could
  // not be written; S_OK in every case.
  STDMETHODIMP AddToDataFile(short bpp, short w, short h, BSTR VideoBoard, BSTR AccelOptions,
                             short* pVal) override;

 private:
  friend class testcommon::FrameObject<kvGL, IkvGL>;
  explicit kvGL(IUnknown* outer);
  ~kvGL() = default;

  float lastRate = 0.0f;  // MPixels/s of this object's last AllTests
};

}  // namespace korvangl
