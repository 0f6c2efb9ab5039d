// The spinning cube: its corner table, the scene constants, the rendering
// set-up of a run and one frame.
#pragma once

#include <windows.h>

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

// Width over height of the client rectangle; 1 when the height is 0.
float AspectOf(const RECT& rect);

// Sets the pixel format, the palette when the format needs one, and a new
// current rendering context with the depth test and the projection. Stops
// after a failed pixel format: the run then has no context.
void SetUpRendering(HDC dc, const RECT& rect);

// Clears, draws the cube at the scene's angles, advances them, finishes the
// frame and swaps buffers.
void DrawCubeFrame(HDC dc);

}  // namespace korvangl
