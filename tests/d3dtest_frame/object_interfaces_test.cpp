// The test objects as the component system creates them: the interfaces they
// answer, IObjectSafety, IObjectWithSite and the state of a fresh object.
#include <objsafe.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "korvandd_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Creates objects of KorvanDD's two classes through CoCreateInstance and checks what a COM client
// can see of them. The fixture enters a single-threaded apartment before the first test and leaves
// it after the last, so each object must be gone by the end of its test. Behaviour the classes
// share is checked in a loop over kClasses, while the detail tests at the end take one class each.
// Many outputs are seeded with a recognisable value first, so a call that leaves its output
// unwritten fails the comparison.
void* const kSeed = reinterpret_cast<void*>(static_cast<uintptr_t>(0xdeadbeef));
// The seed for DWORD outputs. It differs from each value expected below, so an output left alone
// cannot pass.
constexpr DWORD kDwordSeed = 0xdeadbeef;

class TestObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }

  // IID_PPV_ARGS takes the interface id from T. A failed creation is recorded and a null pointer
  // returned, because ASSERT cannot be used in a function that returns a value; callers therefore
  // assert the result before using it.
  template <class T>
  ComPtr<T> Make(REFCLSID clsid) {
    ComPtr<T> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)), S_OK);
    return object;
  }
};

// One row per class. otherDual is the dual interface of the other class, which this one must
// refuse.
struct ClassCase {
  const char* name;
  const CLSID* clsid;
  const IID* dual;
  const IID* otherDual;
};
const ClassCase kClasses[] = {
    {"kvDD", &CLSID_kvDD, &IID_IkvDD, &IID_IkvDisco2},
    {"kvDisco2", &CLSID_kvDisco2, &IID_IkvDisco2, &IID_IkvDD},
};

TEST_F(TestObjects, AnswerTheirFiveInterfacesAndNoOther) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object = Make<IUnknown>(*c.clsid);
    ASSERT_TRUE(object);
    // The interface id is known only at run time, so the pointer is raw and its reference has to
    // be given back by hand.
    void* dual = nullptr;
    ASSERT_EQ(object->QueryInterface(*c.dual, &dual), S_OK);
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(object.As(&dispatch), S_OK);
    EXPECT_EQ(static_cast<void*>(dispatch.Get()), dual) << "IDispatch is the dual interface";
    // Any COM interface starts with IUnknown's methods, so the reference can be released without
    // knowing the exact type.
    static_cast<IUnknown*>(dual)->Release();
    ComPtr<IObjectWithSite> site;
    EXPECT_EQ(object.As(&site), S_OK);
    ComPtr<IObjectSafety> safety;
    EXPECT_EQ(object.As(&safety), S_OK);
    // Identity: IUnknown from any face is the same pointer.
    ComPtr<IUnknown> fromSafety;
    ASSERT_EQ(safety.As(&fromSafety), S_OK);
    EXPECT_EQ(fromSafety.Get(), object.Get());

    const IID* absent[] = {c.otherDual,
                           &IID_IClassFactory,
                           &IID_IPersist,
                           &IID_IProvideClassInfo,
                           &IID_IConnectionPointContainer,
                           &IID_IPersistStream};
    for (const IID* iid : absent) {
      // Seeded anew for each id, since the previous refusal has set it to null and would hide a
      // call that writes nothing.
      void* out = kSeed;
      EXPECT_EQ(object->QueryInterface(*iid, &out), E_NOINTERFACE);
      EXPECT_EQ(out, nullptr);
    }
  }
}

TEST_F(TestObjects, SafetyOptionsOfferOnlyTheUntrustedCallerOption) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    ComPtr<IObjectSafety> safety = Make<IObjectSafety>(*c.clsid);
    ASSERT_TRUE(safety);
    DWORD supported = kDwordSeed, enabled = kDwordSeed;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
    EXPECT_EQ(supported, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, nullptr, &enabled), E_POINTER);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, nullptr), E_POINTER);
    // Seeded again because earlier calls have written here: the zeros expected below must come
    // from the refused call itself.
    supported = enabled = kDwordSeed;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IPersist, &supported, &enabled), E_NOINTERFACE);
    EXPECT_EQ(supported, 0u);
    EXPECT_EQ(enabled, 0u);

    EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IPersist, 1, 1), E_NOINTERFACE);
    // The mask asks for an option outside the supported set, which holds the untrusted caller
    // option alone, so the call is refused as a whole.
    EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.dual, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                                INTERFACESAFE_FOR_UNTRUSTED_DATA),
              E_FAIL);
    // The mask names the options to change, enabled gives their new values.
    struct Step {
      // The steps build on each other, so their order matters. The new value is (old & ~mask) |
      // (enabled & mask): {1, 1} sets bit 0, {0, 0} and {0, 1} leave it at 1, {1, 0} clears it,
      // {0, 1} leaves it at 0, and {1, 3} gives 1 because bit 1 of enabled lies outside the mask.
      DWORD mask, enabled, expected;
    } steps[] = {{1, 1, 1}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {0, 1, 0}, {1, 3, 1}};
    for (const Step& s : steps) {
      SCOPED_TRACE(testing::Message() << "mask " << s.mask << " enabled " << s.enabled);
      EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.dual, s.mask, s.enabled), S_OK);
      ASSERT_EQ(safety->GetInterfaceSafetyOptions(*c.dual, &supported, &enabled), S_OK);
      EXPECT_EQ(enabled, s.expected);
    }
  }
}

// A site that counts its references and answers IUnknown and IServiceProvider.
class FakeSite final : public IServiceProvider {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IServiceProvider)) {
      *out = static_cast<IServiceProvider*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the sites are local variables of the test.
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP QueryService(REFGUID, REFIID, void** out) override {
    *out = nullptr;
    return E_NOTIMPL;
  }
  // Starts at 1 for the test's own hold, so 2 means that the object holds exactly one reference.
  ULONG refs = 1;
};

TEST_F(TestObjects, SiteIsCountedAndQueried) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    ComPtr<IObjectWithSite> object = Make<IObjectWithSite>(*c.clsid);
    ASSERT_TRUE(object);
    // No site has been set yet, so GetSite has to fail and also clear the output.
    void* out = kSeed;
    EXPECT_EQ(object->GetSite(IID_IUnknown, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object->GetSite(IID_IUnknown, nullptr), E_POINTER);

    FakeSite first, second;
    EXPECT_EQ(object->SetSite(&first), S_OK);
    EXPECT_EQ(first.refs, 2u);
    {
      // The inner block makes kept release its reference before the counts are read again. If it
      // lived on, first.refs would be 2 instead of 1 after the site is replaced.
      ComPtr<IServiceProvider> kept;
      EXPECT_EQ(object->GetSite(IID_PPV_ARGS(&kept)), S_OK);
      EXPECT_EQ(kept.Get(), &first);
      out = kSeed;
      // The stored site decides which interfaces it has: FakeSite refuses IDispatch, and its
      // E_NOINTERFACE comes back to the caller.
      EXPECT_EQ(object->GetSite(IID_IDispatch, &out), E_NOINTERFACE);
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(object->SetSite(&second), S_OK);
    EXPECT_EQ(first.refs, 1u) << "the old site is released";
    EXPECT_EQ(second.refs, 2u);
    // The object must go before the sites do. Locals are destroyed in reverse order, so without
    // this Reset both sites would be gone by the time the object released the one it holds.
    object.Reset();
    EXPECT_EQ(second.refs, 1u) << "the site goes with the object";
  }
}

TEST_F(TestObjects, FreshkvDisco2HasThreeZeroDetails) {
  ComPtr<IkvDisco2> disco = Make<IkvDisco2>(CLSID_kvDisco2);
  ASSERT_TRUE(disco);
  short n = -1;
  EXPECT_EQ(disco->get_NDetails(&n), S_OK);
  EXPECT_EQ(n, 3);
  const wchar_t* labels[] = {L"Null device test time (s)", L"Primary device test time (s)",
                             L"Secondary device test time (s)"};
  for (short i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    float detail = -1.0f;
    EXPECT_EQ(disco->get_Detail(i, &detail), S_OK);
    EXPECT_EQ(detail, 0.0f);
    BSTR label = nullptr;
    EXPECT_EQ(disco->get_Description(i, &label), S_OK);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, labels[i]);
    // A BSTR carries its own length, so this also finds a text allocated with extra characters
    // after its terminator, which the comparison above would not notice.
    EXPECT_EQ(SysStringLen(label), wcslen(labels[i]));
    SysFreeString(label);
  }
  // The indexes just outside 0 to 2. The two getters differ here: get_Detail succeeds with -2,
  // while get_Description fails and sets its output to null, so there is no string to free.
  for (short i : {short(-1), short(3)}) {
    SCOPED_TRACE(i);
    float detail = 0.0f;
    EXPECT_EQ(disco->get_Detail(i, &detail), S_OK);
    EXPECT_EQ(detail, -2.0f);
    BSTR label = reinterpret_cast<BSTR>(kSeed);
    EXPECT_EQ(disco->get_Description(i, &label), E_INVALIDARG);
    EXPECT_EQ(label, nullptr);
  }
  long secondary = -1;
  EXPECT_EQ(disco->get_HasSecondary(&secondary), S_OK);
  EXPECT_EQ(secondary, 0);
}

TEST_F(TestObjects, kvDDHasOneTimeDetailForEveryIndex) {
  ComPtr<IkvDD> dd = Make<IkvDD>(CLSID_kvDD);
  ASSERT_TRUE(dd);
  short n = -1;
  EXPECT_EQ(dd->get_NDetails(&n), S_OK);
  EXPECT_EQ(n, 1);
  // The time is not fixed, so only its sign is checked. The loop then compares each index with
  // this first reading exactly, which also requires the value to stay the same between reads.
  float first = -1.0f;
  ASSERT_EQ(dd->get_Detail(0, &first), S_OK);
  EXPECT_GE(first, 0.0f);
  for (short i : {short(0), short(-5), short(1), short(7)}) {
    SCOPED_TRACE(i);
    BSTR label = nullptr;
    EXPECT_EQ(dd->get_Description(i, &label), S_OK);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, L"Time (s)");
    SysFreeString(label);
    float detail = -1.0f;
    EXPECT_EQ(dd->get_Detail(i, &detail), S_OK);
    EXPECT_EQ(detail, first);
  }
}

}  // namespace
