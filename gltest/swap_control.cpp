// Swap control through WGL_EXT_swap_control, found at run time.
#include "swap_control.h"

#include <GL/gl.h>
#include <GL/wglext.h>

#include <cstring>

namespace korvangl {

namespace {

// Yields null when the driver lacks the entry point. The lookup needs a current context and its
// result holds for that context, so pointers are fetched at each use rather than kept.
template <class Proc>
Proc GlProc(const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(wglGetProcAddress(name)));
}

// Whether the space-separated list names extension as a whole word.
bool ListNames(const char* list, const char* extension) {
  if (!list) return false;
  const size_t length = std::strlen(extension);
  // A hit inside a longer name, such as WGL_EXT_swap_control_tear, fails the end test; the search
  // then resumes one character on.
  for (const char* p = std::strstr(list, extension); p; p = std::strstr(p + 1, extension)) {
    // Testing p == list first keeps p[-1] from reading before the string.
    const bool starts = p == list || p[-1] == ' ';
    const bool ends = p[length] == '\0' || p[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

constexpr char kSwapControl[] = "WGL_EXT_swap_control";

}  // namespace

bool OffersSwapControl(HDC dc) {
  if (!wglGetCurrentContext()) return false;
  bool listed = false;
  if (auto arb = GlProc<PFNWGLGETEXTENSIONSSTRINGARBPROC>("wglGetExtensionsStringARB")) {
    listed = ListNames(arb(dc), kSwapControl);
  }
  if (!listed) {
    if (auto ext = GlProc<PFNWGLGETEXTENSIONSSTRINGEXTPROC>("wglGetExtensionsStringEXT")) {
      listed = ListNames(ext(), kSwapControl);
    }
  }
  if (!listed) {
    listed = ListNames(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), kSwapControl);
  }
  // Being listed is not enough: both entry points must resolve, which lets NoSwapWait call them
  // without null checks.
  return listed && GlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT") &&
         GlProc<PFNWGLGETSWAPINTERVALEXTPROC>("wglGetSwapIntervalEXT");
}

SwapWait NoSwapWait(HDC dc) {
  SwapWait wait;
  if (!OffersSwapControl(dc)) return wait;
  auto get = GlProc<PFNWGLGETSWAPINTERVALEXTPROC>("wglGetSwapIntervalEXT");
  auto set = GlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT");
  wait.previousInterval = get();
  // An interval of 1 becomes 0 and is marked for restoring; one already 0, or a refused change,
  // leaves RestoreSwapWait nothing to do.
  if (wait.previousInterval != 0 && set(0)) wait.changed = true;
  return wait;
}

void RestoreSwapWait(const SwapWait& wait) {
  if (!wait.changed || !wglGetCurrentContext()) return;
  if (auto set = GlProc<PFNWGLSWAPINTERVALEXTPROC>("wglSwapIntervalEXT")) {
    set(wait.previousInterval);
  }
}

}  // namespace korvangl
