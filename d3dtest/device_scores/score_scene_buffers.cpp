// Building the scene's grids, sphere and cube.
#include "score_scene_buffers.h"

#include <cmath>
#include <cstdlib>

namespace korvandd {

namespace {

// Fills the scene's vertex and index arrays, which live in one static SceneBuffers that
// SceneGeometry hands out. BuildSceneBuffers writes the grid, the sphere and the cube into
// separate arrays, so no builder reads another's output. The sphere is the one mesh that draws
// from rand(), which makes its texture coordinates depend on how far that sequence has run. A
// rebuild overwrites the arrays from constants and loop counters, so turns applied in place are
// lost.
constexpr float kGridStep = 0.009345794f;        // 1 / 107
// Brings a difference of two draws from 0 to 32767 into -1 to 1: 0 minus 32767 gives about -1.
constexpr float kRandScale = 3.0518509e-05f;     // 1 / 32767
// 100 rings need 101 gaps: rings 1 to 100 lie strictly between the poles, which would be steps 0
// and 101.
constexpr float kPhiStep = 3.14159265f / 101;    // between rings
constexpr float kThetaStep = 3.14159265f / 100;  // between segments

// Two draws of the runtime's rand(): the first minus the second, scaled.
float RandomDifference() {
  // Two statements fix which draw comes first; inside one expression the compiler could choose the
  // order and flip the sign.
  const int a = std::rand();
  const int b = std::rand();
  return static_cast<float>(a - b) * kRandScale;
}

D3DVERTEX Vertex(float x, float y, float z, float nx, float ny, float nz, float tu, float tv) {
  D3DVERTEX v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.nx = nx;
  v.ny = ny;
  v.nz = nz;
  v.tu = tu;
  v.tv = tv;
  return v;
}

void BuildGrid(SceneBuffers& b) {
  for (int r = 0; r < kGridSide; ++r) {
    for (int c = 0; c < kGridSide; ++c) {
      const float u = static_cast<float>(r) * kGridStep;
      const float w = static_cast<float>(c) * kGridStep;
      b.gridVertices[kGridSide * r + c] = Vertex(u, 0.0f, w, 0.0f, 1.0f, 0.0f, u, w);
    }
  }
  WORD* out = b.gridIndices;
  for (int r = 0; r < kGridSide - 1; ++r) {
    for (int c = 0; c < kGridSide - 1; ++c) {
      // The cell at r = 0, c = 0 has here = 0 and below = 108 and gives the triangles 0, 1, 108
      // and 108, 1, 109. The largest index, 11,663, fits a WORD.
      const WORD here = static_cast<WORD>(kGridSide * r + c);
      const WORD below = static_cast<WORD>(kGridSide * (r + 1) + c);
      *out++ = here;
      *out++ = static_cast<WORD>(here + 1);
      *out++ = below;
      *out++ = below;
      *out++ = static_cast<WORD>(here + 1);
      *out++ = static_cast<WORD>(below + 1);
    }
  }
}

void BuildSphere(SceneBuffers& b) {
  // Vertices 0 and 1 are the poles at y = 1 and y = -1. Ring k starts at 2 + 200 * (k - 1), so
  // ring 1 starts at 2 and ring 100 at 19,802. The index code below relies on this layout.
  D3DVERTEX* v = b.sphereVertices;
  v[0] = Vertex(0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f);
  v[1] = Vertex(0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
  for (int k = 1; k <= kSphereRings; ++k) {
    const float phi = static_cast<float>(k) * kPhiStep;
    for (int j = 0; j < kSphereSegments; ++j) {
      const float theta = static_cast<float>(j) * kThetaStep;
      const float x = std::sin(theta) * std::sin(phi);
      const float y = std::cos(phi);
      const float z = std::cos(theta) * std::sin(phi);
      // Normals point inward, towards the lights at the centre.
      v[2 + kSphereSegments * (k - 1) + j] = Vertex(x, y, z, -x, -y, -z, 0.0f, 0.0f);
    }
  }
  // Texture coordinates in vertex order: tv from the first two draws, tu
  // from the next two.
  for (int i = 0; i < kSphereVertexCount; ++i) {
    // Each vertex takes four draws, 80,008 for the sphere. Swapping these two lines would give
    // different coordinates for the same seed.
    v[i].tv = RandomDifference();
    v[i].tu = RandomDifference();
  }

  WORD* out = b.sphereIndices;
  auto triangle = [&out](int a, int b2, int c) {
    *out++ = static_cast<WORD>(a);
    *out++ = static_cast<WORD>(b2);
    *out++ = static_cast<WORD>(c);
  };
  for (int j = 0; j < kSphereSegments - 1; ++j) triangle(0, j + 2, j + 3);
  // Closes the fan around the top pole: the loop ends with 0, 200, 201, and this joins vertex 201
  // back to 2.
  triangle(0, 201, 2);
  for (int k = 1; k < kSphereRings; ++k) {
    const int base = 2 + kSphereSegments * (k - 1);
    for (int j = 0; j < kSphereSegments - 1; ++j) {
      triangle(base + j, base + j + 200, base + j + 1);
      triangle(base + j + 200, base + j + 201, base + j + 1);
    }
    // Joins the last segment to the first, where base + j + 1 would run into the next ring. For k
    // = 1 these are 201, 401, 2 and 401, 202, 2.
    triangle(base + 199, base + 399, base);
    triangle(base + 399, base + 200, base);
  }
  // The bottom fan names the later vertex first, the reverse of the top fan, which keeps the
  // winding the same over the whole sphere. The literal indices hold for 100 rings of 200
  // segments.
  for (int j = 0; j < kSphereSegments - 1; ++j) triangle(1, 19803 + j, 19802 + j);
  triangle(1, 19802, 20001);
}

struct CubeFace {
  float position[4][3];
  float normal[3];
  float uv[4][2];
};

constexpr float kLo = 0.01f, kHi = 0.99f;
constexpr CubeFace kCubeFaces[6] = {
    {{{-.5f, .5f, -.5f}, {.5f, .5f, -.5f}, {.5f, -.5f, -.5f}, {-.5f, -.5f, -.5f}},
     {0, 0, -.5f},
     {{kLo, kLo}, {kHi, kLo}, {kHi, kHi}, {kLo, kHi}}},
    {{{-.5f, .5f, .5f}, {-.5f, -.5f, .5f}, {.5f, -.5f, .5f}, {.5f, .5f, .5f}},
     {0, 0, .5f},
     {{kHi, kLo}, {kHi, kHi}, {kLo, kHi}, {kLo, kLo}}},
    {{{-.5f, .5f, .5f}, {.5f, .5f, .5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f}},
     {0, .5f, 0},
     {{kLo, kLo}, {kHi, kLo}, {kHi, kHi}, {kLo, kHi}}},
    {{{-.5f, -.5f, .5f}, {-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, -.5f, .5f}},
     {0, -.5f, 0},
     {{kLo, kHi}, {kLo, kLo}, {kHi, kLo}, {kHi, kHi}}},
    {{{.5f, .5f, -.5f}, {.5f, .5f, .5f}, {.5f, -.5f, .5f}, {.5f, -.5f, -.5f}},
     {.5f, 0, 0},
     {{kLo, kLo}, {kHi, kLo}, {kHi, kHi}, {kLo, kHi}}},
    {{{-.5f, .5f, -.5f}, {-.5f, -.5f, -.5f}, {-.5f, -.5f, .5f}, {-.5f, .5f, .5f}},
     {-.5f, 0, 0},
     {{kHi, kLo}, {kHi, kHi}, {kLo, kHi}, {kLo, kLo}}},
};

void BuildCube(SceneBuffers& b) {
  for (int f = 0; f < 6; ++f) {
    const CubeFace& face = kCubeFaces[f];
    for (int i = 0; i < 4; ++i) {
      b.cubeVertices[4 * f + i] =
          Vertex(face.position[i][0], face.position[i][1], face.position[i][2], face.normal[0],
                 face.normal[1], face.normal[2], face.uv[i][0], face.uv[i][1]);
    }
    const WORD base = static_cast<WORD>(4 * f);
    const WORD order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) b.cubeIndices[6 * f + i] = static_cast<WORD>(base + order[i]);
  }
  // Lifts the cube so that y runs from 1.5 to 2.5. The vertices were just refilled from the table,
  // so rebuilding does not add up the shift.
  for (D3DVERTEX& v : b.cubeVertices) v.y += 2.0f;
}

}  // namespace

SceneBuffers& SceneGeometry() {
  static SceneBuffers buffers;
  return buffers;
}

void BuildSceneBuffers(SceneBuffers& buffers) {
  BuildGrid(buffers);
  BuildSphere(buffers);
  BuildCube(buffers);
}

}  // namespace korvandd
