// The cube in the test window: the rendering set-up of a run and one frame
// over the module state (the cube itself is in cube_geometry).
#pragma once

#include <windows.h>

#include "cube_geometry.h"

namespace korvangl {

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
