// The pixel format of the test window: a double-buffered RGBA window format
// with OpenGL support and a depth buffer.
#pragma once

#include <windows.h>

namespace korvangl {

// Asked for both of ChoosePixelFormat and SetPixelFormat: the frames clear and
// test depth and swap buffers, so the format draws to a window, supports
// OpenGL, is double-buffered, has RGBA pixels and a depth buffer.
extern const PIXELFORMATDESCRIPTOR requestedPixelFormat;

// Chooses the closest format to requestedPixelFormat for dc and sets it;
// false when there is none or setting it fails.
bool SetTestPixelFormat(HDC dc);

}  // namespace korvangl
