// The spinning cube without the window system: its corner table, the scene
// constants, the projection, the drawing of one cube and the turn between
// frames. Portable, so the native twin of the benchmark draws the same cube.
#pragma once

#include <cstdint>

namespace korvangl {

// The cube spans cubeLow .. cubeHigh on every axis, so it turns about its centre.
inline constexpr float cubeLow = -1.0f;
inline constexpr float cubeHigh = 1.0f;
inline constexpr float clearAlpha = 1.0f;
inline constexpr float angleStepZ = 1.5f;  // degrees per frame
// A drive offset (position - 32768) times their product is degrees per
// frame: full deflection turns 4 degrees a frame.
inline constexpr float driveScale = 1.0f / 32768.0f;
inline constexpr float driveRate = 4.0f;
// The cube's corners lie sqrt(3) from its centre, 4.5 from the eye: they
// fill at most 23 degrees either side of the view axis, inside the 30 of
// the vertical field, and stay between the planes.
inline constexpr double fieldOfView = 60.0;
inline constexpr double nearPlane = 1.0;
inline constexpr double farPlane = 10.0;
inline constexpr double clearDepth = 1.0;
inline constexpr float kStartViewDistance = 4.5f;

struct CubeVertex {
  float r, g, b;
  float x, y, z;
};

struct CubePrimitive {
  unsigned mode;  // GL_QUAD_STRIP or GL_QUADS
  const CubeVertex* vertices;
  int count;
};

// The three primitives in drawing order: the side faces as one strip, then
// the faces at y = high and y = low. 18 vertices, each with its colour.
extern const CubePrimitive kCubePrimitives[3];

// Depth test with clearDepth, and the perspective projection for aspect;
// leaves the modelview matrix current and untouched.
void SetUpCubeProjection(float aspect);

// Clears colour (black, clearAlpha) and depth.
void ClearCubeFrame();

// Draws the cube at the angles, viewDistance from the eye, between a save
// and a restore of the modelview matrix (the angles are absolute), then
// sets the colour to red.
void DrawCube(float angleX, float angleY, float angleZ, float viewDistance);

// The angles of the next frame: x and y turn by their drive offsets, z by
// angleStepZ.
void AdvanceAngles(float* angleX, float* angleY, float* angleZ, uint16_t driveX, uint16_t driveY);

}  // namespace korvangl
