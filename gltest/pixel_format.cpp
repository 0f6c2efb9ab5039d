// Choosing and setting the test window's pixel format.
#include "pixel_format.h"

#include "gl_module_state.h"

namespace korvangl {

namespace {

PIXELFORMATDESCRIPTOR MakeRequestedFormat() {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);  // 40 bytes
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 24;  // component bits and shifts: any; no alpha, accumulation or stencil
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

}  // namespace

const PIXELFORMATDESCRIPTOR requestedPixelFormat = MakeRequestedFormat();

bool SetTestPixelFormat(HDC dc) {
  const WglPlatform& wgl = GLState().wgl;
  int format = wgl.choosePixelFormat(dc, &requestedPixelFormat);
  if (format == 0) return false;
  return wgl.setPixelFormat(dc, format, &requestedPixelFormat) != FALSE;
}

}  // namespace korvangl
