// Framework failure texts and their message box.
#include "framework_error.h"

#include <cstdint>
#include <cstdio>

#include "message_box.h"

namespace korvandd {

namespace {

// Turns a framework result code into a message and shows it in a box. FrameworkErrorText searches
// the fixed table from top to bottom, with one general text as the answer for a code that has no
// entry. ShowFrameworkError builds on that lookup, so it has something to show for any code, and
// lets kind choose the closing sentence and the icon.
struct CodeText {
  uint32_t code;
  const char* text;
};

constexpr CodeText kTexts[] = {
    {0x8007000E, "Not enough memory!"},
    {0x81000001,
     "Enumeration failed. Your system may be in an\nunstable state and need to be rebooted"},
    {0x81000002,
     "Could not find any compatible devices.\n\nTry enabling the reference rasterizer using\n"
     "EnableRefRast.reg."},
    {0x81000003, "Could not find any compatible Direct3D\ndevices."},
    {0x82000000, "Generic initialization error.\n\nEnable debug output for detailed information."},
    {0x82000001, "No DirectDraw"},
    {0x82000002, "Could not set Cooperative Level"},
    {0x82000003, "No Direct3D"},
    {0x82000004, "No 3D Device"},
    {0x82000005, "No ZBuffer"},
    {0x82000006, "No Viewport"},
    {0x82000007, "No primary"},
    {0x82000008, "No Clipper"},
    {0x82000009, "Bad display mode"},
    {0x8200000A, "No backbuffer"},
    {0x8200000B, "Nonzerorefcount"},
    {0x8200000C, "No render target"},
    {0x8200000D,
     "This benchmark requires a 16-bit (or higher) display mode\nto run in a window.\n\nPlease "
     "switch your desktop settings accordingly."},
    {0x8876017C, "There was insufficient video memory to use the\nhardware device."},
};

constexpr char kOtherText[] =
    "Generic application error.\n\nEnable debug output for detailed information.";

}  // namespace

// The answer points at static text, so the caller must not free it. For example, 0x82000009 gives
// "Bad display mode", while 0x8200000E has no entry and gives kOtherText.
const char* FrameworkErrorText(HRESULT code) {
  for (const CodeText& entry : kTexts) {
    // HRESULT is signed and failure codes are negative; the cast compares the same 32 bits as the
    // table's unsigned codes.
    if (entry.code == static_cast<uint32_t>(code)) return entry.text;
  }
  return kOtherText;
}

void ShowFrameworkError(HRESULT code, int kind) {
  char text[512];
  const char* ending = "";
  UINT icon = MB_ICONEXCLAMATION;
  if (kind == kErrorFatal) {
    ending = "\n\nThis benchmark will now exit.";
    icon = MB_ICONERROR;
  } else if (kind == kErrorFallback) {
    ending = "\n\nSwitching to software rasterizer.";
  }
  // snprintf stops at 511 characters plus the terminator, so a longer table text would be cut, not
  // written past the buffer.
  std::snprintf(text, sizeof(text), "%s%s", FrameworkErrorText(code), ending);
  testcommon::ShowMessageBox(nullptr, text, kFrameworkCaption, MB_OK | icon);
}

}  // namespace korvandd
