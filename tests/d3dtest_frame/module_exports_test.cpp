// KorvanDD's exports called directly: class objects, the module lock count
// behind DllCanUnloadNow, and creation with and without an outer object.
#include <objsafe.h>
#include <ocidl.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "korvandd_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Drives the module through DllGetClassObject and DllCanUnloadNow, without CoCreateInstance in
// between. The fixture loads the registered module for each test and insists that nothing in it is
// alive; a test then makes factories and objects and watches the answer switch between S_OK and
// S_FALSE. That makes the unload answer the leak detector of the suite: a reference left behind
// shows in the same test or at the next SetUp. Outer plays the aggregating object, and the last
// test unloads the module itself.
void* const kSeed = reinterpret_cast<void*>(static_cast<uintptr_t>(0xdeadbeef));

class ModuleExports : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }
  // The count belongs to the module, not to a test, so each test has to release its objects and
  // locks before it ends.
  void SetUp() override {
    dd_ = kvtest::LoadKorvanDD();
    ASSERT_TRUE(dd_.module) << "KorvanDD is not registered in the prefix";
    ASSERT_EQ(dd_.canUnloadNow(), S_OK) << "an earlier test left an object alive";
  }
  ComPtr<IClassFactory> Factory(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(dd_.getClassObject(clsid, IID_PPV_ARGS(&factory)), S_OK);
    return factory;
  }
  kvtest::KorvanDDExports dd_;
};

TEST_F(ModuleExports, ClassObjectsAreMadeOncePerClass) {
  ComPtr<IClassFactory> first = Factory(CLSID_kvDD);
  ComPtr<IClassFactory> again = Factory(CLSID_kvDD);
  ComPtr<IClassFactory> disco = Factory(CLSID_kvDisco2);
  ASSERT_TRUE(first && again && disco);
  // The factory is one shared object per class, so asking twice gives the same pointer, while the
  // other class has its own.
  EXPECT_EQ(first.Get(), again.Get());
  EXPECT_NE(first.Get(), disco.Get());
  ComPtr<IUnknown> unknown;
  EXPECT_EQ(dd_.getClassObject(CLSID_kvDD, IID_PPV_ARGS(&unknown)), S_OK);
  // Holding a class object does not keep the module loaded.
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);
}

TEST_F(ModuleExports, UnknownClassesAndBadArguments) {
  // Seeded with a non-null value, so finding null afterwards proves that the failing call cleared
  // the output itself.
  void* out = kSeed;
  // An interface identifier is passed as the class: a well-formed GUID that names no class of the
  // module.
  EXPECT_EQ(dd_.getClassObject(IID_IkvDD, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(dd_.getClassObject(CLSID_kvDD, IID_IClassFactory, nullptr), E_POINTER);
  out = kSeed;
  // Here the class is known, but its factory does not offer IkvDD; that interface belongs to the
  // objects it creates.
  EXPECT_EQ(dd_.getClassObject(CLSID_kvDD, IID_IkvDD, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleExports, LiveObjectsAndServerLocksHoldTheModule) {
  ComPtr<IClassFactory> dd = Factory(CLSID_kvDD);
  ComPtr<IClassFactory> disco = Factory(CLSID_kvDisco2);
  ASSERT_TRUE(dd && disco);
  ComPtr<IkvDD> a, b;
  ComPtr<IkvDisco2> c;
  ASSERT_EQ(dd->CreateInstance(nullptr, IID_PPV_ARGS(&a)), S_OK);
  ASSERT_EQ(dd->CreateInstance(nullptr, IID_PPV_ARGS(&b)), S_OK);
  ASSERT_EQ(disco->CreateInstance(nullptr, IID_PPV_ARGS(&c)), S_OK);
  // Three objects of two classes share one count. Releasing a and c leaves b, so the module must
  // still refuse; only the last release turns the answer to S_OK.
  EXPECT_EQ(dd_.canUnloadNow(), S_FALSE);
  a.Reset();
  c.Reset();
  EXPECT_EQ(dd_.canUnloadNow(), S_FALSE);
  b.Reset();
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);

  EXPECT_EQ(dd->LockServer(TRUE), S_OK);
  EXPECT_EQ(disco->LockServer(TRUE), S_OK);
  EXPECT_EQ(dd_.canUnloadNow(), S_FALSE);
  EXPECT_EQ(dd->LockServer(FALSE), S_OK);
  // Locks taken through different factories add up: two were taken and one given back, so one
  // still holds the module.
  EXPECT_EQ(dd_.canUnloadNow(), S_FALSE);
  EXPECT_EQ(disco->LockServer(FALSE), S_OK);
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);
}

TEST_F(ModuleExports, AFailedCreatingQueryFreesTheObject) {
  ComPtr<IClassFactory> dd = Factory(CLSID_kvDD);
  ASSERT_TRUE(dd);
  void* out = kSeed;
  EXPECT_EQ(dd->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  // The object does not support IClassFactory, so the caller gets no pointer through which to
  // release it. If creation left it alive, the answer here would be S_FALSE.
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);
}

// An outer object that aggregates one inner object and counts its references.
class Outer final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    // IUnknown is answered by the outer object itself, which gives the aggregate a single
    // identity. Other interfaces are counted and passed on to inner, which is still null while the
    // inner object is being created.
    if (IsEqualIID(iid, IID_IUnknown)) {
      *out = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    ++delegatedQueries;
    return inner ? inner->QueryInterface(iid, out) : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the stack

  // Starts at 1 for the stack variable itself, so a test reads 1 as "nobody else holds it".
  ULONG refs = 1;
  int delegatedQueries = 0;
  // Declared last and so destroyed first, while the counters are still there for any call the
  // release makes back into this object.
  ComPtr<IUnknown> inner;
};

TEST_F(ModuleExports, kvDDRefusesAnOuterObject) {
  ComPtr<IClassFactory> dd = Factory(CLSID_kvDD);
  ASSERT_TRUE(dd);
  Outer outer;
  void* out = kSeed;
  EXPECT_EQ(dd->CreateInstance(&outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);
  // A refused creation must leave no reference on the outer object and no object in the module.
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);
}

TEST_F(ModuleExports, kvDisco2AggregatesIntoAnOuterObject) {
  ComPtr<IClassFactory> disco = Factory(CLSID_kvDisco2);
  ASSERT_TRUE(disco);
  Outer outer;
  // An outer object may only ask for the inner IUnknown.
  void* out = kSeed;
  EXPECT_EQ(disco->CreateInstance(&outer, IID_IkvDisco2, &out), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(out, nullptr);

  // The pointer type makes this a request for IUnknown, the one interface allowed here. It yields
  // the inner object's own IUnknown, which does not forward to outer.
  ASSERT_EQ(disco->CreateInstance(&outer, IID_PPV_ARGS(&outer.inner)), S_OK);
  EXPECT_EQ(outer.refs, 1u) << "the inner object must not hold its outer object";
  EXPECT_EQ(dd_.canUnloadNow(), S_FALSE);
  {
    ComPtr<IkvDisco2> test;
    // This query goes straight to the inner object and bypasses Outer::QueryInterface, so
    // delegatedQueries is still 0 afterwards.
    ASSERT_EQ(outer.inner.As(&test), S_OK);
    // The inner object's interfaces count on the outer object ...
    EXPECT_EQ(outer.refs, 2u);
    // ... and answer QueryInterface as the outer object does.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(test.As(&identity), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer));
    ComPtr<IObjectSafety> safety;
    EXPECT_EQ(test.As(&safety), S_OK);
    // Of the two queries made through test, the one for IUnknown was answered by outer without
    // counting; only the one for IObjectSafety was passed on, hence 1.
    EXPECT_EQ(outer.delegatedQueries, 1);
    short n = 0;
    EXPECT_EQ(test->get_NDetails(&n), S_OK);
    EXPECT_EQ(n, 3);
  }
  // test, identity and safety each held one reference on outer; leaving the block gave all three
  // back.
  EXPECT_EQ(outer.refs, 1u);
  outer.inner.Reset();
  EXPECT_EQ(dd_.canUnloadNow(), S_OK);
}

// Unloading the module unregisters its test window class and lets go of the
// class objects and type information it kept.
TEST_F(ModuleExports, DetachUnregistersTheTestWindowClass) {
  const std::wstring path = kvtest::RegisteredKorvanDDPath();
  // Kept as a plain value, because the owner is reset below and the window class calls still need
  // the instance.
  HMODULE instance = dd_.module.get();
  {
    ComPtr<IClassFactory> factory = Factory(CLSID_kvDD);
    ASSERT_TRUE(factory);
    ComPtr<IDispatch> object;
    // Creating an object and asking for its type information makes the module fill what it keeps
    // until unloading. The block ends before the reset, so no interface pointer outlives the code
    // behind it.
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&object)), S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0x0409, &info), S_OK);
  }
  // The class as a test registers it, in the module's instance.
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "KorvaneDD";
  ASSERT_NE(RegisterClassA(&wc), 0);

  // Drops the fixture's own reference. The export pointers in dd_ must not be called after this.
  dd_.module.reset();
  // If the module is still loaded its detach code has not run, so there is nothing to judge; the
  // class is removed by hand to keep it out of later tests.
  if (GetModuleHandleW(path.c_str())) {
    UnregisterClassA("KorvaneDD", instance);
    GTEST_SKIP() << "another holder keeps KorvanDD loaded";
  }
  WNDCLASSA found = {};
  EXPECT_FALSE(GetClassInfoA(instance, "KorvaneDD", &found));
  // Matters only when the check above failed: it removes the leftover class, and otherwise finds
  // nothing to remove.
  UnregisterClassA("KorvaneDD", instance);
}

}  // namespace
