// KorvanGL's exports called directly: its one class object, the module lock
// count behind DllCanUnloadNow, refused aggregation and the unload.
#include <ocidl.h>
#include <wrl/client.h>

#include "korvangl_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Calls the module's exports directly and watches DllCanUnloadNow to see what keeps the module in
// use. Every test loads the module through the fixture, which insists that nothing is alive at the
// start, so each test has to release its objects and locks. Objects are made through the class
// factory, and failing calls must set their output to null. This non-null seed makes such a write
// visible; it is never dereferenced.
void* const kSeed = reinterpret_cast<void*>(static_cast<uintptr_t>(0xdeadbeef));
// kvDD's class: the other module's, not this one's.
const CLSID kKvDDClass = {
    0x3926D479, 0x125B, 0x11D1, {0xB6, 0xE0, 0x00, 0x60, 0x97, 0x04, 0x84, 0x2D}};

class ModuleExports : public gltest::ComTestSuite {
 protected:
  void SetUp() override {
    gl_ = gltest::LoadKorvanGL();
    ASSERT_TRUE(gl_.module) << "KorvanGL is not registered in the prefix";
    ASSERT_EQ(gl_.canUnloadNow(), S_OK) << "an earlier test left an object alive";
  }
  ComPtr<IClassFactory> Factory() {
    ComPtr<IClassFactory> factory;
    // A failure here yields a null factory, so each test asserts on the pointer before using it.
    EXPECT_EQ(gl_.getClassObject(CLSID_kvGL, IID_PPV_ARGS(&factory)), S_OK);
    return factory;
  }
  gltest::KorvanGLExports gl_;
};

TEST_F(ModuleExports, OneClassObjectAndNoOtherClass) {
  ComPtr<IClassFactory> first = Factory(), again = Factory();
  ASSERT_TRUE(first && again);
  EXPECT_EQ(first.Get(), again.Get());
  // Both factory pointers are still held at this point, so the answer shows that they are not
  // counted.
  EXPECT_EQ(gl_.canUnloadNow(), S_OK) << "a class object does not hold the module";

  // An interface id and the null id are tried as class ids too, so only the exact class may match.
  for (const CLSID* other : {&kKvDDClass, &IID_IkvGL, &CLSID_NULL}) {
    void* out = kSeed;
    EXPECT_EQ(gl_.getClassObject(*other, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(gl_.getClassObject(CLSID_kvGL, IID_IClassFactory, nullptr), E_POINTER);
  void* out = kSeed;
  // The class is right and only the interface is wrong, which must give a different error from an
  // unknown class.
  EXPECT_EQ(gl_.getClassObject(CLSID_kvGL, IID_IkvGL, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(ModuleExports, LiveObjectsAndServerLocksHoldTheModule) {
  ComPtr<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ComPtr<IkvGL> a, b;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&a)), S_OK);
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_PPV_ARGS(&b)), S_OK);
  // Two objects are alive; releasing one still leaves the module in use, and only the second
  // release frees it.
  EXPECT_EQ(gl_.canUnloadNow(), S_FALSE);
  a.Reset();
  EXPECT_EQ(gl_.canUnloadNow(), S_FALSE);
  b.Reset();
  EXPECT_EQ(gl_.canUnloadNow(), S_OK);

  // Locks are counted, not just switched on: two locks and one unlock leave one, so the module
  // stays held until the second unlock.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(gl_.canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(gl_.canUnloadNow(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(gl_.canUnloadNow(), S_OK);

  // A failed creating query frees the object again.
  void* out = kSeed;
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(gl_.canUnloadNow(), S_OK);
}

// An outer object that counts its references.
class Outer final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    *out = IsEqualIID(iid, IID_IUnknown) ? static_cast<IUnknown*>(this) : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }  // lives on the stack
  // Starts at 1 for the test's own hold, so any other value afterwards means a reference was taken
  // and not returned.
  ULONG refs = 1;
};

TEST_F(ModuleExports, kvGLRefusesAnOuterObject) {
  ComPtr<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  Outer outer;
  // IUnknown is the one interface COM allows when aggregating, so its refusal shows that the outer
  // object itself is the reason.
  for (const IID* iid : {&IID_IUnknown, &IID_IkvGL}) {
    void* out = kSeed;
    EXPECT_EQ(factory->CreateInstance(&outer, *iid, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(gl_.canUnloadNow(), S_OK);
}

// Unloading the module unregisters its test window class.
TEST_F(ModuleExports, DetachUnregistersTheTestWindowClass) {
  const std::wstring path = gltest::RegisteredKorvanGLPath();
  // Kept as a plain value, because the fixture's handle is gone after the reset while the class
  // lookup still needs the instance.
  HMODULE instance = gl_.module.get();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "KorvaneDD";
  // The class is registered under the module's instance, as if the module had done it, so that its
  // unloading has something to remove.
  ASSERT_NE(RegisterClassA(&wc), 0);

  // Gives up the fixture's hold; if it was the last one, the module is unloaded here and its
  // detach code runs.
  gl_.module.reset();
  // Still loaded means that detach has not run and there is nothing to check, so the class is
  // removed by hand and the test is skipped.
  if (GetModuleHandleW(path.c_str())) {
    UnregisterClassA("KorvaneDD", instance);
    GTEST_SKIP() << "another holder keeps KorvanGL loaded";
  }
  WNDCLASSA found = {};
  EXPECT_FALSE(GetClassInfoA(instance, "KorvaneDD", &found));
  // Cleans up if the check above failed; when the class is already gone, this call just fails
  // without effect.
  UnregisterClassA("KorvaneDD", instance);
}

}  // namespace
