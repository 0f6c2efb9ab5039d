// The cube's table and its OpenGL 1.1 drawing.
#include "cube_geometry.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>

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

}  // namespace

const CubePrimitive kCubePrimitives[3] = {
    {GL_QUAD_STRIP, kSides, 10},
    {GL_QUADS, kTop, 4},
    {GL_QUADS, kBottom, 4},
};

void SetUpCubeProjection(float aspect) {
  glClearDepth(clearDepth);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(fieldOfView, aspect, nearPlane, farPlane);
  // A new context's modelview matrix stays the identity every frame starts from.
  glMatrixMode(GL_MODELVIEW);
}

void ClearCubeFrame() {
  glClearColor(0.0f, 0.0f, 0.0f, clearAlpha);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawCube(float angleX, float angleY, float angleZ, float viewDistance) {
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, -viewDistance);
  glRotatef(angleX, 1.0f, 0.0f, 0.0f);
  glRotatef(angleY, 0.0f, 1.0f, 0.0f);
  glRotatef(angleZ, 0.0f, 0.0f, 1.0f);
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
}

void AdvanceAngles(float* angleX, float* angleY, float* angleZ, uint16_t driveX, uint16_t driveY) {
  *angleX -= static_cast<float>(static_cast<int32_t>(driveX) - 32768) * driveScale * driveRate;
  *angleY -= static_cast<float>(static_cast<int32_t>(driveY) - 32768) * driveScale * driveRate;
  *angleZ += angleStepZ;
}

}  // namespace korvangl
