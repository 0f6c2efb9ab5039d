// Choosing the Direct3D device of the rendering-rate test and creating its
// back buffer, z-buffer and device.
#include "rate_device.h"

#include <algorithm>
#include <cstring>

#include "hresult_check.h"
#include "rate_context.h"

namespace korvandd {

namespace {

// A description as delivered, or as much as fits ours when it is smaller.
void CopyDescription(D3DDEVICEDESC& to, const D3DDEVICEDESC* from) {
  to = {};
  if (!from) return;
  // A description smaller than ours fills only its own bytes and the rest stays zero; a larger one
  // is cut at sizeof(to). A dwSize of 0 counts as full size, so the source must then really be
  // that long.
  size_t size = from->dwSize ? std::min<size_t>(from->dwSize, sizeof(to)) : sizeof(to);
  std::memcpy(&to, from, size);
}

bool CanGouraudShade(const D3DDEVICEDESC& desc) {
  // Any color model other than exactly D3DCOLOR_MONO, including a mask with several bits, is
  // tested against the RGB shading bit.
  DWORD needed = desc.dcmColorModel == D3DCOLOR_MONO ? D3DPSHADECAPS_COLORGOURAUDMONO
                                                     : D3DPSHADECAPS_COLORGOURAUDRGB;
  return (desc.dpcTriCaps.dwShadeCaps & needed) != 0;
}

struct EnumContext {
  RateDeviceChoice* choice;
  DWORD depthFlag;
};

HRESULT CALLBACK EnumRateDevice(GUID* guid, LPSTR description, LPSTR name, LPD3DDEVICEDESC hardware,
                                LPD3DDEVICEDESC software, LPVOID user) {
  auto* ctx = static_cast<EnumContext*>(user);
  return ConsiderRateDevice(*ctx->choice, ctx->depthFlag, guid, description, name, hardware,
                            software)
             ? D3DENUMRET_OK
             : D3DENUMRET_CANCEL;
}

}  // namespace

DWORD DepthFlagForBits(DWORD bits) {
  switch (bits) {
    case 1:
      return DDBD_1;
    case 2:
      return DDBD_2;
    case 4:
      return DDBD_4;
    case 8:
      return DDBD_8;
    case 16:
      return DDBD_16;
    case 24:
      return DDBD_24;
    case 32:
      return DDBD_32;
    default:
      // A zero flag matches no device mask in ConsiderRateDevice, so an unlisted display depth
      // ends in kNoSuitableDevice.
      return 0;
  }
}

DWORD SmallestZBufferDepth(DWORD depthFlags) {
  // The walk goes by bit count because DDBD_ values fall as the depth rises: with DDBD_16 and
  // DDBD_32 both set the answer is 16, while the lowest set bit would mean 32.
  for (DWORD bits : {1u, 2u, 4u, 8u, 16u, 24u, 32u}) {
    if (depthFlags & DepthFlagForBits(bits)) return bits;
  }
  return 0;
}

bool ConsiderRateDevice(RateDeviceChoice& choice, DWORD displayDepthFlag, const GUID* guid,
                        const char* description, const char* name, const D3DDEVICEDESC* hardware,
                        const D3DDEVICEDESC* software) {
  // A zero color model marks an empty hardware description, and the software one is judged
  // instead.
  bool isHardware = hardware && hardware->dcmColorModel != 0;
  const D3DDEVICEDESC* desc = isHardware ? hardware : software;
  if (!desc) return true;
  if (!(desc->dwDeviceRenderBitDepth & displayDepthFlag)) return true;
  if (!CanGouraudShade(*desc)) return true;
  // A software RGB device is taken only while nothing else is held, but a monochrome one replaces
  // an earlier software choice. RGB then mono ends with mono, and mono then RGB keeps mono.
  if (!isHardware && desc->dcmColorModel == D3DCOLOR_RGB && choice.found) return true;

  choice.found = true;
  choice.guid = guid ? *guid : GUID{};
  choice.description = description ? description : "";
  choice.name = name ? name : "";
  CopyDescription(choice.hardware, hardware);
  CopyDescription(choice.software, software);
  return !isHardware;  // the first usable hardware device wins
}

HRESULT ChooseRateDevice(IDirect3D* d3d, DWORD displayDepthFlag) {
  KorvanDDState& s = DDState();
  // Only the flag is cleared; the other fields keep their old values, so they mean something only
  // while found is true.
  s.rateDevice.found = false;
  EnumContext ctx{&s.rateDevice, displayDepthFlag};
  KV_RETURN_IF_FAILED(d3d->EnumDevices(EnumRateDevice, &ctx));
  return s.rateDevice.found ? S_OK : kNoSuitableDevice;
}

HRESULT CreateRateDevice(RateContext& context, int width, int height) {
  const RateDeviceChoice& chosen = DDState().rateDevice;
  // This repeats the test of ConsiderRateDevice on the stored copy, where a null hardware
  // description became zeros and so reads as software here too.
  bool isHardware = chosen.hardware.dcmColorModel != 0;
  DWORD backMemory = 0, zMemory = 0;
  const D3DDEVICEDESC& desc = isHardware ? chosen.hardware : chosen.software;
  if (isHardware) {
    backMemory = zMemory = DDSCAPS_VIDEOMEMORY;
  } else {
    backMemory = context.useSystemMemory ? DDSCAPS_SYSTEMMEMORY : 0;
    zMemory = DDSCAPS_SYSTEMMEMORY;
  }

  DDSURFACEDESC sd = {};
  sd.dwSize = sizeof(sd);
  sd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  sd.dwWidth = width;
  sd.dwHeight = height;
  sd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | backMemory;
  KV_RETURN_IF_FAILED(context.ddraw->CreateSurface(&sd, &context.backBuffer, nullptr));
  if (context.palette) {
    // The palette and the z-buffer go onto the back buffer before the device is requested from it,
    // because the device takes up the surface as it is at that moment.
    KV_RETURN_IF_FAILED(context.backBuffer->SetPalette(context.palette.Get()));
  }

  if (desc.dwDeviceZBufferBitDepth != 0) {
    DDSURFACEDESC zd = {};
    zd.dwSize = sizeof(zd);
    zd.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_ZBUFFERBITDEPTH;
    zd.dwWidth = width;
    zd.dwHeight = height;
    zd.dwZBufferBitDepth = SmallestZBufferDepth(desc.dwDeviceZBufferBitDepth);
    zd.ddsCaps.dwCaps = DDSCAPS_ZBUFFER | zMemory;
    KV_RETURN_IF_FAILED(context.ddraw->CreateSurface(&zd, &context.zBuffer, nullptr));
    KV_RETURN_IF_FAILED(context.backBuffer->AddAttachedSurface(context.zBuffer.Get()));
  }

  // The device is an interface of the back buffer, asked for by the chosen device's GUID.
  // GetAddressOf does not release a held pointer, so context.device must be empty on entry.
  return context.backBuffer->QueryInterface(
      chosen.guid, reinterpret_cast<void**>(context.device.GetAddressOf()));
}

}  // namespace korvandd
