// The device score scene's geometry: three grids (floor and two walls), a
// finely cut sphere and a cube, as indexed triangle lists of D3DVERTEX. The
// buffers are built once per run and turned in place every frame.
#pragma once

#include "ddraw_uuids.h"

namespace korvandd {

inline constexpr int kGridSide = 108;
inline constexpr int kGridVertexCount = kGridSide * kGridSide;                 // 11,664
inline constexpr int kGridIndexCount = (kGridSide - 1) * (kGridSide - 1) * 6;  // 68,694
inline constexpr int kSphereRings = 100;
inline constexpr int kSphereSegments = 200;
inline constexpr int kSphereVertexCount = 2 + kSphereRings * kSphereSegments;     // 20,002
inline constexpr int kSphereIndexCount = kSphereSegments * kSphereRings * 2 * 3;  // 120,000
inline constexpr int kCubeVertexCount = 24;
inline constexpr int kCubeIndexCount = 36;

struct SceneBuffers {
  D3DVERTEX gridVertices[kGridVertexCount];
  WORD gridIndices[kGridIndexCount];
  D3DVERTEX sphereVertices[kSphereVertexCount];
  WORD sphereIndices[kSphereIndexCount];
  D3DVERTEX cubeVertices[kCubeVertexCount];
  WORD cubeIndices[kCubeIndexCount];
};

// The module's buffers (static storage, about 1.4 MB).
SceneBuffers& SceneGeometry();

// Fills every buffer afresh; the sphere's texture coordinates continue the
// runtime library's rand() sequence of this thread.
void BuildSceneBuffers(SceneBuffers& buffers);

}  // namespace korvandd
