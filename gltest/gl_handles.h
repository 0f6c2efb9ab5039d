// Owners of the OpenGL module's GDI and OpenGL objects, on the shared handle
// template: a palette is deleted with DeleteObject, a rendering context with
// wglDeleteContext (after it has been made not current).
#pragma once

#include <windows.h>

#include "unique_handle.h"

namespace korvangl {

struct PaletteHandleTraits {
  using Handle = HPALETTE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DeleteObject(h); }
};

struct GlContextTraits {
  using Handle = HGLRC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { wglDeleteContext(h); }
};

using UniquePalette = testcommon::UniqueHandle<PaletteHandleTraits>;
using UniqueGlContext = testcommon::UniqueHandle<GlContextTraits>;

}  // namespace korvangl
