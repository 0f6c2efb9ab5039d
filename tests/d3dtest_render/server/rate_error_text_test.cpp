// The rendering-rate failure texts as the registered KorvanDD module's string
// table delivers them: whole, the two longest (128 and 131 characters) too.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "rendering_rate/rate_error.h"

namespace {

// The module file COM registration names for kvDD.
std::string RegisteredModulePath() {
  char path[MAX_PATH] = {};
  // Goes in as the buffer's size in bytes; a registered path longer than that makes the query
  // fail, and the result is then the empty string.
  LONG size = sizeof(path);
  if (RegQueryValueA(HKEY_CLASSES_ROOT,
                     "CLSID\\{3926D479-125B-11D1-B6E0-00609704842D}\\InprocServer32", path,
                     &size) != ERROR_SUCCESS) {
    return "";
  }
  return path;
}

TEST(RateErrorText, ModuleStringTableTextsComeWhole) {
  std::string path = RegisteredModulePath();
  ASSERT_FALSE(path.empty()) << "KorvanDD is registered";
  // Mapped as data only, so the module's code does not run and no COM set-up is needed, yet its
  // resources can still be read through the handle.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << path;
  HINSTANCE strings = module;

  struct {
    // Kept unsigned because these literals have the top bit set and would not fit a signed HRESULT
    // inside braces without a narrowing error; the call casts them back.
    uint32_t code;
    const char* text;
  } cases[] = {
      {0x8007000E,
       "Insufficient memory. . Use a lower resolution or fewer bits per pixel, add RAM or video "
       "RAM, or update your video drivers and BIOS."},
      {0x88760037, "An exception occured"},
      {0x80004005, "A generic error occured"},
      {0x8876017C,
       "Insufficient video memory. Use a lower resolution or fewer bits per pixel, add video "
       "RAM, or update your video drivers and BIOS."},
      {0x887601AE, "A DirectDraw surface is already in use"},
      {0x887601C2, "The memory for a DirectDraw surface was lost"},
      {0x8876024B, "The display mode has changed"},
      {0x887600FF, "An internal error occured"},
  };
  for (const auto& c : cases) {
    // Prints the code in decimal when a text differs.
    SCOPED_TRACE(c.code);
    EXPECT_EQ(korvandd::LoadRateErrorText(static_cast<HRESULT>(c.code), strings), c.text);
  }
  EXPECT_EQ(FreeLibrary(module), TRUE);
}

}  // namespace
