// The frame's type information cache against KorvanDD's registered library:
// loaded once, for callers of any locale.
#include <wrl/client.h>

#include <gtest/gtest.h>

#include "frame_state.h"
#include "korvandd.h"
#include "type_info_cache.h"

namespace {

using Microsoft::WRL::ComPtr;

// Asks the frame's cache for type information from KorvanDD's registered library, which must be
// registered beforehand. The cache is shared by the whole process, so the fixture empties it
// before and after each test. One test varies the locale of the first caller, the other checks
// which requests share a pointer.
const testcommon::TypeLibraryId kLibrary = {&LIBID_KORVANDDLib, 1, 0, 0x0409};

class TypeInfoCache : public ::testing::Test {
 protected:
  void SetUp() override { testcommon::ReleaseFrameObjects(); }
  void TearDown() override { testcommon::ReleaseFrameObjects(); }
};

TEST_F(TypeInfoCache, FirstCallerOfAnyLocaleLoadsTheLibrary) {
  const LCID locales[] = {0x0409, LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT, 0x0407,
                          LOCALE_NEUTRAL};
  for (LCID lcid : locales) {
    SCOPED_TRACE(testing::Message() << "lcid 0x" << std::hex << lcid);
    // Without this only the first locale would load the library, and the later ones would be
    // answered from the cache.
    testcommon::ReleaseFrameObjects();
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(testcommon::GetCachedTypeInfo(kLibrary, IID_IkvDD, lcid, &info), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
    EXPECT_STREQ(name, L"IkvDD");
    SysFreeString(name);
  }
}

TEST_F(TypeInfoCache, KeepsWhatItLoaded) {
  ComPtr<ITypeInfo> first, again, other;
  ASSERT_EQ(testcommon::GetCachedTypeInfo(kLibrary, IID_IkvDD, 0x0409, &first), S_OK);
  // A different locale must still get the same pointer, so the locale plays no part in finding the
  // cached entry.
  ASSERT_EQ(testcommon::GetCachedTypeInfo(kLibrary, IID_IkvDD, 0x0407, &again), S_OK);
  EXPECT_EQ(first.Get(), again.Get());
  EXPECT_TRUE(testcommon::Frame().typeLibrary);
  ASSERT_EQ(testcommon::GetCachedTypeInfo(kLibrary, IID_IkvDisco2, 0x0409, &other), S_OK);
  EXPECT_NE(first.Get(), other.Get());

  ComPtr<ITypeInfo> none;
  // The library does not describe IClassFactory, so the lookup fails and the output stays empty
  // even though the library is loaded.
  EXPECT_EQ(testcommon::GetCachedTypeInfo(kLibrary, IID_IClassFactory, 0x0409, &none),
            TYPE_E_ELEMENTNOTFOUND);
  EXPECT_FALSE(none);
}

}  // namespace
