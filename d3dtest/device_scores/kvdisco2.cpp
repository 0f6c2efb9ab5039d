// kvDisco2: the device score test's frame and detail methods.
#include "kvdisco2.h"

#include <cstring>

#include "detail_methods.h"
#include "device_score.h"
#include "korvandd_library.h"

namespace korvandd {

namespace {
// Exposes the three device runs and their durations as object methods. Each score method hands
// RunDeviceScore its device and the address of one duration member, which get_Detail later reads
// back by index. These labels follow the same order: null, primary, secondary.
constexpr char kDetailLabels[3][32] = {"Null device test time (s)", "Primary device test time (s)",
                                       "Secondary device test time (s)"};
}  // namespace

kvDisco2::kvDisco2(IUnknown* outer) : FrameObject(outer, kKorvanDDLibrary, IID_IkvDisco2) {
  // Copies all 96 bytes, so both arrays must keep the same 3 x 32 shape. The longest label has 30
  // characters and still fits with its terminator.
  std::memcpy(detailLabels, kDetailLabels, sizeof(detailLabels));
}

HRESULT kvDisco2::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  return Create(outer, iid, out);
}

HRESULT kvDisco2::DiscoNull(float* pVal) {
  if (!pVal) return E_POINTER;
  return RunDeviceScore(ScoreDevice::kNull, pVal, &nullSeconds);
}

HRESULT kvDisco2::DiscoPrimary(float* pVal) {
  if (!pVal) return E_POINTER;
  return RunDeviceScore(ScoreDevice::kPrimary, pVal, &primarySeconds);
}

HRESULT kvDisco2::DiscoSecondary(float* pVal) {
  if (!pVal) return E_POINTER;
  return RunDeviceScore(ScoreDevice::kSecondary, pVal, &secondarySeconds);
}

HRESULT kvDisco2::get_NDetails(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 3;
  return S_OK;
}

HRESULT kvDisco2::get_Description(short index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  // The output is already null here, so a caller that gets E_INVALIDARG holds no stale string
  // pointer.
  if (index < 0 || index > 2) return E_INVALIDARG;
  *pVal = testcommon::AnsiToBstr(detailLabels[index]);
  return S_OK;
}

// Unlike get_Description, an index outside 0 to 2 still answers S_OK, with -2.0 as the value. A
// device without a successful run yet reads as 0.0.
HRESULT kvDisco2::get_Detail(short index, float* pVal) {
  if (!pVal) return E_POINTER;
  switch (index) {
    case 0:
      *pVal = static_cast<float>(nullSeconds);
      break;
    case 1:
      *pVal = static_cast<float>(primarySeconds);
      break;
    case 2:
      *pVal = static_cast<float>(secondarySeconds);
      break;
    default:
      *pVal = kScoreFailed;
      break;
  }
  return S_OK;
}

HRESULT kvDisco2::get_HasSecondary(long* pVal) {
  if (!pVal) return E_POINTER;
  return HasSecondaryDriver(pVal);
}

}  // namespace korvandd
