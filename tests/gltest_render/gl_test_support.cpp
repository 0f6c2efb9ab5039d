// Helpers for the OpenGL workload tests.
#include "gl_test_support.h"

#include <GL/gl.h>

#include "gl_module_state.h"
#include "test_module_state.h"

namespace gltest {

// Hooks into the module's frame observer and reads back what each frame drew. The constructor
// installs Observe with this object as its context, and the destructor clears both
// unconditionally, so recorders must not overlap. Observe runs while the GL context is current and
// the test window is open.
FrameRecorder::FrameRecorder(bool keepPixels) : keepPixels_(keepPixels) {
  korvangl::GLState().frameObserver = &FrameRecorder::Observe;
  korvangl::GLState().frameObserverContext = this;
}

FrameRecorder::~FrameRecorder() {
  korvangl::GLState().frameObserver = nullptr;
  korvangl::GLState().frameObserverContext = nullptr;
}

void FrameRecorder::Observe(int32_t frameNumber, void* context) {
  auto* self = static_cast<FrameRecorder*>(context);
  // No hash yet means this is the first frame, the one time the window's properties are read.
  if (self->hashes.empty()) {
    HWND window = testcommon::TestState().testWindowHandle;
    char text[64] = {};
    GetWindowTextA(window, text, sizeof(text));
    self->windowTitle = text;
    GetClassNameA(window, text, sizeof(text));
    self->windowClass = text;
    GetWindowRect(window, &self->windowRect);
    self->windowTopmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  }
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  FramePixels frame;
  frame.frameNumber = frameNumber;
  frame.width = viewport[2];
  frame.height = viewport[3];
  frame.rgb.resize(static_cast<size_t>(frame.width) * frame.height * 3);
  // The default alignment of 4 pads rows: 5 pixels take 15 bytes but would be written as 16,
  // overrunning the tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // The frame has not been swapped yet, so it is still in the back buffer.
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, frame.width, frame.height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (uint8_t b : frame.rgb) hash = (hash ^ b) * 1099511628211ull;
  self->hashes.emplace_back(frameNumber, hash);
  if (self->keepPixels_) self->frames.push_back(std::move(frame));
}

void ResetAllState() {
  testcommon::ResetTestState();
  korvangl::ResetGLState();
}

}  // namespace gltest
