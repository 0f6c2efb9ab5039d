// kvGL objects as the component system creates them: the interfaces they
// answer, IObjectSafety, IObjectWithSite, the detail methods, and IDispatch
// served from the registered type library.
#include <ocidl.h>
#include <wrl/client.h>

#include "korvangl_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Creates kvGL objects through CoCreateInstance and checks them as a caller sees them: first
// through QueryInterface, then through IObjectSafety, IObjectWithSite and the IkvGL methods, and
// finally through IDispatch and its type information. The tests get their objects from Make and
// assert that the pointer is set before using it. CLSID_kvGL and its type library must be
// registered beforehand, as creation and late binding both depend on them. Seed values placed in
// out-parameters reveal a call that returns without writing its result.
void* const kSeed = reinterpret_cast<void*>(static_cast<uintptr_t>(0xdeadbeef));
constexpr DWORD kDwordSeed = 0xdeadbeef;

class GLObject : public gltest::ComTestSuite {
 protected:
  template <class T>
  static ComPtr<T> Make() {
    ComPtr<T> object;
    // IID_PPV_ARGS takes the interface ID from T. The check is EXPECT because gtest's ASSERT
    // macros need a function returning void; on failure the caller receives an empty pointer.
    EXPECT_EQ(CoCreateInstance(CLSID_kvGL, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)),
              S_OK);
    return object;
  }
};

TEST_F(GLObject, AnswersItsFiveInterfacesAndNoOther) {
  ComPtr<IUnknown> object = Make<IUnknown>();
  ASSERT_TRUE(object);
  ComPtr<IkvGL> dual;
  ComPtr<IDispatch> dispatch;
  ComPtr<IObjectWithSite> site;
  ComPtr<IObjectSafety> safety;
  ASSERT_EQ(object.As(&dual), S_OK);
  ASSERT_EQ(object.As(&dispatch), S_OK);
  // Equal addresses mean that late-bound and vtable callers use one vtable, so IDispatch is no
  // separate tear-off.
  EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(dual.Get()))
      << "IDispatch is the dual interface";
  EXPECT_EQ(object.As(&site), S_OK);
  ASSERT_EQ(object.As(&safety), S_OK);
  // COM identity: asking any interface of an object for IUnknown must give the same pointer, here
  // by way of IObjectSafety.
  ComPtr<IUnknown> identity;
  ASSERT_EQ(safety.As(&identity), S_OK);
  EXPECT_EQ(identity.Get(), object.Get());

  const IID kKvDDInterface = {
      0x3926D478, 0x125B, 0x11D1, {0xB6, 0xE0, 0x00, 0x60, 0x97, 0x04, 0x84, 0x2D}};
  for (const IID* iid : {&kKvDDInterface, &IID_IClassFactory, &IID_IPersist, &IID_IProvideClassInfo,
                         &IID_IConnectionPointContainer}) {
    // A failing QueryInterface must null the out-pointer. Starting from kSeed tells a written null
    // from a variable left untouched.
    void* out = kSeed;
    EXPECT_EQ(object->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(GLObject, SafetyOffersOnlyTheUntrustedCallerOptionAndTheSiteIsKept) {
  ComPtr<IObjectSafety> safety = Make<IObjectSafety>();
  ASSERT_TRUE(safety);
  DWORD supported = kDwordSeed, enabled = kDwordSeed;
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IkvGL, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, static_cast<DWORD>(INTERFACESAFE_FOR_UNTRUSTED_CALLER));
  // A new object has no option enabled, although it supports one.
  EXPECT_EQ(enabled, 0u);
  // The arguments are the mask of options to change and their new values.
  // INTERFACESAFE_FOR_UNTRUSTED_CALLER is 1, so 1, 1 switches it on and the next query returns 1.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 1, 1), S_OK);
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(enabled, 1u);
  // An option outside the supported set fails with E_FAIL, while an interface the object does not
  // answer gives E_NOINTERFACE.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IkvGL, INTERFACESAFE_FOR_UNTRUSTED_DATA,
                                              INTERFACESAFE_FOR_UNTRUSTED_DATA),
            E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IPersist, 1, 1), E_NOINTERFACE);
  EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IkvGL, nullptr, &enabled), E_POINTER);

  ComPtr<IObjectWithSite> site;
  ASSERT_EQ(safety.As(&site), S_OK);
  void* out = kSeed;
  // With no site set, GetSite fails and still clears the out-pointer.
  EXPECT_EQ(site->GetSite(IID_IUnknown, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  ComPtr<IUnknown> host = Make<IUnknown>();  // any object serves as a site
  ASSERT_EQ(site->SetSite(host.Get()), S_OK);
  ComPtr<IUnknown> kept;
  ASSERT_EQ(site->GetSite(IID_PPV_ARGS(&kept)), S_OK);
  EXPECT_EQ(kept.Get(), host.Get());
  // Under the IObjectWithSite contract, a null site makes the object release the one it holds.
  EXPECT_EQ(site->SetSite(nullptr), S_OK);
}

TEST_F(GLObject, OneTimeDetailAnsweredAlikeForEveryIndex) {
  ComPtr<IkvGL> gl = Make<IkvGL>();
  ASSERT_TRUE(gl);
  short n = -1;
  EXPECT_EQ(gl->get_NDetails(&n), S_OK);
  EXPECT_EQ(n, 1);
  float first = -1.0f;
  ASSERT_EQ(gl->get_Detail(0, &first), S_OK);
  // Zero is accepted because this test performs no timed run of its own.
  EXPECT_GE(first, 0.0f);
  // The indices include both ends of the short range, so a bounds check or table lookup added to
  // the methods would show here.
  for (short i : {short(0), short(-1), short(-32768), short(1), short(32767)}) {
    SCOPED_TRACE(i);
    BSTR label = nullptr;
    EXPECT_EQ(gl->get_Description(i, &label), S_OK);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label, L"OpenGL time (s)");
    // EXPECT_STREQ stops at the first terminator; the stored length also catches extra characters
    // after it.
    EXPECT_EQ(SysStringLen(label), 15u);
    SysFreeString(label);
    float detail = -1.0f;
    EXPECT_EQ(gl->get_Detail(i, &detail), S_OK);
    EXPECT_EQ(detail, first);
  }
  // A null out-pointer is refused, as the frame's own methods do.
  EXPECT_EQ(gl->get_NDetails(nullptr), E_POINTER);
  EXPECT_EQ(gl->get_Description(0, nullptr), E_POINTER);
  EXPECT_EQ(gl->get_Detail(0, nullptr), E_POINTER);
  EXPECT_EQ(gl->AllTests(nullptr), E_POINTER);
}

// Expected type library entry of one member. The slot is a vtable index: IUnknown fills 0 to 2 and
// IDispatch 3 to 6, so the interface's own methods start at 7.
struct Member {
  const wchar_t* name;
  DISPID id;
  int slot;
  INVOKEKIND kind;
};

TEST_F(GLObject, IkvGLMembersSitAtTheSlotsCallersBindTo) {
  // Rows must follow the type library's order, since the loop passes the row index to GetFuncDesc.
  const Member members[] = {
      {L"AllTests", 1, 7, INVOKE_FUNC},           {L"NDetails", 2, 8, INVOKE_PROPERTYGET},
      {L"Description", 3, 9, INVOKE_PROPERTYGET}, {L"Detail", 4, 10, INVOKE_PROPERTYGET},
      {L"AddToDataFile", 5, 11, INVOKE_FUNC},
  };
  ComPtr<IDispatch> gl = Make<IDispatch>();
  ASSERT_TRUE(gl);
  UINT count = 0;
  EXPECT_EQ(gl->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> dispatchInfo, info;
  EXPECT_EQ(gl->GetTypeInfo(1, LOCALE_USER_DEFAULT, &dispatchInfo), DISP_E_BADINDEX);
  ASSERT_EQ(gl->GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispatchInfo), S_OK);
  HREFTYPE ref = 0;
  // Index -1 leads from the dispatch view of a dual interface to its vtable view, whose function
  // count leaves out the inherited IUnknown and IDispatch methods.
  ASSERT_EQ(dispatchInfo->GetRefTypeOfImplType(-1, &ref), S_OK);
  ASSERT_EQ(dispatchInfo->GetRefTypeInfo(ref, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IkvGL);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(attr->cFuncs, ARRAYSIZE(members));
  info->ReleaseTypeAttr(attr);
  for (UINT i = 0; i < ARRAYSIZE(members); ++i) {
    const Member& m = members[i];
    SCOPED_TRACE(testing::Message() << "member " << i);
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_STREQ(name, m.name);
    SysFreeString(name);
    EXPECT_EQ(f->memid, m.id);
    // oVft is a byte offset. With 8-byte pointers, AllTests at offset 56 gives slot 7.
    EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void*)), m.slot);
    EXPECT_EQ(f->invkind, m.kind);
    info->ReleaseFuncDesc(f);
    LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
    DISPID id = -1;
    EXPECT_EQ(gl->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, m.id);
  }

  ComPtr<ITypeLib> library;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(&library, &index), S_OK);
  TLIBATTR* lib = nullptr;
  ASSERT_EQ(library->GetLibAttr(&lib), S_OK);
  EXPECT_EQ(lib->guid, LIBID_KORVANGLLib);
  EXPECT_EQ(lib->wMajorVerNum, 1);
  EXPECT_EQ(lib->wMinorVerNum, 0);
  library->ReleaseTLibAttr(lib);
}

TEST_F(GLObject, InvokeCallsThroughTheTypeLibrary) {
  ComPtr<IDispatch> gl = Make<IDispatch>();
  ASSERT_TRUE(gl);
  DISPPARAMS none = {};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(gl->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                       nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 1);
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I2;
  arg.iVal = -3;
  // One positional argument and no named ones; the same block serves both indexed properties
  // below.
  DISPPARAMS one = {&arg, nullptr, 1, 0};
  ASSERT_EQ(gl->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &one, &result,
                       nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, L"OpenGL time (s)");
  // The caller owns the returned BSTR, so it is freed before result is reused for the float.
  VariantClear(&result);
  ASSERT_EQ(gl->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &one, &result,
                       nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_R4);
  // Invoke reserves its riid parameter, which must be IID_NULL; even the object's own interface ID
  // is refused.
  EXPECT_EQ(gl->Invoke(2, IID_IkvGL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                       nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

}  // namespace
