// kvDisco2, the Direct3D device score test object. It can be aggregated.
#pragma once

#include "frame_object.h"
#include "korvandd.h"

namespace korvandd {

class kvDisco2 final : public testcommon::FrameObject<kvDisco2, IkvDisco2> {
 public:
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out);

  // Full-screen device scores (10 x frames per second): -3.0 without
  // DirectX 6, -2.0 with E_FAIL for a failed run, -1.0 from DiscoSecondary
  // without a second display driver.
  STDMETHODIMP DiscoNull(float* pVal) override;
  STDMETHODIMP DiscoPrimary(float* pVal) override;
  STDMETHODIMP DiscoSecondary(float* pVal) override;
  // *pVal = 3.
  STDMETHODIMP get_NDetails(short* pVal) override;
  // *pVal = a new string holding detailLabels[index]; E_INVALIDARG outside 0 .. 2.
  STDMETHODIMP get_Description(short index, BSTR* pVal) override;
  // *pVal = the run duration of index 0, 1, 2 (null, primary, secondary); -2.0 otherwise.
  STDMETHODIMP get_Detail(short index, float* pVal) override;
  // *pVal = 1 when the search modes as they stand find a second display
  // driver, else 0; E_FAIL when the enumeration fails.
  STDMETHODIMP get_HasSecondary(long* pVal) override;

 private:
  friend class testcommon::FrameObject<kvDisco2, IkvDisco2>;
  explicit kvDisco2(IUnknown* outer);
  ~kvDisco2() = default;

  double nullSeconds = 0.0;       // last successful null device run, seconds
  double primarySeconds = 0.0;    // the same for the primary device
  double secondarySeconds = 0.0;  // the same for the secondary device
  char detailLabels[3][32];
};

}  // namespace korvandd
