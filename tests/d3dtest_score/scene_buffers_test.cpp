// The scene's buffers, moves, lights and eye against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>

#include "device_scores/score_scene.h"
#include "device_scores/score_scene_buffers.h"

namespace {

using korvandd::SceneBuffers;

// The buffers are 1.4 MB: one copy for the tests, built on a thread of its
// own so its rand() sequence starts from the runtime's seed of 1.
SceneBuffers& FreshBuffers() {
  // Built on the first call and kept for the whole run, as nothing deletes it. Tests share this
  // copy, so they must not change it.
  static SceneBuffers* buffers = [] {
    auto* b = new SceneBuffers;
    // The join makes sure the buffers are complete before any test reads them.
    std::thread([b] { korvandd::BuildSceneBuffers(*b); }).join();
    return b;
  }();
  return *buffers;
}

// Fields 0 to 2 are the position, 3 to 5 the normal, 6 and 7 the texture coordinates. The array
// reference lets callers pass a braced list.
void ExpectVertex(const D3DVERTEX& v, const float (&want)[8]) {
  const float got[8] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "field " << i;
}

TEST(SceneBuffers, GridVerticesAndIndices) {
  const SceneBuffers& b = FreshBuffers();
  // One cell of a unit square cut into 107 parts, 1 / 107. Vertex (r, c) is number 108 * r + c,
  // with r along x and c along z.
  const float step = 0.009345794f;
  ExpectVertex(b.gridVertices[0], {0, 0, 0, 0, 1, 0, 0, 0});
  ExpectVertex(b.gridVertices[108 * 2 + 5], {2 * step, 0, 5 * step, 0, 1, 0, 2 * step, 5 * step});
  ExpectVertex(b.gridVertices[11663], {107 * step, 0, 107 * step, 0, 1, 0, 107 * step, 107 * step});
  // Vertices 0 and 1 with 108 and 109 of the next row make one cell, cut along the edge from 1 to
  // 108.
  const WORD first[6] = {0, 1, 108, 108, 1, 109};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.gridIndices[i], first[i]) << i;
  // The last cell: r = c = 106.
  const WORD last[6] = {11554, 11555, 11662, 11662, 11555, 11663};
  // 107 * 107 cells of 6 indices give 68694. The last cell starts at vertex 108 * 106 + 106 =
  // 11554.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.gridIndices[68694 - 6 + i], last[i]) << i;
}

TEST(SceneBuffers, SphereRingsCapsAndBands) {
  const SceneBuffers& b = FreshBuffers();
  // Vertices 0 and 1 are the poles; ring r, segment s follows at 2 + 200 * (r - 1) + s.
  EXPECT_EQ(b.sphereVertices[0].y, 1.0f);
  EXPECT_EQ(b.sphereVertices[0].ny, -1.0f);
  EXPECT_EQ(b.sphereVertices[1].y, -1.0f);
  EXPECT_EQ(b.sphereVertices[1].ny, 1.0f);
  // Ring 1, segment 0: theta 0, phi pi/101.
  const float phi = 3.14159265f / 101;
  const D3DVERTEX& v2 = b.sphereVertices[2];
  EXPECT_NEAR(v2.x, 0.0f, 1e-7);
  EXPECT_NEAR(v2.y, std::cos(phi), 1e-6);
  EXPECT_NEAR(v2.z, std::sin(phi), 1e-6);
  EXPECT_EQ(v2.nz, -v2.z) << "normals point inward";
  // Ring 50, segment 50: theta pi/2 puts it on the x side.
  const D3DVERTEX& v = b.sphereVertices[2 + 200 * 49 + 50];
  EXPECT_NEAR(v.x, std::sin(50 * phi), 1e-5);
  EXPECT_NEAR(v.y, std::cos(50 * phi), 1e-5);
  EXPECT_NEAR(v.z, 0.0f, 1e-5);
  // A sample is enough here: a stride of 997 is no multiple of the 200 segments, so it does not
  // stay on one meridian.
  for (int i = 0; i < korvandd::kSphereVertexCount; i += 997) {
    const D3DVERTEX& p = b.sphereVertices[i];
    EXPECT_NEAR(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f, 1e-5) << i;
  }

  // The field at counts triangles, not indices: 201 checks indices 603 to 605. The caps have 200
  // triangles each and the 99 bands 400 each, 40000 in all. The wrap cases make sure segment 199
  // joins back to segment 0 of its ring.
  struct {
    const char* name;
    int at;
    WORD want[3];
  } cases[] = {
      {"top cap first", 0, {0, 2, 3}},
      {"top cap wraps", 199, {0, 201, 2}},
      {"first band", 200, {2, 202, 3}},
      {"first band second half", 201, {202, 203, 3}},
      {"first band wraps", 200 + 2 * 199, {201, 401, 2}},
      {"first band wraps back", 201 + 2 * 199, {401, 202, 2}},
      {"bottom cap first", 40000 - 200, {1, 19803, 19802}},
      {"bottom cap wraps", 39999, {1, 19802, 20001}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(b.sphereIndices[3 * c.at + i], c.want[i]) << i;
  }
}

TEST(SceneBuffers, SphereTextureCoordinatesContinueTheRuntimeRandomSequence) {
  const SceneBuffers& b = FreshBuffers();
  // rand() from a seed of 1: 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358.
  const float k = 3.0518509e-05f;
  // Each coordinate is the difference of two draws scaled by 1 / 32767, and tv is drawn before tu.
  // Here that gives -18426 / 32767, about -0.562.
  EXPECT_FLOAT_EQ(b.sphereVertices[0].tv, (41 - 18467) * k);
  EXPECT_FLOAT_EQ(b.sphereVertices[0].tu, (6334 - 26500) * k);
  EXPECT_FLOAT_EQ(b.sphereVertices[1].tv, (19169 - 15724) * k);
  EXPECT_FLOAT_EQ(b.sphereVertices[1].tu, (11478 - 29358) * k);

  // A second build in the same thread goes on with the sequence: the same
  // geometry, other coordinates.
  auto* again = new SceneBuffers;
  // Both builds must share one thread, because the runtime keeps the rand() state per thread; a
  // second thread would repeat the first sequence.
  std::thread([again] {
    korvandd::BuildSceneBuffers(*again);
    korvandd::BuildSceneBuffers(*again);
  }).join();
  EXPECT_EQ(again->sphereVertices[500].x, b.sphereVertices[500].x);
  EXPECT_NE(again->sphereVertices[0].tv, b.sphereVertices[0].tv);
  delete again;
}

TEST(SceneBuffers, CubeSitsTwoUpWithHalfLengthNormals) {
  const SceneBuffers& b = FreshBuffers();
  ExpectVertex(b.cubeVertices[0], {-.5f, 2.5f, -.5f, 0, 0, -.5f, .01f, .01f});
  ExpectVertex(b.cubeVertices[6], {.5f, 1.5f, .5f, 0, 0, .5f, .01f, .99f});
  ExpectVertex(b.cubeVertices[13], {-.5f, 1.5f, -.5f, 0, -.5f, 0, .01f, .01f});
  ExpectVertex(b.cubeVertices[23], {-.5f, 2.5f, .5f, -.5f, 0, 0, .01f, .01f});
  // Each face has four vertices of its own and six indices, so face 5 starts at vertex 20 and
  // index 30.
  const WORD face5[6] = {20, 21, 22, 22, 23, 20};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b.cubeIndices[30 + i], face5[i]);
}

TEST(SceneMoves, CubeTurnsAboutZForOneTurnThenAboutX) {
  korvandd::SceneState scene;
  // The angle is 10 degrees in radians, so 9 moves make a quarter turn and 36 a full one.
  scene.rotCos = std::cos(0.17453292519943295);
  scene.rotSin = std::sin(0.17453292519943295);
  SceneBuffers& b = korvandd::SceneGeometry();
  // The moves change this shared geometry in place, so it is rebuilt to start from known
  // positions.
  std::thread([&b] { korvandd::BuildSceneBuffers(b); }).join();
  // A copy, not a reference, because the vertex itself is about to move.
  const D3DVERTEX start = b.cubeVertices[0];  // (-0.5, 2.5, -0.5)

  for (int i = 0; i < 9; ++i) korvandd::TurnSceneGeometry(scene);
  // A quarter turn about z: (x, y) -> (-y, x).
  EXPECT_NEAR(b.cubeVertices[0].x, -2.5f, 1e-4);
  EXPECT_NEAR(b.cubeVertices[0].y, -0.5f, 1e-4);
  EXPECT_NEAR(b.sphereVertices[0].x, -1.0f, 1e-4) << "the sphere turns about z too";
  EXPECT_NEAR(b.sphereVertices[0].ny, -1.0f, 1e-6) << "normals stay";
  for (int i = 9; i < 36; ++i) korvandd::TurnSceneGeometry(scene);
  EXPECT_NEAR(b.cubeVertices[0].x, start.x, 1e-4);
  EXPECT_NEAR(b.cubeVertices[0].y, start.y, 1e-4);
  // The 36th move ends the turn: the sign flips to choose the other axis and the counter starts
  // again.
  EXPECT_EQ(scene.cubeAxisSign, -1);
  EXPECT_EQ(scene.moveCounter, 0);

  for (int i = 0; i < 9; ++i) korvandd::TurnSceneGeometry(scene);
  // A quarter turn about x: (y, z) -> (-z, y); x stays.
  EXPECT_NEAR(b.cubeVertices[0].x, start.x, 1e-4);
  EXPECT_NEAR(b.cubeVertices[0].y, 0.5f, 1e-4);
  EXPECT_NEAR(b.cubeVertices[0].z, 2.5f, 1e-4);
  for (int i = 9; i < 36; ++i) korvandd::TurnSceneGeometry(scene);
  EXPECT_EQ(scene.cubeAxisSign, 1) << "after 72 moves z again";
  // The tolerance is wider here because rounding adds up over 72 moves.
  EXPECT_NEAR(b.cubeVertices[0].y, start.y, 1e-3);
  EXPECT_NEAR(b.cubeVertices[0].z, start.z, 1e-3);
}

TEST(SceneMoves, FirstFrameLightsAndEye) {
  const korvandd::SceneFrame f = korvandd::SceneFrameAt(0.0f);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const D3DLIGHT& l = f.lights[i];
    // The size of the plain D3DLIGHT structure; Direct3D uses this field to tell it from the
    // longer D3DLIGHT2.
    EXPECT_EQ(l.dwSize, 76u);
    EXPECT_EQ(l.dltType, i < 3 ? D3DLIGHT_SPOT : D3DLIGHT_DIRECTIONAL);
    // At time 0 the sines are 0, so each colour sits at the middle of its range, (0 + 1) / 2.
    EXPECT_FLOAT_EQ(l.dcvColor.r, 0.5f);
    EXPECT_FLOAT_EQ(l.dcvColor.g, 0.5f);
    EXPECT_FLOAT_EQ(l.dcvColor.b, 0.5f);
    EXPECT_EQ(l.dvDirection.x, 0.0f);
    EXPECT_EQ(l.dvDirection.y, 0.0f);
    EXPECT_EQ(l.dvDirection.z, 0.0f);
    EXPECT_FLOAT_EQ(l.dvAttenuation0, i < 3 ? 1.0f : 0.0f);
  }
  EXPECT_FLOAT_EQ(f.lights[0].dvRange, 1.8446743e19f);
  EXPECT_FLOAT_EQ(f.lights[1].dvTheta, 0.8f);
  EXPECT_FLOAT_EQ(f.lights[2].dvPhi, 2.5f);
  EXPECT_NEAR(f.eye.x, -2.8284271f, 1e-5);
  EXPECT_EQ(f.eye.y, 3.0f);
  EXPECT_NEAR(f.eye.z, -2.8284271f, 1e-5);

  // Light A's red rises with s1 and its green falls with s2.
  const korvandd::SceneFrame later = korvandd::SceneFrameAt(0.5f);
  // Time 0.5 gives a sine argument of 1.0, so red is (0.8415 + 1) / 2, about 0.921.
  EXPECT_NEAR(later.lights[0].dcvColor.r, (std::sin(1.0f) + 1) / 2, 1e-6);
  EXPECT_NEAR(later.lights[0].dcvColor.g, (1 - std::sin(1.123f)) / 2, 1e-6);
  EXPECT_NEAR(later.lights[3].dvDirection.x, -std::sin(1.0f), 1e-6);
}

}  // namespace
