// IDispatch of the test objects, served from the registered type library:
// the slots and dispatch identifiers callers bind to, names and calls.
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <string>

#include "korvandd_under_test.h"

namespace {

using Microsoft::WRL::ComPtr;

// Checks late binding from two sides: what the type information promises and what the live object
// does. For each interface a test fills a table of expected members, makes the object and hands
// both to ExpectMembers, which goes through VtableInfo to the vtable description and compares it
// row by row. The remaining tests cover the error answers of the IDispatch methods and two real
// property calls. COM is started once for the suite, and each test's pointers are locals, so they
// are released before it is shut down.
class Dispatch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  static void TearDownTestSuite() { CoUninitialize(); }

  // A failed creation is recorded but does not leave the function, so the answer can be null; each
  // caller asserts the pointer before using it.
  static ComPtr<IDispatch> Make(REFCLSID clsid) {
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object)), S_OK);
    return object;
  }
};

// One expected row. Its place in the table is the function's index in the type information, and
// slot counts pointers from the start of the vtable: three IUnknown and four IDispatch methods
// fill 0 to 6, so an interface's own members begin at 7.
struct Member {
  const wchar_t* name;
  DISPID id;
  int slot;
  INVOKEKIND kind;
  const wchar_t* help;
};

// The vtable interface behind the dual interface's dispatch type information.
ComPtr<ITypeInfo> VtableInfo(IDispatch* object) {
  ComPtr<ITypeInfo> dispatchInfo, vtable;
  EXPECT_EQ(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &dispatchInfo), S_OK);
  // Null is answered here and the caller's ASSERT_TRUE(info) ends the check, so nothing is called
  // on a missing description.
  if (!dispatchInfo) return vtable;
  HREFTYPE ref = 0;
  // For a dual interface, index -1 asks the dispatch description for its vtable counterpart. The
  // result is of kind TKIND_INTERFACE, which ExpectMembers relies on for its count and offsets.
  EXPECT_EQ(dispatchInfo->GetRefTypeOfImplType(-1, &ref), S_OK);
  EXPECT_EQ(dispatchInfo->GetRefTypeInfo(ref, &vtable), S_OK);
  return vtable;
}

// An ASSERT in here ends only this function, not the calling test, so callers make this check
// their last step.
void ExpectMembers(IDispatch* object, const wchar_t* interfaceName, const Member* members,
                   size_t count) {
  ComPtr<ITypeInfo> info = VtableInfo(object);
  ASSERT_TRUE(info);
  BSTR name = nullptr;
  ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, interfaceName);
  SysFreeString(name);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->typekind, TKIND_INTERFACE);
  EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
  // Inherited methods are not counted, so the number matches the table's rows. A member added to
  // the interface without a row fails here, even though the loop would never reach it.
  EXPECT_EQ(attr->cFuncs, count);
  // The TYPEATTR belongs to info and must be given back to the same object; the FUNCDESC below
  // follows the same rule.
  info->ReleaseTypeAttr(attr);
  for (size_t i = 0; i < count; ++i) {
    const Member& m = members[i];
    SCOPED_TRACE(testing::Message() << "member " << i);
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(static_cast<UINT>(i), &f), S_OK);
    BSTR member = nullptr, help = nullptr;
    ASSERT_EQ(info->GetDocumentation(f->memid, &member, &help, nullptr, nullptr), S_OK);
    EXPECT_STREQ(member, m.name);
    EXPECT_STREQ(help, m.help);
    EXPECT_EQ(f->memid, m.id);
    // oVft is a byte offset, so it is divided by the pointer size: slot 7 is 28 / 4 in a 32-bit
    // build and 56 / 8 in a 64-bit one.
    EXPECT_EQ(f->oVft / static_cast<int>(sizeof(void*)), m.slot);
    EXPECT_EQ(f->invkind, m.kind);
    SysFreeString(member);
    SysFreeString(help);
    info->ReleaseFuncDesc(f);

    // The dispatch identifier resolves by name through the object.
    LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
    // Starts at a value that no table row uses, so a call that leaves it alone cannot pass the
    // comparison.
    DISPID id = -1;
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, m.id);
  }
}

TEST_F(Dispatch, IkvDDMembersSitAtTheirSlots) {
  // Rows must stand in vtable order, because the loop index is passed to GetFuncDesc. Here the
  // slot is the identifier plus 6, for example 4 and 10 for Detail.
  const Member members[] = {
      {L"AllTests", 1, 7, INVOKE_FUNC, L"method AllTests"},
      {L"NDetails", 2, 8, INVOKE_PROPERTYGET, L"property NDetails"},
      {L"Description", 3, 9, INVOKE_PROPERTYGET, L"property Description"},
      {L"Detail", 4, 10, INVOKE_PROPERTYGET, L"property Detail"},
      {L"AddToDataFile", 5, 11, INVOKE_FUNC, L"method AddToDataFile"},
      {L"DXVersion", 6, 12, INVOKE_PROPERTYGET, L"property DXVersion"},
  };
  ComPtr<IDispatch> dd = Make(CLSID_kvDD);
  ASSERT_TRUE(dd);
  ExpectMembers(dd.Get(), L"IkvDD", members, ARRAYSIZE(members));
}

TEST_F(Dispatch, IkvDisco2MembersSitAtTheirSlots) {
  // The same names carry other identifiers than in IkvDD: NDetails is 4 here and 2 there. An
  // identifier is only good for the interface it was resolved on.
  const Member members[] = {
      {L"DiscoNull", 1, 7, INVOKE_FUNC, L"method DiscoNull"},
      {L"DiscoPrimary", 2, 8, INVOKE_FUNC, L"method DiscoPrimary"},
      {L"DiscoSecondary", 3, 9, INVOKE_FUNC, L"method DiscoSecondary"},
      {L"NDetails", 4, 10, INVOKE_PROPERTYGET, L"property NDetails"},
      {L"Description", 5, 11, INVOKE_PROPERTYGET, L"property Description"},
      {L"Detail", 6, 12, INVOKE_PROPERTYGET, L"property Detail"},
      {L"HasSecondary", 7, 13, INVOKE_PROPERTYGET, L"property HasSecondary"},
  };
  ComPtr<IDispatch> disco = Make(CLSID_kvDisco2);
  ASSERT_TRUE(disco);
  ExpectMembers(disco.Get(), L"IkvDisco2", members, ARRAYSIZE(members));
}

TEST_F(Dispatch, TypeInformationAndItsErrors) {
  ComPtr<IDispatch> dd = Make(CLSID_kvDD);
  ASSERT_TRUE(dd);
  UINT count = 0;
  EXPECT_EQ(dd->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  // With a count of 1 the only valid index is 0, so 1 is the first one out of range; the pointer
  // must stay null.
  EXPECT_EQ(dd->GetTypeInfo(1, LOCALE_USER_DEFAULT, &info), DISP_E_BADINDEX);
  EXPECT_FALSE(info);
  ASSERT_EQ(dd->GetTypeInfo(0, 0x0409, &info), S_OK);
  ComPtr<ITypeLib> library;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(&library, &index), S_OK);
  TLIBATTR* attr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, LIBID_KORVANDDLib);
  EXPECT_EQ(attr->wMajorVerNum, 1);
  EXPECT_EQ(attr->wMinorVerNum, 0);
  EXPECT_EQ(attr->lcid, 0x0409u);
  library->ReleaseTLibAttr(attr);
  BSTR name = nullptr, help = nullptr;
  // Index -1 stands for the library itself instead of one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"KORVANDDLib");
  EXPECT_STREQ(help, L"KorvanDD 1.0 Type Library");
  SysFreeString(name);
  SysFreeString(help);

  LPOLESTR names[] = {const_cast<LPOLESTR>(L"NoSuchMember")};
  DISPID id = 0;
  EXPECT_EQ(dd->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), DISP_E_UNKNOWNNAME);
  // The interface argument is reserved and must be IID_NULL. The name is unknown here too, yet the
  // answer differs from the call above, so the reserved argument is checked ahead of the name.
  EXPECT_EQ(dd->GetIDsOfNames(IID_IkvDD, names, 1, LOCALE_USER_DEFAULT, &id),
            DISP_E_UNKNOWNINTERFACE);
  DISPPARAMS none = {};
  // Identifier 2 is a valid property, so the refusal comes from the interface argument alone.
  EXPECT_EQ(dd->Invoke(2, IID_IkvDD, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, nullptr,
                       nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Dispatch, InvokeCallsTheProperties) {
  ComPtr<IDispatch> dd = Make(CLSID_kvDD);
  ASSERT_TRUE(dd);
  DISPPARAMS none = {};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(dd->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                       nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I2);
  EXPECT_EQ(result.iVal, 1);

  // Description(5) with its argument: a new string.
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I2;
  arg.iVal = 5;
  // One positional argument: the fields are the argument array, the named identifiers (none), the
  // argument count 1 and the named count 0.
  DISPPARAMS one = {&arg, nullptr, 1, 0};
  // result can be reused without clearing, since the VT_I2 left by the first call owns nothing.
  ASSERT_EQ(dd->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &one, &result,
                       nullptr, nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_STREQ(result.bstrVal, L"Time (s)");
  // The returned string belongs to the caller, and clearing the variant frees it.
  VariantClear(&result);
}

}  // namespace
