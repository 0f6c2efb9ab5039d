// The OpenGL module's shared state.
#include "gl_module_state.h"

namespace korvangl {

KorvanGLState& GLState() {
  static KorvanGLState state;
  return state;
}

void ResetGLState() {
  KorvanGLState& s = GLState();
  if (s.renderingContext) wglMakeCurrent(nullptr, nullptr);
  s = KorvanGLState{};
}

}  // namespace korvangl
