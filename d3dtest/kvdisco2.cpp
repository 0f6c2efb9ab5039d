// kvDisco2: the device score test's frame and detail methods.
#include "kvdisco2.h"

#include <cstring>

#include "detail_methods.h"
#include "korvandd_library.h"

namespace korvandd {

namespace {
constexpr char kDetailLabels[3][32] = {"Null device test time (s)", "Primary device test time (s)",
                                       "Secondary device test time (s)"};
constexpr float kRunFailed = -2.0f;
}  // namespace

// Each object gets its own copy of the labels, which get_Description reads. The byte count is that
// of the member, so detailLabels and kDetailLabels must keep the same 3 x 32 layout.
kvDisco2::kvDisco2(IUnknown* outer) : FrameObject(outer, kKorvanDDLibrary, IID_IkvDisco2) {
  std::memcpy(detailLabels, kDetailLabels, sizeof(detailLabels));
}

HRESULT kvDisco2::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  return Create(outer, iid, out);
}

HRESULT kvDisco2::PendingScore(float* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = kRunFailed;
  return E_NOTIMPL;
}

HRESULT kvDisco2::DiscoNull(float* pVal) { return PendingScore(pVal); }

HRESULT kvDisco2::DiscoPrimary(float* pVal) { return PendingScore(pVal); }

HRESULT kvDisco2::DiscoSecondary(float* pVal) { return PendingScore(pVal); }

HRESULT kvDisco2::get_NDetails(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 3;
  return S_OK;
}

// Clears *pVal before the index is checked, so a refused index such as 3 gives E_INVALIDARG with a
// null string. Otherwise the caller receives a new string and must free it.
HRESULT kvDisco2::get_Description(short index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (index < 0 || index > 2) return E_INVALIDARG;
  *pVal = testcommon::AnsiToBstr(detailLabels[index]);
  return S_OK;
}

// Unlike in get_Description, an index outside 0 to 2 is no error here: index 3 gives S_OK with -2.
// Callers must look at the value, not just the result.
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
      *pVal = kRunFailed;
      break;
  }
  return S_OK;
}

HRESULT kvDisco2::get_HasSecondary(long* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  return S_OK;
}

}  // namespace korvandd
