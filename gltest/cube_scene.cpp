// The run set-up and the frame in the test window.
#include "cube_scene.h"

#include <GL/gl.h>

#include "gl_module_state.h"
#include "pixel_format.h"
#include "rgb_palette.h"

namespace korvangl {

namespace {

void SelectRunPalette(HDC dc) {
  KorvanGLState& gl = GLState();
  if (!gl.palette) return;
  SelectPalette(dc, gl.palette.get(), FALSE);
  RealizePalette(dc);
}

// Every frame makes the run's context current on dc. Wine's wglMakeCurrent
// took 0.25 to 0.5 ms even when that context was current on dc already (an
// eighth of a 640 x 456 frame on Mesa llvmpipe); making it current again
// changes nothing on any platform, so the call is made only when it would.
void MakeRunContextCurrent(HDC dc) {
  HGLRC context = GLState().renderingContext.get();
  if (wglGetCurrentContext() == context && wglGetCurrentDC() == dc) return;
  GLState().wgl.makeCurrent(dc, context);
}

}  // namespace

float AspectOf(const RECT& rect) {
  if (rect.bottom == 0) return 1.0f;
  return static_cast<float>(rect.right) / static_cast<float>(rect.bottom);
}

void SetUpRendering(HDC dc, const RECT& rect) {
  KorvanGLState& gl = GLState();
  // Without a pixel format or a current context the frames draw nothing;
  // the run is still timed, and the call then reports no rate (the cube was
  // never drawn, so the frames per second it would give mean nothing).
  if (!SetTestPixelFormat(dc)) {
    gl.runWithoutContext = true;
    return;
  }
  BuildRgbPalette(dc);
  SelectRunPalette(dc);
  gl.renderingContext.reset(gl.wgl.createContext(dc));
  if (!gl.renderingContext || !gl.wgl.makeCurrent(dc, gl.renderingContext.get())) {
    gl.runWithoutContext = true;
  }
  gl.viewDistance = kStartViewDistance;
  SetUpCubeProjection(AspectOf(rect));
}

void DrawCubeFrame(HDC dc) {
  KorvanGLState& gl = GLState();
  SelectRunPalette(dc);
  MakeRunContextCurrent(dc);
  ClearCubeFrame();
  // This frame takes the current angles; the next one takes the advanced ones.
  DrawCube(gl.angleX, gl.angleY, gl.angleZ, gl.viewDistance);
  AdvanceAngles(&gl.angleX, &gl.angleY, &gl.angleZ, gl.driveX, gl.driveY);
  // The frame is drawn in full before it is shown.
  glFinish();
  if (gl.frameObserver) gl.frameObserver(gl.framesDrawn, gl.frameObserverContext);
  ++gl.framesDrawn;
  SwapBuffers(wglGetCurrentDC());
}

}  // namespace korvangl
