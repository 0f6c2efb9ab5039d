// kvDD, the Direct3D rendering-rate test object.
#pragma once

#include "frame_object.h"
#include "korvandd.h"

namespace korvandd {

class kvDD final : public testcommon::FrameObject<kvDD, IkvDD> {
 public:
  // The class table's creation function; kvDD cannot be aggregated.
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);

  // Runs the rendering-rate test; *mps = MPixels/s, kept as lastRate.
  STDMETHODIMP AllTests(float* mps) override;
  // *pVal = 1.
  STDMETHODIMP get_NDetails(short* pVal) override;
  // *pVal = a new string "Time (s)", whatever the index.
  STDMETHODIMP get_Description(short index, BSTR* pVal) override;
  // *pVal = the duration of the module's last timed pass, whatever the index.
  STDMETHODIMP get_Detail(short index, float* pVal) override;
  // Appends a record to the results data file; *pVal = 1, or 0 when it could
  // not be written; S_OK in every case.
  STDMETHODIMP AddToDataFile(short bpp, short w, short h, BSTR VideoBoard, BSTR AccelOptions,
                             short* pVal) override;
  // *pVal = the installed DirectX version: 0, 200, 300, 500, 501, 600 or -1.
  STDMETHODIMP get_DXVersion(short* pVal) override;

 private:
  friend class testcommon::FrameObject<kvDD, IkvDD>;
  explicit kvDD(IUnknown* outer);
  ~kvDD() = default;

  float lastRate = 0.0f;  // MPixels/s of this object's last AllTests
};

}  // namespace korvandd
