// The cube's table, the run set-up and the frame.
#include "cube_scene.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl_module_state.h"
#include "pixel_format.h"
#include "rgb_palette.h"

namespace korvangl {

namespace {

constexpr float L = cubeLow;
constexpr float H = cubeHigh;

// A corner's colour follows from its position: red where z is high, green
// where x is high, blue where y is high.
const CubeVertex kSides[] = {
    {1, 0, 1, L, H, H}, {1, 0, 0, L, L, H}, {1, 1, 1, H, H, H}, {1, 1, 0, H, L, H},
    {0, 1, 1, H, H, L}, {0, 1, 0, H, L, L}, {0, 0, 1, L, H, L}, {0, 0, 0, L, L, L},
    {1, 0, 1, L, H, H}, {1, 0, 0, L, L, H},
};
const CubeVertex kTop[] = {
    {1, 0, 1, L, H, H}, {1, 1, 1, H, H, H}, {0, 1, 1, H, H, L}, {0, 0, 1, L, H, L}};
const CubeVertex kBottom[] = {
    {1, 0, 0, L, L, H}, {1, 1, 0, H, L, H}, {0, 1, 0, H, L, L}, {0, 0, 0, L, L, L}};

void SelectRunPalette(HDC dc) {
  KorvanGLState& gl = GLState();
  if (!gl.palette) return;
  SelectPalette(dc, gl.palette.get(), FALSE);
  RealizePalette(dc);
}

}  // namespace

const CubePrimitive kCubePrimitives[3] = {
    {GL_QUAD_STRIP, kSides, 10},
    {GL_QUADS, kTop, 4},
    {GL_QUADS, kBottom, 4},
};

float AspectOf(const RECT& rect) {
  if (rect.bottom == 0) return 1.0f;
  return static_cast<float>(rect.right) / static_cast<float>(rect.bottom);
}

void SetUpRendering(HDC dc, const RECT& rect) {
  KorvanGLState& gl = GLState();
  if (!SetTestPixelFormat(dc)) return;
  BuildRgbPalette(dc);
  SelectRunPalette(dc);
  // Neither result is looked at: without a context the frames draw nothing
  // and the run is timed all the same.
  gl.renderingContext.reset(wglCreateContext(dc));
  wglMakeCurrent(dc, gl.renderingContext.get());
  glClearDepth(clearDepth);
  glEnable(GL_DEPTH_TEST);
  const float aspect = AspectOf(rect);
  gl.viewDistance = kStartViewDistance;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
  // The new context's modelview matrix stays the identity every frame starts from.
  glMatrixMode(GL_MODELVIEW);
}

void DrawCubeFrame(HDC dc) {
  KorvanGLState& gl = GLState();
  SelectRunPalette(dc);
  wglMakeCurrent(dc, gl.renderingContext.get());
  glClearColor(0.0f, 0.0f, 0.0f, clearAlpha);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The angles are absolute: every frame starts again from the saved matrix.
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -gl.viewDistance);
  glRotatef(gl.angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(gl.angleY, 0.0f, 1.0f, 0.0f);
  glRotatef(gl.angleZ, 0.0f, 0.0f, 1.0f);
  // This frame has taken the old angles; the next one takes these.
  gl.angleX -= static_cast<float>(static_cast<int32_t>(gl.driveX) - 32768) * driveScale * driveRate;
  gl.angleY -= static_cast<float>(static_cast<int32_t>(gl.driveY) - 32768) * driveScale * driveRate;
  gl.angleZ += angleStepZ;
  for (const CubePrimitive& p : kCubePrimitives) {
    glBegin(p.mode);
    for (int i = 0; i < p.count; ++i) {
      const CubeVertex& v = p.vertices[i];
      glColor3f(v.r, v.g, v.b);
      glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
  }
  glColor3f(1.0f, 0.0f, 0.0f);
  glPopMatrix();
  // The frame is drawn in full before it is shown.
  glFinish();
  if (gl.frameObserver) gl.frameObserver(gl.framesDrawn, gl.frameObserverContext);
  ++gl.framesDrawn;
  SwapBuffers(wglGetCurrentDC());
}

}  // namespace korvangl
