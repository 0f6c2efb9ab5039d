// Detail methods shared by the test objects that measure a rendering rate.
#include "detail_methods.h"

#include "test_module_state.h"

namespace testcommon {

BSTR AnsiToBstr(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);  // holds the terminator
  if (length <= 0) return nullptr;
  BSTR result = SysAllocStringLen(nullptr, length - 1);
  if (!result) return nullptr;
  MultiByteToWideChar(CP_ACP, 0, text, -1, result, length);
  return result;
}

HRESULT RateDetailCount(short* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 1;
  return S_OK;
}

HRESULT RateDetailDescription(short /*index*/, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = AnsiToBstr(kTimeDetailLabel);
  return S_OK;
}

HRESULT RateDetailValue(short /*index*/, float* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<float>(TestState().elapsedSeconds);
  return S_OK;
}

}  // namespace testcommon
