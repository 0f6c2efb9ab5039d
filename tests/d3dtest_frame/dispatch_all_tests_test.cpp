// AllTests called through IDispatch::Invoke: the call reaches the object and
// runs the rendering-rate test, whose timed pass then shows in Detail(0).
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "korvandd_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Reads Detail(0) through the vtable interface, makes one late-bound AllTests call on the same
// object, then reads it again, so the rise from zero to a positive time shows that the call got
// through. The first reading needs a process in which nothing has been timed yet.
TEST(DispatchAllTests, InvokeRunsTheRenderingRateTest) {
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  {
    ComPtr<IDispatch> dd;
    ASSERT_EQ(CoCreateInstance(CLSID_kvDD, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dd)), S_OK);
    ComPtr<IkvDD> vtable;
    // The late call goes through dd and both readings through vtable; As() is a query on that
    // object, so the two pointers reach the same one.
    ASSERT_EQ(dd.As(&vtable), S_OK);
    float before = -1.0f;
    ASSERT_EQ(vtable->get_Detail(0, &before), S_OK);
    EXPECT_EQ(before, 0.0f) << "nothing has run in this program yet";

    LPOLESTR names[] = {const_cast<LPOLESTR>(L"AllTests")};
    DISPID id = 0;
    ASSERT_EQ(dd->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    ASSERT_EQ(id, 1);
    DISPPARAMS none = {};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(dd->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                         nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_R4);
    EXPECT_GE(result.fltVal, 0.0f);

    float seconds = 0.0f;
    ASSERT_EQ(vtable->get_Detail(0, &seconds), S_OK);
    EXPECT_GT(seconds, 0.0f) << "the timed pass took time";
  }
  // The inner block has released both interfaces by now, as they must be gone before COM is shut
  // down on this thread.
  CoUninitialize();
}

}  // namespace
